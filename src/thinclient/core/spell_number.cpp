#include "core/spell_number.h"

#include <algorithm>
#include <cstring>

#include "core/core_unicase.h"
#include "core/format_digits.h"
#include "core/value_format.h"

namespace core {

namespace {

// Word tables: [digit][0 Russian, 1 English]; every word ends with a blank
// except the English tens, which a hyphen or a blank follows.
constexpr const char* kUnits[10][2] = {
    {"", ""},           {"", "one "},          {"", "two "},        {"три ", "three "},
    {"четыре ", "four "}, {"пять ", "five "},  {"шесть ", "six "},  {"семь ", "seven "},
    {"восемь ", "eight "}, {"девять ", "nine "},
};
constexpr const char* kOneByGender[3] = {"один ", "одно ", "одна "};
constexpr const char* kTwoByGender[3] = {"два ", "два ", "две "};
constexpr const char* kTeens[10][2] = {
    {"десять ", "ten "},           {"одиннадцать ", "eleven "},      {"двенадцать ", "twelve "},
    {"тринадцать ", "thirteen "},  {"четырнадцать ", "fourteen "},   {"пятнадцать ", "fifteen "},
    {"шестнадцать ", "sixteen "},  {"семнадцать ", "seventeen "},    {"восемнадцать ", "eighteen "},
    {"девятнадцать ", "nineteen "},
};
constexpr const char* kTens[10][2] = {
    {"", ""},                   {"", ""},                      {"двадцать ", "twenty"},
    {"тридцать ", "thirty"},    {"сорок ", "forty"},           {"пятьдесят ", "fifty"},
    {"шестьдесят ", "sixty"},   {"семьдесят ", "seventy"},     {"восемьдесят ", "eighty"},
    {"девяносто ", "ninety"},
};
constexpr const char* kHundreds[10][2] = {
    {"", ""},
    {"сто ", "one hundred "},
    {"двести ", "two hundred "},
    {"триста ", "three hundred "},
    {"четыреста ", "four hundred "},
    {"пятьсот ", "five hundred "},
    {"шестьсот ", "six hundred "},
    {"семьсот ", "seven hundred "},
    {"восемьсот ", "eight hundred "},
    {"девятьсот ", "nine hundred "},
};
// Groups 2..5 (thousands..trillions) by plural form; English has one form.
constexpr const char* kGroupNames[4][3] = {
    {"тысяча ", "тысячи ", "тысяч "},
    {"миллион ", "миллиона ", "миллионов "},
    {"миллиард ", "миллиарда ", "миллиардов "},
    {"триллион ", "триллиона ", "триллионов "},
};
constexpr const char* kEnglishGroupNames[4] = {"thousand ", "million ", "billion ", "trillion "};

int digitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool isDigitsOnly(int32_t style) {
    return style == SumDigits || style == SumDigitsShort;
}

void appendTrimmed(adt::StringBuffer& out, const adt::StringBuffer& words) {
    const char* p = words.c_str();
    int n = words.Length();
    while (n > 0 && p[0] == ' ') ++p, --n;
    while (n > 0 && p[n - 1] == ' ') --n;
    out.Append(p, n);
}

// One group of three digits; group counts from the right (1 units),
// position is 3 for a lone group, 1 the first, 2 the last, 0 between.
void spellGroup(adt::StringBuffer& out, const char* three, int group, int position, int gender, bool english,
                const UnitWords& units, int32_t style) {
    const int h = digitValue(three[0]), t = digitValue(three[1]), u = digitValue(three[2]);
    const int lang = english ? 1 : 0;
    if (!isDigitsOnly(style)) {
        adt::StringBuffer words;
        words.Append(kHundreds[h][lang]);
        if (t == 1) {
            words.Append(kTeens[u][lang]);
        } else {
            if (t) {
                words.Append(kTens[t][lang]);
                if (english) words.Append(u ? "-" : " ");
            }
            if (english || u > 2) {
                words.Append(kUnits[u][lang]);
            } else if (u) {
                // Thousands are feminine, millions and above masculine.
                int g = group == 1 ? gender : group == 2 ? Feminine : Masculine;
                words.Append(u == 1 ? kOneByGender[g] : kTwoByGender[g]);
            }
        }
        if (style == SumDigitsWords || style == SumDigitsWordsShort) {
            switch (position) {
                case 1:
                    out.Append('(');
                    appendTrimmed(out, words);
                    out.Append(' ');
                    break;
                case 2:
                    out.Append(' ');
                    appendTrimmed(out, words);
                    out.Append(") ");
                    break;
                case 3:
                    out.Append(" (");
                    appendTrimmed(out, words);
                    out.Append(") ");
                    break;
                default:
                    out.Append(words);
                    break;
            }
        } else {
            out.Append(words);
        }
    }
    const int form = pluralForm(three, 3);
    if (group == 1) {
        out.Append(units.byForm(form));
    } else if ((h || t || u) && !isDigitsOnly(style) && group <= 5) {
        out.Append(english ? kEnglishGroupNames[group - 2] : kGroupNames[group - 2][form]);
    }
}

}  // namespace

int pluralForm(const char* digits, int length) {
    if (length <= 0) return PluralMany;
    if (length >= 2 && digits[length - 2] == '1') return PluralMany;
    char last = digits[length - 1];
    if (last == '1') return PluralOne;
    if (last >= '2' && last <= '4') return PluralFew;
    return PluralMany;
}

adt::LongString spellNumber(const adt::LongString& digits, int gender, bool isEnglish, bool digitMode,
                            const UnitWords& units, int32_t style) {
    if (gender < Masculine || gender > Feminine) gender = Masculine;
    const char* zero = digitMode ? "00" : isEnglish ? "zero" : "ноль";
    adt::StringBuffer out;
    auto zeroWords = [&] {
        out.Clear();
        out.Append(zero);
        if (*units.many) out.Append(' ').Append(units.many);
    };
    if (digits == "0") {
        zeroWords();
        return adt::LongString(out);
    }
    adt::StringBuffer padded;
    int rest = digits.Length() % 3;
    if (rest == 1) padded.Append("00");
    if (rest == 2) padded.Append('0');
    padded.Append(digits);
    if (digitMode) {
        const char* tail = padded.c_str() + 1;
        int tailLength = padded.Length() - 1;
        out.Append(tail, tailLength).Append(' ').Append(units.byForm(pluralForm(tail, tailLength)));
        return adt::LongString(out);
    }
    const int groups = padded.Length() / 3;
    for (int i = 0; i < groups; ++i) {
        int position = groups == 1 ? 3 : i == 0 ? 1 : i == groups - 1 ? 2 : 0;
        spellGroup(out, padded.c_str() + i * 3, groups - i, position, gender, isEnglish, units, style);
    }
    if (!isDigitsOnly(style) && std::strcmp(out.c_str(), units.many) == 0) zeroWords();
    return adt::LongString(out);
}

void capitalizeFirst(adt::LongString& text) {
    if (text.IsEmpty()) return;
    const char* s = text.c_str();
    const char* end = s + text.Length();
    uint32_t c;
    int n = decodeUtf8Lenient(s, end, c);
    char upper[8];
    int m = utf8ToUpper(s, n, upper);
    if (m == n && std::memcmp(upper, s, static_cast<size_t>(n)) == 0) return;
    adt::StringBuffer b;
    b.Append(upper, m).Append(s + n, static_cast<int>(end - s - n));
    text = adt::LongString(b);
}

DecimalDigits decimalDigits(double value, int places) {
    places = std::clamp(places, 0, kMaxFixedDecimals);
    const double rounded = roundTo(value, places);
    Digits d;
    fixedDigits(rounded, places, d);
    int length = d.length;
    int position = d.decimalPosition;
    auto dropFractionZeros = [&] {
        while (length > std::max(position, 0) && d.text[length - 1] == '0') --length;
    };
    dropFractionZeros();
    if (length >= 16) {
        Digits head;
        significantDigits(rounded, 15, head);
        length = std::min(head.length, 15);
        std::memcpy(d.text, head.text, static_cast<size_t>(length));
        position = head.decimalPosition;
        dropFractionZeros();
    }
    DecimalDigits result;
    result.negative = rounded < 0;
    adt::StringBuffer b;
    if (position <= 0) {
        int zeros = std::min(places, -position) + 1;
        for (int i = 0; i < zeros; ++i) b.Append('0');
        position = 1;
    }
    b.Append(d.text, length);
    result.digits = adt::LongString(b);
    result.integerDigits = position;
    return result;
}

}  // namespace core
