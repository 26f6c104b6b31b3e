#include "gui/text_decode.h"

#include <cstring>

namespace gui {

namespace {

// Windows-1252 for 0x80..0x9F; the unassigned bytes keep their value.
const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool continuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

uint16_t decodeRunChar(const uint8_t*& p, const uint8_t* end) {
    const uint8_t b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    if (b < 0xA0) {
        ++p;
        return kCp1252High[b - 0x80];
    }
    const long left = end - p;
    if (b >= 0xC2 && b <= 0xDF) {
        if (left >= 2 && continuation(p[1])) {
            const uint16_t c = uint16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            return c;
        }
    } else if (b >= 0xE0 && b <= 0xEF) {
        if (left >= 3 && continuation(p[1]) && continuation(p[2]) && (b != 0xE0 || p[1] >= 0xA0)) {
            const uint16_t c = uint16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
            return c;
        }
    } else if (b >= 0xF0 && b <= 0xF4) {
        if (left >= 4 && continuation(p[1]) && continuation(p[2]) && continuation(p[3]) &&
            (b != 0xF0 || p[1] >= 0x90) && (b != 0xF4 || p[1] <= 0x8F)) {
            const uint32_t c =
                (uint32_t(b & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            p += 4;
            return uint16_t(c);
        }
    }
    ++p;
    return b;
}

const uint8_t* runEnd(const char* text, int length) {
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    if (!text || length <= 0) return p;
    const void* nul = std::memchr(p, 0, size_t(length));
    return nul ? static_cast<const uint8_t*>(nul) : p + length;
}

}  // namespace gui
