// Simple case mapping of the scripts the program's texts use: Latin (with
// its extended blocks), Greek, Cyrillic, Armenian, Georgian, letterlike
// symbols, circled and full-width Latin letters. Other characters map to
// themselves. Characters whose mapping would be more than one character
// (the German sharp s) keep their case.
#pragma once

#include <cstdint>

namespace core {

uint32_t lowerCodePoint(uint32_t c);
uint32_t upperCodePoint(uint32_t c);
inline char16_t lowerUnit(char16_t c) {
    return static_cast<char16_t>(lowerCodePoint(c));
}

// Byte length of a UTF-8 character from its lead byte, the old five- and
// six-byte forms included; 0 for a continuation byte, 1 for 0xFE and 0xFF.
inline int utf8LeadLength(unsigned char b) {
    if (b < 0x80) return 1;
    if (b < 0xC0) return 0;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF8) return 4;
    if (b < 0xFC) return 5;
    if (b < 0xFE) return 6;
    return 1;
}

// One character of UTF-8 at p (p < end): its code point and byte length.
// A sequence that is not valid UTF-8 reads as its first byte alone.
int decodeUtf8Lenient(const char* p, const char* end, uint32_t& codePoint);

// Lower- or upper-cases bytes into out (room for length bytes is enough:
// no mapping lengthens a character); returns the bytes written.
int utf8ToLower(const char* text, int length, char* out);
int utf8ToUpper(const char* text, int length, char* out);

// Compares the first n characters of two UTF-8 texts without regard to
// case; texts end at their length or at a zero byte. 0 when equal or when
// both end together before n characters.
int utf8CompareNoCaseN(const char* a, int lengthA, const char* b, int lengthB, int n);
// The same for zero-terminated texts.
int utf8CompareNoCaseN(const char* a, const char* b, int n);

}  // namespace core
