// The lexical pieces the SVG reader's parts share: blanks, names, numbers
// in the SVG grammar, and the notes it logs about what it skips.
#pragma once

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"
#include "common/icon_numbers.h"

namespace svg {

using adt::StringView;
using icon_numbers::isDigit;

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}
inline bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c) || c == '-' || c == '.';
}

StringView trimmed(StringView v);
// ASCII letters of a compared without case against the lower-case b.
bool equalsNoCase(StringView a, const char* b);
inline StringView lv(const adt::LongString& s) {
    return StringView(s.c_str(), s.Length());
}

// Reads one number at p in the SVG grammar ("1.5.5" is 1.5 and .5; "1e"
// of "1em" is not an exponent). False when no number starts there.
bool readNumber(const char*& p, const char* end, double& out);
void skipSeparators(const char*& p, const char* end);
// A list of numbers separated by blanks and commas; stops at the first
// thing that is not a number.
void readNumberList(StringView text, adt::Array<double>& out);

// What a parse skips, as debug log lines: one per distinct note, and few
// and short however often a text repeats what it gets wrong.
class Notes {
public:
    void add(const char* what, StringView name, const char* verdict = " is not supported, skipped");

private:
    static constexpr size_t kMaxNotes = 64;
    static constexpr int kMaxNotedName = 200;

    adt::Array<adt::LongString> _noted;
};

}  // namespace svg
