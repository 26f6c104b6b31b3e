// The web custom format map from arbitrary text: a refused text leaves the
// members alone, and a read map written again reads back the same types.
#include <cstdint>
#include <cstring>

#include "tools/web_custom_format_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    adt::Array<core::WebCustomFormatMember> members;
    core::WebCustomFormatMember sentinel;
    sentinel.mimeType = "sentinel/kept";
    sentinel.number = 77;
    members.add(sentinel);
    if (!core::parseWebCustomFormatMapText(reinterpret_cast<const char*>(data), uint32_t(size), members)) {
        if (members.count() != 1 || members[0].number != 77 || !(members[0].mimeType == "sentinel/kept"))
            __builtin_trap();
        return 0;
    }
    // Types with quotes or backslashes cannot be written back as they are.
    adt::Array<core::Clipboard::WebCustomFormat> formats;
    for (const core::WebCustomFormatMember& m : members) {
        const char* t = m.mimeType.c_str();
        const size_t n = size_t(m.mimeType.Length());
        if (std::memchr(t, '"', n) || std::memchr(t, '\\', n) || std::memchr(t, 0, n)) return 0;
        core::Clipboard::WebCustomFormat f;
        f.mimeType = m.mimeType;
        formats.add(f);
    }
    adt::StringBuffer text;
    core::buildWebCustomFormatMapText(formats, text);
    adt::Array<core::WebCustomFormatMember> again;
    if (!core::parseWebCustomFormatMapText(text.c_str(), uint32_t(text.Length()), again)) __builtin_trap();
    if (again.count() != formats.count()) __builtin_trap();
    for (uint32_t i = 0; i < again.count(); ++i) {
        if (!(again[i].mimeType == formats[i].mimeType) || again[i].number != i) __builtin_trap();
    }
    return 0;
}
