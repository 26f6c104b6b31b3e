#include "tools/web_custom_format_map.h"

#include <cstring>

namespace core {

namespace {

constexpr char kWebFormatName[] = "Web Custom Format";
constexpr int kWebFormatNameLength = sizeof kWebFormatName - 1;

uint32_t webFormatNumber(adt::StringView value) {
    if (!value.StartsWith(kWebFormatName)) return 0;
    uint64_t n = 0;
    for (int i = kWebFormatNameLength; i < value.Length() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + uint64_t(value[i] - '0');
        if (n > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(n);
}

// A key as taken: every backslash in front of a quote dropped.
adt::LongString webMapKey(const char* start, int length) {
    adt::StringBuffer key;
    for (int i = 0; i < length; ++i) {
        if (start[i] == '\\' && i + 1 < length && start[i + 1] == '"') continue;
        key.Append(start[i]);
    }
    return adt::LongString(key);
}

}  // namespace

bool parseWebCustomFormatMapText(const char* text, uint32_t length, adt::Array<WebCustomFormatMember>& members) {
    if (!text || length == 0 || text[0] != '{') return false;
    adt::Array<WebCustomFormatMember> found;
    bool inString = false;
    bool expectKey = true;     // the next string opened is a key
    bool memberOpen = false;   // from the key's opening quote to the value's closing one
    bool keyClosed = false;    // the member's key has closed, its value not opened
    uint32_t stringStart = 0;
    adt::LongString key;
    for (uint32_t i = 1; i < length; ++i) {
        const char c = text[i];
        if (c == '"' && text[i - 1] == '\\') continue;  // inside or outside, it opens and closes nothing
        if (c == '"') {
            if (!inString) {
                inString = true;
                stringStart = i + 1;
                if (expectKey) {
                    memberOpen = true;
                } else {
                    keyClosed = false;
                }
                continue;
            }
            inString = false;
            const char* s = text + stringStart;
            const int n = static_cast<int>(i - stringStart);
            if (expectKey) {
                key = webMapKey(s, n);
                keyClosed = true;
                expectKey = false;
            } else {
                WebCustomFormatMember& m = found.add(WebCustomFormatMember());
                m.mimeType = key;
                m.number = webFormatNumber(adt::StringView(s, n));
                memberOpen = false;
                expectKey = true;
            }
            continue;
        }
        switch (c) {
            case ':':
                if (inString || !keyClosed) return false;
                break;
            case ',':
                if (inString || memberOpen) return false;
                break;
            case '{':
                return false;
            case '}':
                if (inString || i + 1 != length) return false;
                break;
            default:
                break;
        }
    }
    if (inString || memberOpen) return false;
    members = std::move(found);
    return true;
}

void buildWebCustomFormatMapText(const adt::Array<Clipboard::WebCustomFormat>& formats, adt::StringBuffer& out) {
    out.Append('{');
    for (uint32_t i = 0; i < formats.count(); ++i) {
        out.Append('"').Append(formats[i].mimeType).Append("\":\"").Append(kWebFormatName).Append(i).Append('"');
        if (i + 1 < formats.count()) out.Append(',');
    }
    out.Append('}');
}

}  // namespace core
