// The kels-convert command: a scheme file in its binary form (".kels") to
// its text form (".kelt"), without a window and without a server. The
// scheme library does the conversion itself and installs it here; until it
// is installed the command says so and ends with kExitNoSchemeConverter.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace tools {

// The scheme library's side of the conversion.
class SchemeTextConverter {
public:
    virtual ~SchemeTextConverter() = default;
    // Sets up what shape texts are laid out with (the fonts of the
    // program's folder).
    virtual void prepare(const adt::LongString& basePath) = 0;
    // Loads the scheme from its binary content stream and writes its text
    // form into text; false when the content is no scheme or a damaged one.
    virtual bool convert(const adt::MemoryBuffer& binary, adt::MemoryBuffer& text) = 0;
};

// Installs the converter (null removes it); the caller keeps it alive.
void setSchemeTextConverter(SchemeTextConverter* converter);
SchemeTextConverter* schemeTextConverter();

// Exit code of the command when no converter is installed.
constexpr int kExitNoSchemeConverter = 3;
extern const char* const kNoSchemeConverterText;

// A name joined to the base folder with "/" unless it is absolute (starts
// with "/"); an empty name gives the base folder and "/".
adt::LongString schemeConversionPath(const adt::LongString& basePath, const adt::LongString& name);

// Converts inputName to outputName (both relative to basePath unless
// absolute) and returns the process exit code: 0 when done, and also when
// the input is no scheme (logged as "Не удалось загрузить схему", no output
// made). A missing or unreadable input throws adt::IOException, after the
// log line "Не возможно открыть входной файл." and the path when it is
// missing; an output that names the input file itself is refused the same
// way, so the scheme is never overwritten by its own text.
int convertSchemeToText(const adt::LongString& basePath, const adt::LongString& inputName,
                        const adt::LongString& outputName);

}  // namespace tools
