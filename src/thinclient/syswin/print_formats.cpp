// Kind lookups and the produced document's name.
#include "print_formats.h"

#include <string>

#include "core/core_files.h"

namespace gui {

namespace {

constexpr size_t kPrintNameMaxChars = 100;

// Byte length of the first maxChars UTF-8 characters of text.
size_t printUtf8Prefix(const char* text, size_t bytes, size_t maxChars) {
    size_t i = 0, chars = 0;
    while (i < bytes && chars < maxChars) {
        ++i;
        while (i < bytes && (uint8_t(text[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return i;
}

}  // namespace

int printKindListIndex(int32_t code) {
    for (int i = 0; i < kPrintDocumentKindCount; ++i)
        if (kPrintDocumentKinds[i].code == code) return i;
    return 0;
}

int32_t printKindCode(int listIndex) {
    if (listIndex < 0 || listIndex >= kPrintDocumentKindCount) return 10;
    return kPrintDocumentKinds[listIndex].code;
}

const char* printKindExtension(int32_t code) {
    for (const PrintDocumentKind& k : kPrintDocumentKinds)
        if (k.code == code) return k.extension;
    return ".xlsx";
}

bool printKindIsSpreadsheet(int32_t code) { return code == 10 || code == 12; }

adt::LongString printDocumentName(const adt::LongString& base, int32_t kindCode) {
    const char* text = base.IsEmpty() ? "noname" : base.c_str();
    const size_t bytes = std::char_traits<char>::length(text);
    std::string name(text, printUtf8Prefix(text, bytes, kPrintNameMaxChars));
    core::modifyInvalidPathChars(name.data());
    name += printKindExtension(kindCode);
    return adt::LongString(name.c_str());
}

}  // namespace gui
