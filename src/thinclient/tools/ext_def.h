// Attached files and blobs arrive as bytes without a reliable name. This
// recognises the common office formats by their bytes (never by a name) so
// that a proper extension can be given, tells text from binary content for
// the viewer, and opens, prints or mails content with the desktop's default
// application through the local file cache (trace_manager.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace tools {

enum OfficeFileType : uint8_t {
    OfficeUnknown = 0,
    OfficeExcel97 = 1,  // ".xls"
    OfficeXlsx = 2,     // ".xlsx"
    OfficeWord97 = 3,   // ".doc"
    OfficeDocx = 4,     // ".docx"
};

// Compound documents by their stream names ("Workbook" before "Word",
// looked for in the first 16 MiB), zip archives by the names in their
// central directory ("workbook", else a name starting with "word"). Every
// offset the data states is checked against its length.
OfficeFileType detectOfficeType(const void* data, size_t length);
OfficeFileType detectOfficeType(const adt::MemoryBuffer& data);
// The extension of a type ("" for unknown); only the low byte counts.
const adt::LongString& officeExtension(int type);
const adt::LongString& officeExtension(const adt::MemoryBuffer& data);

struct ContentKind {
    bool binary = false;
    bool hasLineBreaks = false;
};
// Looks at the first 256 bytes: a zero byte makes binary; 256 bytes or more
// without CR or LF is binary; so are more than 3 control bytes. Empty data
// is text.
ContentKind classifyContent(const void* data, size_t length);

// The error box texts of a print the default application cannot do.
extern const char* const kPrintFailedCaption;
extern const char* const kPrintNotSupportedText;
extern const char* const kPdfPrintHint;

// Writes the content into the cache (below the key texts: each key of 1 or
// more in decimal, the stamp above 0 as a fraction, as nested folders) as a
// file to view, locked when asked, and starts it with the verb: empty
// opens it, "print" prints it, "mailto" hands it to the mail program.
// Failures go to the error box; the answer is always true. Callers without
// keys pass -1, -1 and -1.0.
bool openWithDefaultApplication(const adt::LongString& name, const adt::LongString& extension,
                                const adt::MemoryBuffer& content, int64_t firstKey, int64_t secondKey, double stamp,
                                const adt::LongString& verb, bool lock);

}  // namespace tools
