// Text helpers shared by the whole program: case-insensitive comparison
// with the program's own folding of Russian letters, searching, trimming
// and splitting, numbers and dates read from text, lists of names turned
// into bit sets, URL encoding and IDN host names, and the comparators of
// the data sorter. Texts are UTF-8 unless said otherwise.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"
#include "adt/adt_wcs.h"

namespace core {

// Words read as yes and no (byte-exact).
extern const char* const kTrueWords[8];
extern const char* const kFalseWords[8];

// Case and comparison ----------------------------------------------------------

// ASCII letters and "а".."я" to capitals, "Ё" and "ё" to "Е"; nothing else.
adt::LongString foldCase(const adt::LongString& text);
// The folding into a buffer of at least length bytes; returns the length.
int foldCaseInto(const char* text, int length, char* out);
adt::LongString toLowerText(const adt::LongString& text);
adt::LongString toUpperText(const adt::LongString& text);
// -1, 0 or 1 on the folded texts.
int compareTextNoCase(const adt::LongString& a, const adt::LongString& b);
bool containsText(const adt::LongString& text, const adt::LongString& part);
bool containsTextNoCase(const adt::LongString& text, const adt::LongString& part);
bool startsWithText(const adt::LongString& text, const adt::LongString& part);
bool startsWithTextNoCase(const adt::LongString& text, const adt::LongString& part);
bool endsWithText(const adt::LongString& text, const adt::LongString& part);
bool endsWithTextNoCase(const adt::LongString& text, const adt::LongString& part);
bool textInList(const adt::LongString& text, const char* const* list, int count);

// Changing texts ---------------------------------------------------------------

adt::LongString replaceAll(const adt::LongString& text, const adt::LongString& from,
                           const adt::LongString& to, bool ignoreCase);
// Bytes up to 32 off both ends.
void trimBlanks(adt::LongString& text);
// Every byte of chars off both ends.
void trimChars(adt::LongString& text, const char* chars);
// CR LF and lone CR become LF.
void normalizeLineEnds(adt::LongString& text);
adt::LongString truncateChars(const adt::LongString& text, int n);
// Pieces between characters whose first byte is a separator; no empty ones.
adt::Array<adt::LongString> splitText(const adt::LongString& text, const char* separators);
// Appends the non-empty pieces between single-byte separators; true when
// the array is then not empty.
bool splitInto(const char* text, const char* separators, adt::Array<adt::LongString>& out);

// Numbers, dates and time ----------------------------------------------------

// The C library's strtod, always with the "C" locale's decimal point.
double strtodC(const char* text, char** end);
// A finite number followed by nothing but bytes up to 32; blank text is 0.
bool parseDouble(const char* text, double& out);
inline bool parseDouble(const adt::LongString& text, double& out) {
    return parseDouble(text.c_str(), out);
}
uint32_t parseHex(const adt::LongString& text);
int hexDigitValue(char c);
bool parseBool(const adt::LongString& text, double& out);
// Day, month, year, hour, minute, second, millisecond in that order.
bool parseDateTimeParts(const char* text, adt::DateTimeParts& parts);
// Days since 1899-12-30 with the time as the fraction.
bool textToDateTime(const char* text, double& out);
// "2024-5-7-093005": year-month-day-hhmmss of the local time.
void appendLocalTimeStamp(adt::StringBuffer& out);

// Lists of names (null-terminated tables) ----------------------------------------

constexpr int kMaxListEntries = 255;
bool findStringIndex(const adt::LongString& text, const char* const* list, int& index);
bool findPrefixIndex(const adt::LongString& text, const char* const* list, int& index);
uint32_t parseFlagNames(const adt::LongString& text, const char* const* list);
adt::LongString formatFlagNames(uint32_t bits, const char* const* list);
extern const char* const kPopupItemNames[29];
adt::Array<int32_t> parsePopupItemNames(const adt::LongString& text);
adt::LongString pickString(int index, const char* const* list);

// URLs and host names --------------------------------------------------------------

adt::LongString uriDecode(const adt::LongString& text);
adt::LongString uriEncode(const void* bytes, int length);
inline adt::LongString uriEncode(const adt::LongString& text) {
    return uriEncode(text.c_str(), text.Length());
}
adt::LongString punycodeEncode(const adt::UnicodeString& text);
adt::LongString toIdnLabel(const adt::LongString& label);
adt::LongString toIdnUrl(const adt::LongString& url);

// Sort comparators ---------------------------------------------------------------

// Windows-1251 texts; Cyrillic letters compare without case, Latin with.
int compareAnsiNoCase(const char* a, const char* b);
int compareWideNoCase(const char16_t* a, const char16_t* b);

}  // namespace core

// Punycode (RFC 3492) of UTF-16 code units. outputLength: the room on entry,
// the bytes written on return (the output is not zero-terminated and stops
// when full). Returns the count of code units encoded.
int punycode_encode(const char16_t* input, int inputLength, char* output, int* outputLength);
