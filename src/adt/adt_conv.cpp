#include "adt/adt_conv.h"

#include <cstdio>
#include <utility>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_random.h"

namespace adt {

namespace {

// Windows-1251 bytes 0x80..0xFF. 0x98 is unassigned in the standard table
// and maps to U+0098 here.
constexpr uint16_t kAnsiHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// The same bytes by code point, outside the contiguous А..я block.
struct AnsiPair {
    uint16_t codePoint;
    uint8_t ansi;
};
constexpr AnsiPair kAnsiByCodePoint[] = {
    {0x0098, 0x98}, {0x00A0, 0xA0}, {0x00A4, 0xA4}, {0x00A6, 0xA6}, {0x00A7, 0xA7}, {0x00A9, 0xA9},
    {0x00AB, 0xAB}, {0x00AC, 0xAC}, {0x00AD, 0xAD}, {0x00AE, 0xAE}, {0x00B0, 0xB0}, {0x00B1, 0xB1},
    {0x00B5, 0xB5}, {0x00B6, 0xB6}, {0x00B7, 0xB7}, {0x00BB, 0xBB}, {0x0401, 0xA8}, {0x0402, 0x80},
    {0x0403, 0x81}, {0x0404, 0xAA}, {0x0405, 0xBD}, {0x0406, 0xB2}, {0x0407, 0xAF}, {0x0408, 0xA3},
    {0x0409, 0x8A}, {0x040A, 0x8C}, {0x040B, 0x8E}, {0x040C, 0x8D}, {0x040E, 0xA1}, {0x040F, 0x8F},
    {0x0451, 0xB8}, {0x0452, 0x90}, {0x0453, 0x83}, {0x0454, 0xBA}, {0x0455, 0xBE}, {0x0456, 0xB3},
    {0x0457, 0xBF}, {0x0458, 0xBC}, {0x0459, 0x9A}, {0x045A, 0x9C}, {0x045B, 0x9E}, {0x045C, 0x9D},
    {0x045E, 0xA2}, {0x045F, 0x9F}, {0x0490, 0xA5}, {0x0491, 0xB4}, {0x2013, 0x96}, {0x2014, 0x97},
    {0x2018, 0x91}, {0x2019, 0x92}, {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84},
    {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B},
    {0x203A, 0x9B}, {0x20AC, 0x88}, {0x2116, 0xB9}, {0x2122, 0x99}};

inline int utf8Length(uint32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Builds a string in a block of exactly n characters; the caller fills it.
inline char* freshText(LongString& s, int n) {
    return n > 0 ? s.Reallocate(n) : nullptr;
}

// Standard UTF-8 decoding: ill-formed bytes give U+FFFD one at a time.
int decodeStrict(const unsigned char* p, const unsigned char* end, uint32_t& cp) {
    unsigned char b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int n;
    uint32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (end - p < n) {
        cp = 0xFFFD;
        return 1;
    }
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = cp << 6 | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        return 1;
    }
    return n;
}

}  // namespace

unsigned char AnsiCharFromCodePoint(uint32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(c - 0x0410 + 0xC0);
    if (c == 0xFFFD) return 0x98;
    size_t lo = 0, hi = sizeof kAnsiByCodePoint / sizeof kAnsiByCodePoint[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kAnsiByCodePoint[mid].codePoint < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < sizeof kAnsiByCodePoint / sizeof kAnsiByCodePoint[0] && kAnsiByCodePoint[lo].codePoint == c)
        return kAnsiByCodePoint[lo].ansi;
    return '?';
}

uint32_t AnsiCharToCodePoint(unsigned char c) {
    return c < 0x80 ? c : kAnsiHigh[c - 0x80];
}

namespace {

// Bit k set: the Windows-1251 byte 0x80 + k takes three bytes in UTF-8 (the
// punctuation of U+2013..U+2122); every other byte from 0x80 takes two.
constexpr uint64_t kThreeByteAnsi = [] {
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k)
        if (kAnsiHigh[k] >= 0x800) mask |= uint64_t(1) << k;
    return mask;
}();

inline int64_t extraUtf8Bytes(unsigned c) {
    if (c < 0x80) return 0;
    return c >= 0xC0 ? 1 : 1 + int64_t((kThreeByteAnsi >> (c - 0x80)) & 1);
}

}  // namespace

int64_t Utf8LengthOfAnsi(const char* ansi, int length) {
    if (length <= 0) return 0;
    int64_t n = length;
    int i = 0;
    // Eight bytes a step: server texts run to megabytes.
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, ansi + i, 8);
        if (!(word & 0x8080808080808080ull)) continue;
        for (int k = 0; k < 8; ++k) n += extraUtf8Bytes(unsigned(word >> (8 * k)) & 0xFF);
    }
    for (; i < length; ++i) n += extraUtf8Bytes(static_cast<unsigned char>(ansi[i]));
    return n;
}

