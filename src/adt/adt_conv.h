// Conversions between UTF-8 (the program's text), UTF-16 and Windows-1251
// (ANSI: always code page 1251, never the system's), and the wire form of a
// text: Windows-1251 when it survives the round trip, otherwise the marker
// 0x07 0x0B followed by UTF-8.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_wcs.h"

namespace adt {

// The two bytes in front of a wire text carried as UTF-8.
constexpr unsigned char kWireUtf8Marker0 = 0x07;
constexpr unsigned char kWireUtf8Marker1 = 0x0B;

// Windows-1251 byte of a code point; '?' when the code page has none.
// U+FFFD gives 0x98, which reads back as U+0098.
unsigned char AnsiCharFromCodePoint(uint32_t codePoint);
// Code point of a Windows-1251 byte.
uint32_t AnsiCharToCodePoint(unsigned char c);

// Buffer converters: none allocates; each writes at most outSize bytes or
// units, never splitting a character, and returns the count written.
// The UTF-8 lengths may exceed what a string holds (up to 3 bytes per input
// byte or unit): callers check them with CheckedStringLength.
int64_t Utf8LengthOfAnsi(const char* ansi, int length);
int EncodeAnsiAsUtf8(const char* ansi, int length, char* out, int outSize);
// Each UTF-16 unit on its own in 1 to 3 bytes.
int64_t Utf8LengthOfUtf16(const char16_t* units, int count);
int EncodeUtf16AsUtf8(const char16_t* units, int count, char* out, int outSize);
// One unit per character; a character above U+FFFF keeps its low 16 bits.
int DecodeUtf8ToUtf16(const char* utf8, int length, char16_t* out, int outUnits);
inline int DecodeUtf8AsUtf16(const char* utf8, int length, char16_t* out, int outUnits) {
    return DecodeUtf8ToUtf16(utf8, length, out, outUnits);
}
inline int Utf8ToUtf16(const char* utf8, int length, char16_t* out, int outUnits) {
    return DecodeUtf8ToUtf16(utf8, length, out, outUnits);
}
// One byte per character.
int DecodeUtf8ToAnsi(const char* utf8, int length, char* out, int outSize);

// Whole texts.
void Utf8ToAnsiLongString(StringView utf8, LongString& out);
LongString Utf8ToAnsiLongString(StringView utf8);
inline void Utf8ToAnsiLongString(const LongString& utf8, LongString& out) {
    Utf8ToAnsiLongString(StringView(utf8.c_str(), utf8.Length()), out);
}
inline LongString Utf8ToAnsiLongString(const LongString& utf8) {
    return Utf8ToAnsiLongString(StringView(utf8.c_str(), utf8.Length()));
}
void Utf8CharsToAnsiLongString(const char* utf8, LongString& out);
void AnsiToUtf8LongString(StringView ansi, LongString& out);
LongString AnsiToUtf8LongString(StringView ansi);
inline void AnsiToUtf8LongString(const LongString& ansi, LongString& out) {
    AnsiToUtf8LongString(StringView(ansi.c_str(), ansi.Length()), out);
}
inline LongString AnsiToUtf8LongString(const LongString& ansi) {
    return AnsiToUtf8LongString(StringView(ansi.c_str(), ansi.Length()));
}
void AnsiCharsToUtf8LongString(const char* ansi, LongString& utf8);
LongString AnsiCharsToUtf8LongString(const char* ansi);

// Standard UTF-16 (surrogate pairs; undecodable bytes give U+FFFD).
UnicodeString Utf8ToUnicodeString(const char* utf8);
UnicodeString Utf8ToUnicodeString(StringView utf8);
inline UnicodeString Utf8ToUnicodeString(const LongString& utf8) {
    return Utf8ToUnicodeString(StringView(utf8.c_str(), utf8.Length()));
}
UnicodeString AnsiToUnicodeString(const char* ansi);
UnicodeString AnsiLongStringToUnicode(const LongString& ansi);

// The wire form of a UTF-8 text, and the text of wire bytes.
void Utf8ToWireString(StringView utf8, LongString& out);
inline void Utf8ToWireString(const LongString& utf8, LongString& out) {
    Utf8ToWireString(StringView(utf8.c_str(), utf8.Length()), out);
}
void WireStringToUnicode(const void* data, uint32_t size, LongString& out);
// True when the text is all ASCII up to its end (its wire form is itself).
bool IsAsciiText(const char* text, int length);

// Zero-terminated UTF-16 copy of a Windows-1251 text.
class UnicodeMemBuf : public MemoryBuffer {
public:
    explicit UnicodeMemBuf(const char* ansi);
    const char16_t* Text() const { return reinterpret_cast<const char16_t*>(Data()); }
    // Units before the terminator.
    int Length() const;
};

// A new GUID in registry form: braces, upper-case hexadecimal, 38 characters.
void CreateGuidText(LongString& out);
inline void NewGuidText(LongString& out) {
    CreateGuidText(out);
}

}  // namespace adt
