// Numbers written out in Russian or English words, as printed documents
// (invoices, acts, payment orders) need them: the words routine of the
// amounts-in-words formats, also called by the script packages.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

enum PluralForm : int { PluralOne = 0, PluralFew = 1, PluralMany = 2 };
enum Gender : int { Masculine = 0, Neuter = 1, Feminine = 2 };

// The Russian plural form of a digit string by its last two digits (also
// used for the English unit words).
int pluralForm(const char* digits, int length);
inline int pluralForm(const adt::LongString& digits) {
    return pluralForm(digits.c_str(), digits.Length());
}
inline const char* pickLanguage(const char* russian, const char* english, bool isEnglish) {
    return isEnglish ? english : russian;
}

// A unit's words by plural form; all empty for none.
struct UnitWords {
    const char* one = "";
    const char* few = "";
    const char* many = "";
    const char* byForm(int form) const { return form == PluralOne ? one : form == PluralFew ? few : many; }
};

// Presentation styles of amounts in words.
enum SumStyle : int32_t {
    SumWords = 0,               // words, full unit names
    SumDigitsWords = 1,         // digits, words in parentheses, full names
    SumDigitsWordsShort = 2,    // digits, words in parentheses, "руб." "коп."
    SumDigits = 3,              // digits, full names
    SumDigitsShort = 4,         // digits, "руб." "коп."
};

// The words of a decimal digit string with its unit word. digitMode writes
// the last two digits instead (kopecks: "05 копеек"). The number's groups
// of thousands, millions, billions and trillions are named; gender applies
// to the units group.
adt::LongString spellNumber(const adt::LongString& digits, int gender, bool isEnglish, bool digitMode,
                            const UnitWords& units, int32_t style);
// The first character of a UTF-8 text in upper case.
void capitalizeFirst(adt::LongString& text);

// A number's digits rounded to places decimals as the words formats read
// them: trailing fraction zeros removed, at most 15 significant digits, and
// at least one integer digit ("0" for 0.05). For 10^15 and more the
// integer digits can outnumber the string.
struct DecimalDigits {
    adt::LongString digits;
    int integerDigits = 0;
    bool negative = false;
};
DecimalDigits decimalDigits(double value, int places);

}  // namespace core
