#include "core/html_clipboard_text.h"

#include <cstdio>
#include <cstring>

namespace core {

namespace {

// A header number; -1 when the key is missing or its value unreadable.
int64_t htmlHeaderOffset(adt::StringView header, const char* key) {
    int keyLength = static_cast<int>(std::strlen(key));
    for (int i = 0; i + keyLength < header.Length(); ++i) {
        if ((i == 0 || header[i - 1] == '\n') && std::memcmp(header.data() + i, key, keyLength) == 0 &&
            header[i + keyLength] == ':') {
            int64_t value = 0;
            int j = i + keyLength + 1;
            bool negative = j < header.Length() && header[j] == '-';
            if (negative) ++j;
            int digits = 0;
            for (; j < header.Length() && header[j] >= '0' && header[j] <= '9' && digits < 12; ++j, ++digits)
                value = value * 10 + (header[j] - '0');
            if (digits == 0) return -1;
            return negative ? -value : value;
        }
    }
    return -1;
}

void appendUtf8CodePoint(adt::StringBuffer& out, uint32_t cp) {
    if (cp < 0x80) {
        out.Append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.Append(static_cast<char>(0xC0 | (cp >> 6))).Append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.Append(static_cast<char>(0xE0 | (cp >> 12)))
            .Append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)))
            .Append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.Append(static_cast<char>(0xF0 | (cp >> 18)))
            .Append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)))
            .Append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)))
            .Append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 in either byte order after its byte-order mark, as UTF-8; a lone
// surrogate gives U+FFFD.
void htmlUtf16ToUtf8(const uint8_t* p, uint32_t size, bool bigEndian, adt::StringBuffer& out) {
    auto unit = [&](uint32_t i) -> uint32_t {
        return bigEndian ? (uint32_t(p[i]) << 8 | p[i + 1]) : (uint32_t(p[i + 1]) << 8 | p[i]);
    };
    for (uint32_t i = 2; i + 1 < size; i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < size) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8CodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u == 0) break;
        appendUtf8CodePoint(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
}

}  // namespace

adt::StringView htmlOfClipboardText(const char* data, uint32_t size) {
    adt::StringView whole(data, static_cast<int>(size));
    if (!whole.StartsWith("Version:")) return whole;
    int64_t start = htmlHeaderOffset(whole, "StartHTML");
    int64_t end = htmlHeaderOffset(whole, "EndHTML");
    if (start < 0 || end < 0) {
        start = htmlHeaderOffset(whole, "StartFragment");
        end = htmlHeaderOffset(whole, "EndFragment");
    }
    if (start < 0 || end < start || end > int64_t(size)) return whole;
    return adt::StringView(data + start, static_cast<int>(end - start));
}

void clipboardTextOfHtml(const char* html, uint32_t size, adt::StringBuffer& out) {
    adt::StringBuffer converted;
    auto p = reinterpret_cast<const uint8_t*>(html);
    if (size >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        htmlUtf16ToUtf8(p, size, p[0] == 0xFE, converted);
        html = converted.c_str();
        size = static_cast<uint32_t>(converted.Length());
    } else if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        html += 3;
        size -= 3;
    }
    static const char kPrefix[] = "<html>\r\n<body>\r\n<!--StartFragment-->";
    static const char kSuffix[] = "<!--EndFragment-->\r\n</body>\r\n</html>";
    // Five header lines of fixed width: the offsets do not change the
    // header's own length.
    constexpr int kHeaderLength = 105;
    const int64_t startHtml = kHeaderLength;
    const int64_t startFragment = startHtml + int64_t(sizeof kPrefix - 1);
    const int64_t endFragment = startFragment + int64_t(size);
    const int64_t endHtml = endFragment + int64_t(sizeof kSuffix - 1);
    char header[kHeaderLength + 1];
    std::snprintf(header, sizeof header,
                  "Version:0.9\r\nStartHTML:%010lld\r\nEndHTML:%010lld\r\nStartFragment:%010lld\r\n"
                  "EndFragment:%010lld\r\n",
                  static_cast<long long>(startHtml), static_cast<long long>(endHtml),
                  static_cast<long long>(startFragment), static_cast<long long>(endFragment));
    out.Append(header, kHeaderLength).Append(kPrefix).Append(html, static_cast<int>(size)).Append(kSuffix);
}

}  // namespace core