int EncodeAnsiAsUtf8(const char* ansi, int length, char* out, int outSize) {
    char* p = out;
    char* end = out + (outSize > 0 ? outSize : 0);
    for (int i = 0; i < length; ++i) {
        uint32_t c = AnsiCharToCodePoint(static_cast<unsigned char>(ansi[i]));
        if (end - p < utf8Length(c)) break;
        p = EncodeUtf8Char(c, p);
    }
    return static_cast<int>(p - out);
}

int64_t Utf8LengthOfUtf16(const char16_t* units, int count) {
    int64_t n = 0;
    for (int i = 0; i < count; ++i) n += utf8Length(units[i]);
    return n;
}

int EncodeUtf16AsUtf8(const char16_t* units, int count, char* out, int outSize) {
    char* p = out;
    char* end = out + (outSize > 0 ? outSize : 0);
    for (int i = 0; i < count; ++i) {
        uint32_t c = units[i];
        if (end - p < utf8Length(c)) break;
        p = EncodeUtf8Char(c, p);
    }
    return static_cast<int>(p - out);
}

int DecodeUtf8ToUtf16(const char* utf8, int length, char16_t* out, int outUnits) {
    Utf8Reader reader(utf8, length);
    uint32_t c;
    int n, written = 0;
    while (written < outUnits && reader.Next(c, n)) out[written++] = static_cast<char16_t>(c);
    return written;
}

int DecodeUtf8ToAnsi(const char* utf8, int length, char* out, int outSize) {
    Utf8Reader reader(utf8, length);
    uint32_t c;
    int n, written = 0;
    while (written < outSize && reader.Next(c, n))
        out[written++] = static_cast<char>(AnsiCharFromCodePoint(c));
    return written;
}

