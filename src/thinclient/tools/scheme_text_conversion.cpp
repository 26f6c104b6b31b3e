#include "tools/scheme_text_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/core_files.h"

namespace tools {

namespace {

SchemeTextConverter* g_schemeTextConverter = nullptr;

// The whole input; a read failure throws the system's message.
void readSchemeInput(const adt::LongString& path, adt::MemoryBuffer& out) {
    adt::File file;
    file.Open(path.c_str(), adt::FileRead);
    const uint64_t size = file.GetSize();
    if (size > UINT32_MAX) {
        adt::StringBuffer text;
        text.Append("\"").Append(path).Append("\": файл слишком велик");
        throw adt::IOException(adt::LongString(text));
    }
    out.SetSize(static_cast<uint32_t>(size));
    uint32_t done = 0;
    while (done < out.Size()) {
        const ssize_t n = ::read(file.Handle(), out.Data() + done, out.Size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            adt::ThrowLastErrorText(path.c_str());
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    out.SetSize(done);
}

bool namesSchemeInput(const adt::LongString& a, const adt::LongString& b) {
    struct stat sa;
    struct stat sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

const char* const kNoSchemeConverterText =
    "Преобразование схемы в текст недоступно: в этой сборке нет модуля схем";

void setSchemeTextConverter(SchemeTextConverter* converter) {
    g_schemeTextConverter = converter;
}

SchemeTextConverter* schemeTextConverter() {
    return g_schemeTextConverter;
}

adt::LongString schemeConversionPath(const adt::LongString& basePath, const adt::LongString& name) {
    if (!name.IsEmpty() && name[0] == '/') return name;
    adt::StringBuffer path;
    path.Append(basePath).Append('/').Append(name);
    return adt::LongString(path);
}

int convertSchemeToText(const adt::LongString& basePath, const adt::LongString& inputName,
                        const adt::LongString& outputName) {
    const adt::LongString input = schemeConversionPath(basePath, inputName);
    if (!core::fileExists(input.c_str())) {
        adt::StringBuffer line;
        line.Append("Не возможно открыть входной файл.").Append(input);
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
    }
    adt::MemoryBuffer binary;
    readSchemeInput(input, binary);

    const adt::LongString output = schemeConversionPath(basePath, outputName);
    if (namesSchemeInput(input, output)) {
        adt::StringBuffer text;
        text.Append("Выходной файл совпадает с входным: ").Append(output);
        throw adt::IOException(adt::LongString(text));
    }

    SchemeTextConverter* converter = g_schemeTextConverter;
    if (!converter) {
        adt::WriteLog(adt::LogErrorLevel, kNoSchemeConverterText);
        std::fprintf(stderr, "%s\n", kNoSchemeConverterText);
        return kExitNoSchemeConverter;
    }
    converter->prepare(basePath);
    adt::MemoryBuffer text;
    if (!converter->convert(binary, text)) {
        adt::WriteLog(adt::LogErrorLevel, "Не удалось загрузить схему");
        return 0;
    }
    core::replaceFileAtomically(output.c_str(), text);
    return 0;
}

}  // namespace tools
