#include "core/core_unicase.h"

#include <cstring>

namespace core {

namespace {

// Runs of characters that map by one offset: every character of the run
// (step 1) or every second one (step 2, pairs of capital and small letter).
struct CaseRange {
    uint16_t first;
    uint16_t last;
    int16_t delta;
    uint8_t step;
};

// Derived from the Unicode character database (simple mappings that stay
// inside the blocks named in the header).
// 77 entries
constexpr CaseRange kLower[] = {
    {0x0041, 0x005A, 32, 1},    {0x00C0, 0x00D6, 32, 1},    {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},     {0x0132, 0x0136, 1, 2},     {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},     {0x0178, 0x0178, -121, 1},  {0x0179, 0x017D, 1, 2},
    {0x0182, 0x0184, 1, 2},     {0x0187, 0x0187, 1, 1},     {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018E, 79, 1},    {0x0191, 0x0191, 1, 1},     {0x0198, 0x0198, 1, 1},
    {0x01A0, 0x01A4, 1, 2},     {0x01A7, 0x01A7, 1, 1},     {0x01AC, 0x01AC, 1, 1},
    {0x01AF, 0x01AF, 1, 1},     {0x01B3, 0x01B5, 1, 2},     {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},     {0x01C4, 0x01C4, 2, 1},     {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},     {0x01C8, 0x01C8, 1, 1},     {0x01CA, 0x01CA, 2, 1},
    {0x01CB, 0x01DB, 1, 2},     {0x01DE, 0x01EE, 1, 2},     {0x01F1, 0x01F1, 2, 1},
    {0x01F2, 0x01F4, 1, 2},     {0x01F6, 0x01F6, -97, 1},   {0x01F7, 0x01F7, -56, 1},
    {0x01F8, 0x021E, 1, 2},     {0x0220, 0x0220, -130, 1},  {0x0222, 0x0232, 1, 2},
    {0x023B, 0x023B, 1, 1},     {0x023D, 0x023D, -163, 1},  {0x0241, 0x0241, 1, 1},
    {0x0243, 0x0243, -195, 1},  {0x0246, 0x024E, 1, 2},     {0x0370, 0x0372, 1, 2},
    {0x0376, 0x0376, 1, 1},     {0x037F, 0x037F, 116, 1},   {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},    {0x038C, 0x038C, 64, 1},    {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},    {0x03A3, 0x03AB, 32, 1},    {0x03CF, 0x03CF, 8, 1},
    {0x03D8, 0x03EE, 1, 2},     {0x03F4, 0x03F4, -60, 1},   {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, -7, 1},    {0x03FA, 0x03FA, 1, 1},     {0x03FD, 0x03FF, -130, 1},
    {0x0400, 0x040F, 80, 1},    {0x0410, 0x042F, 32, 1},    {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},     {0x04C0, 0x04C0, 15, 1},    {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},     {0x0531, 0x0556, 48, 1},    {0x10A0, 0x10C5, 7264, 1},
    {0x10C7, 0x10C7, 7264, 1},  {0x10CD, 0x10CD, 7264, 1},  {0x1E00, 0x1E94, 1, 2},
    {0x1E9E, 0x1E9E, -7615, 1}, {0x1EA0, 0x1EFE, 1, 2},     {0x2126, 0x2126, -7517, 1},
    {0x212A, 0x212A, -8383, 1}, {0x212B, 0x212B, -8262, 1}, {0x2132, 0x2132, 28, 1},
    {0x24B6, 0x24CF, 26, 1},    {0xFF21, 0xFF3A, 32, 1},
};
// 86 entries
constexpr CaseRange kUpper[] = {
    {0x0061, 0x007A, -32, 1},   {0x00B5, 0x00B5, 743, 1},   {0x00E0, 0x00F6, -32, 1},
    {0x00F8, 0x00FE, -32, 1},   {0x00FF, 0x00FF, 121, 1},   {0x0101, 0x012F, -1, 2},
    {0x0131, 0x0131, -232, 1},  {0x0133, 0x0137, -1, 2},    {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},    {0x017A, 0x017E, -1, 2},    {0x017F, 0x017F, -300, 1},
    {0x0180, 0x0180, 195, 1},   {0x0183, 0x0185, -1, 2},    {0x0188, 0x0188, -1, 1},
    {0x018C, 0x018C, -1, 1},    {0x0192, 0x0192, -1, 1},    {0x0195, 0x0195, 97, 1},
    {0x0199, 0x0199, -1, 1},    {0x019A, 0x019A, 163, 1},   {0x019E, 0x019E, 130, 1},
    {0x01A1, 0x01A5, -1, 2},    {0x01A8, 0x01A8, -1, 1},    {0x01AD, 0x01AD, -1, 1},
    {0x01B0, 0x01B0, -1, 1},    {0x01B4, 0x01B6, -1, 2},    {0x01B9, 0x01B9, -1, 1},
    {0x01BD, 0x01BD, -1, 1},    {0x01BF, 0x01BF, 56, 1},    {0x01C5, 0x01C5, -1, 1},
    {0x01C6, 0x01C6, -2, 1},    {0x01C8, 0x01C8, -1, 1},    {0x01C9, 0x01C9, -2, 1},
    {0x01CB, 0x01CB, -1, 1},    {0x01CC, 0x01CC, -2, 1},    {0x01CE, 0x01DC, -1, 2},
    {0x01DD, 0x01DD, -79, 1},   {0x01DF, 0x01EF, -1, 2},    {0x01F2, 0x01F2, -1, 1},
    {0x01F3, 0x01F3, -2, 1},    {0x01F5, 0x01F5, -1, 1},    {0x01F9, 0x021F, -1, 2},
    {0x0223, 0x0233, -1, 2},    {0x023C, 0x023C, -1, 1},    {0x0242, 0x0242, -1, 1},
    {0x0247, 0x024F, -1, 2},    {0x0371, 0x0373, -1, 2},    {0x0377, 0x0377, -1, 1},
    {0x037B, 0x037D, 130, 1},   {0x03AC, 0x03AC, -38, 1},   {0x03AD, 0x03AF, -37, 1},
    {0x03B1, 0x03C1, -32, 1},   {0x03C2, 0x03C2, -31, 1},   {0x03C3, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, -64, 1},   {0x03CD, 0x03CE, -63, 1},   {0x03D0, 0x03D0, -62, 1},
    {0x03D1, 0x03D1, -57, 1},   {0x03D5, 0x03D5, -47, 1},   {0x03D6, 0x03D6, -54, 1},
    {0x03D7, 0x03D7, -8, 1},    {0x03D9, 0x03EF, -1, 2},    {0x03F0, 0x03F0, -86, 1},
    {0x03F1, 0x03F1, -80, 1},   {0x03F2, 0x03F2, 7, 1},     {0x03F3, 0x03F3, -116, 1},
    {0x03F5, 0x03F5, -96, 1},   {0x03F8, 0x03F8, -1, 1},    {0x03FB, 0x03FB, -1, 1},
    {0x0430, 0x044F, -32, 1},   {0x0450, 0x045F, -80, 1},   {0x0461, 0x0481, -1, 2},
    {0x048B, 0x04BF, -1, 2},    {0x04C2, 0x04CE, -1, 2},    {0x04CF, 0x04CF, -15, 1},
    {0x04D1, 0x052F, -1, 2},    {0x0561, 0x0586, -48, 1},   {0x1E01, 0x1E95, -1, 2},
    {0x1E9B, 0x1E9B, -59, 1},   {0x1EA1, 0x1EFF, -1, 2},    {0x214E, 0x214E, -28, 1},
    {0x24D0, 0x24E9, -26, 1},   {0x2D00, 0x2D25, -7264, 1}, {0x2D27, 0x2D27, -7264, 1},
    {0x2D2D, 0x2D2D, -7264, 1}, {0xFF41, 0xFF5A, -32, 1},
};

template <size_t N>
uint32_t mapThrough(const CaseRange (&table)[N], uint32_t c) {
    if (c > 0xFFFF) return c;
    // Binary search for the last run that starts at or before c.
    size_t lo = 0, hi = N;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (table[mid].first <= c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return c;
    const CaseRange& r = table[lo - 1];
    if (c > r.last) return c;
    if (r.step == 2 && ((c - r.first) & 1) != 0) return c;
    return static_cast<uint32_t>(static_cast<int32_t>(c) + r.delta);
}

int encodeUtf8(uint32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

template <uint32_t (*Map)(uint32_t)>
int convert(const char* text, int length, char* out) {
    const char* p = text;
    const char* end = text + (length > 0 ? length : 0);
    char* o = out;
    while (p < end) {
        auto b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            *o++ = static_cast<char>(Map(b));
            ++p;
            continue;
        }
        uint32_t c;
        int n = decodeUtf8Lenient(p, end, c);
        if (n == 1) {
            *o++ = *p++;
            continue;
        }
        uint32_t m = Map(c);
        if (m == c) {
            std::memcpy(o, p, static_cast<size_t>(n));
            o += n;
        } else {
            o += encodeUtf8(m, o);
        }
        p += n;
    }
    return static_cast<int>(o - out);
}

}  // namespace

uint32_t lowerCodePoint(uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return mapThrough(kLower, c);
}

uint32_t upperCodePoint(uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return mapThrough(kUpper, c);
}

int decodeUtf8Lenient(const char* p, const char* end, uint32_t& codePoint) {
    auto s = reinterpret_cast<const unsigned char*>(p);
    auto e = reinterpret_cast<const unsigned char*>(end);
    unsigned char lead = s[0];
    codePoint = lead;
    int n;
    uint32_t c;
    if (lead < 0xC2 || lead > 0xF4) return 1;
    if (lead < 0xE0) {
        n = 2;
        c = lead & 0x1Fu;
    } else if (lead < 0xF0) {
        n = 3;
        c = lead & 0x0Fu;
    } else {
        n = 4;
        c = lead & 0x07u;
    }
    if (e - s < n) return 1;
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 1;
        c = (c << 6) | (s[i] & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 1;
    codePoint = c;
    return n;
}

int utf8ToLower(const char* text, int length, char* out) {
    return convert<lowerCodePoint>(text, length, out);
}

int utf8ToUpper(const char* text, int length, char* out) {
    return convert<upperCodePoint>(text, length, out);
}

int utf8CompareNoCaseN(const char* a, int lengthA, const char* b, int lengthB, int n) {
    const char* ea = a + (lengthA > 0 ? lengthA : 0);
    const char* eb = b + (lengthB > 0 ? lengthB : 0);
    for (int i = 0; i < n; ++i) {
        bool endA = a >= ea || *a == 0;
        bool endB = b >= eb || *b == 0;
        if (endA && endB) return 0;
        if (endA) return -1;
        if (endB) return 1;
        uint32_t ca, cb;
        a += decodeUtf8Lenient(a, ea, ca);
        b += decodeUtf8Lenient(b, eb, cb);
        if (ca != cb) {
            uint32_t la = lowerCodePoint(ca), lb = lowerCodePoint(cb);
            if (la != lb) return la < lb ? -1 : 1;
        }
    }
    return 0;
}

int utf8CompareNoCaseN(const char* a, const char* b, int n) {
    return utf8CompareNoCaseN(a, a ? static_cast<int>(std::strlen(a)) : 0, b,
                              b ? static_cast<int>(std::strlen(b)) : 0, n);
}

}  // namespace core