bool IsAsciiText(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

void Utf8ToAnsiLongString(StringView utf8, LongString& out) {
    int count = Utf8CharCount(utf8.data(), utf8.Length());
    LongString result;
    if (char* p = freshText(result, count)) {
        int written = DecodeUtf8ToAnsi(utf8.data(), utf8.Length(), p, count);
        // An incomplete final sequence counts as a character but writes none.
        if (written != count) result.SetLength(written);
    }
    out = std::move(result);
}

LongString Utf8ToAnsiLongString(StringView utf8) {
    LongString out;
    Utf8ToAnsiLongString(utf8, out);
    return out;
}

void Utf8CharsToAnsiLongString(const char* utf8, LongString& out) {
    if (!utf8) {
        out.Clear();
        return;
    }
    Utf8ToAnsiLongString(StringView(utf8), out);
}

void AnsiToUtf8LongString(StringView ansi, LongString& out) {
    int size = CheckedStringLength(Utf8LengthOfAnsi(ansi.data(), ansi.Length()));
    LongString result;
    if (char* p = freshText(result, size)) EncodeAnsiAsUtf8(ansi.data(), ansi.Length(), p, size);
    out = std::move(result);
}

LongString AnsiToUtf8LongString(StringView ansi) {
    LongString out;
    AnsiToUtf8LongString(ansi, out);
    return out;
}

void AnsiCharsToUtf8LongString(const char* ansi, LongString& utf8) {
    ADT_ASSERT(ansi);
    ADT_ASSERT(ansi != utf8.c_str());
    AnsiToUtf8LongString(StringView(ansi), utf8);
}

LongString AnsiCharsToUtf8LongString(const char* ansi) {
    LongString out;
    AnsiCharsToUtf8LongString(ansi, out);
    return out;
}

UnicodeString Utf8ToUnicodeString(StringView utf8) {
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    auto end = p + (utf8.Length() > 0 ? utf8.Length() : 0);
    int units = 0;
    uint32_t c;
    for (auto q = p; q < end;) {
        q += decodeStrict(q, end, c);
        units += c > 0xFFFF ? 2 : 1;
    }
    UnicodeString result;
    if (units == 0) return result;
    char16_t* out = result.Reallocate(units);
    while (p < end) {
        p += decodeStrict(p, end, c);
        if (c > 0xFFFF) {
            c -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(c);
        }
    }
    return result;
}

UnicodeString Utf8ToUnicodeString(const char* utf8) {
    return Utf8ToUnicodeString(StringView(utf8));
}

UnicodeString AnsiLongStringToUnicode(const LongString& ansi) {
    UnicodeString result;
    int n = ansi.Length();
    if (n == 0) return result;
    char16_t* out = result.Reallocate(n);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char16_t>(AnsiCharToCodePoint(static_cast<unsigned char>(ansi.c_str()[i])));
    return result;
}

UnicodeString AnsiToUnicodeString(const char* ansi) {
    UnicodeString result;
    int n = ansi ? static_cast<int>(std::strlen(ansi)) : 0;
    if (n == 0) return result;
    char16_t* out = result.Reallocate(n);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char16_t>(AnsiCharToCodePoint(static_cast<unsigned char>(ansi[i])));
    return result;
}

LongString UnicodeString::ToUtf8() const {
    const char16_t* u = c_str();
    int n = Length();
    auto decode = [&](int& i) -> uint32_t {
        uint32_t c = u[i++];
        if (c >= 0xD800 && c <= 0xDBFF && i < n && u[i] >= 0xDC00 && u[i] <= 0xDFFF)
            return 0x10000 + ((c - 0xD800) << 10) + (u[i++] - 0xDC00);
        if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
        return c;
    };
    int64_t bytes = 0;
    for (int i = 0; i < n;) bytes += utf8Length(decode(i));
    int size = CheckedStringLength(bytes);
    LongString result;
    if (char* p = freshText(result, size))
        for (int i = 0; i < n;) p = EncodeUtf8Char(decode(i), p);
    return result;
}

void Utf8ToWireString(StringView utf8, LongString& out) {
    if (utf8.Length() <= 0 || utf8.data()[0] == 0) {
        out.Clear();
        return;
    }
    // ASCII is the same in Windows-1251.
    if (IsAsciiText(utf8.data(), utf8.Length())) {
        LongString same(utf8);
        out = std::move(same);
        return;
    }
    LongString ansi, back;
    Utf8ToAnsiLongString(utf8, ansi);
    AnsiToUtf8LongString(ansi, back);
    // Compared as zero-terminated texts.
    int inputLength = static_cast<int>(strnlen(utf8.data(), static_cast<size_t>(utf8.Length())));
    if (static_cast<int>(std::strlen(back.c_str())) == inputLength &&
        std::memcmp(back.c_str(), utf8.data(), static_cast<size_t>(inputLength)) == 0) {
        out = std::move(ansi);
        return;
    }
    LongString marked;
    char* p = marked.Reallocate(CheckedStringLength(int64_t(utf8.Length()) + 2));
    p[0] = static_cast<char>(kWireUtf8Marker0);
    p[1] = static_cast<char>(kWireUtf8Marker1);
    std::memcpy(p + 2, utf8.data(), static_cast<size_t>(utf8.Length()));
    out = std::move(marked);
}

void WireStringToUnicode(const void* data, uint32_t size, LongString& out) {
    auto bytes = static_cast<const char*>(data);
    if (size > INT32_MAX) throw Exception("MemoryBuffer is too big");
    if (size >= 2 && static_cast<unsigned char>(bytes[0]) == kWireUtf8Marker0 &&
        static_cast<unsigned char>(bytes[1]) == kWireUtf8Marker1) {
        out.Assign(bytes + 2, static_cast<int>(strnlen(bytes + 2, size - 2)));
        return;
    }
    if (IsAsciiText(bytes, static_cast<int>(size))) {
        out.Assign(bytes, static_cast<int>(size));
        return;
    }
    AnsiToUtf8LongString(StringView(bytes, static_cast<int>(size)), out);
}

UnicodeMemBuf::UnicodeMemBuf(const char* ansi) {
    uint32_t n = ansi ? static_cast<uint32_t>(std::strlen(ansi)) : 0;
    SetSize(2 * (n + 1));
    auto* out = reinterpret_cast<char16_t*>(Data());
    for (uint32_t i = 0; i < n; ++i)
        out[i] = static_cast<char16_t>(AnsiCharToCodePoint(static_cast<unsigned char>(ansi[i])));
    out[n] = 0;
}

int UnicodeMemBuf::Length() const {
    ADT_ASSERT_TEXT(Size() % 2 == 0, "Size() % sizeof(wchar_t) == 0");
    return Size() == 0 ? 0 : static_cast<int>(Size() / 2 - 1);
}

void CreateGuidText(LongString& out) {
    unsigned char g[16];
    SecureRandomBytes(g, sizeof g);
    // A random (version 4, RFC 4122 variant) identifier.
    g[6] = static_cast<unsigned char>((g[6] & 0x0F) | 0x40);
    g[8] = static_cast<unsigned char>((g[8] & 0x3F) | 0x80);
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13],
                  g[14], g[15]);
    out = text;
}

}  // namespace adt
