#include "core/format_words.h"

#include <algorithm>
#include <cmath>

#include "core/core_strings.h"
#include "core/format_description.h"
#include "core/format_number.h"
#include "core/format_text.h"
#include "core/spell_number.h"

namespace core {

namespace {

constexpr UnitWords kNoUnits;
constexpr UnitWords kRubles{"рубль", "рубля", "рублей"};
constexpr UnitWords kKopecks{"копейка", "копейки", "копеек"};
constexpr UnitWords kRublesShort{"руб.", "руб.", "руб."};
constexpr UnitWords kKopecksShort{"коп.", "коп.", "коп."};
constexpr UnitWords kEnglishRubles{"ruble", "rubles", "rubles"};
constexpr UnitWords kEnglishKopecks{"kopeck", "kopecks", "kopecks"};
constexpr UnitWords kEnglishRublesShort{"rub.", "rub.", "rub."};
constexpr UnitWords kEnglishKopecksShort{"kop.", "kop.", "kop."};

// Fraction names of SpelledNumberFormat: the whole-part word by plural
// form, the denominator by the count of fraction digits, its ending.
constexpr const char* kWholeWords[3] = {"целая", "целых", "целых"};
constexpr const char* kDenominators[9] = {
    "", "десят", "сот", "тысячн", " десятитысячн", " стотысячн", " миллионн", " десятимиллионн", " стомиллионн",
};
constexpr const char* kEndings[3] = {"ая", "ых", "ых"};
constexpr int kMaxFractionDigits = 8;
// Amounts with more integer digits are shown as plain numbers.
constexpr int kMaxSpelledDigits = 15;

adt::LongString plainNumber(double value) {
    adt::StringBuffer b;
    b.Append(value);
    return adt::LongString(b);
}

adt::LongString trimmed(const adt::StringBuffer& text) {
    return trimSpaces(adt::LongString(text), 0);
}

}  // namespace

// ------------------------------------------------------------- money in words

SpelledFormat::SpelledFormat(int32_t type, const void* data, uint32_t size) : BaseFormat(type, field_type::kReal) {
    static const DescriptionField<SpelledFormat> kDescription[] = {
        {50, DescriptionItem::ClearFlag, &SpelledFormat::_showFraction},
        {53, DescriptionItem::ClearFlag, &SpelledFormat::_showInteger},
        {54, DescriptionItem::ClearFlag, &SpelledFormat::_unitNames},
        {55, DescriptionItem::ClearFlag, &SpelledFormat::_spellAmount},
        {59, DescriptionItem::SetNumber, nullptr, &SpelledFormat::_sumStyle, nullptr, SumDigitsWords},
        {60, DescriptionItem::Int32, nullptr, &SpelledFormat::_sumStyle},
        {61, DescriptionItem::Text, nullptr, nullptr, &SpelledFormat::_template},
        {96, DescriptionItem::SetFlag, &SpelledFormat::_thousandSeparator},
    };
    readDescription(*this, kDescription, data, size);
}

const char* SpelledFormat::mask() const {
    switch (_type) {
        case Russian:
            return "Денежный прописью";
        case Number:
            return "Число прописью";
        case English:
            return "Денежный (английский) прописью";
        default:
            return "";
    }
}

adt::LongString SpelledFormat::formatNumber(double value) {
    if (std::isinf(value)) return adt::LongString("INF");
    if (std::isnan(value)) return adt::LongString("NaN");
    const DecimalDigits amount = decimalDigits(value, 2);
    if (amount.integerDigits > kMaxSpelledDigits) return plainNumber(value);
    const int integers = amount.integerDigits;
    const adt::LongString rubles(amount.digits.c_str(), std::min(integers, amount.digits.Length()));
    char kopeckDigits[2] = {'0', '0'};
    for (int i = 0; i < 2 && integers + i < amount.digits.Length(); ++i) kopeckDigits[i] = amount.digits[integers + i];
    const adt::LongString kopecks(kopeckDigits, 2);

    const bool english = _type == English;
    const bool digitsOnly = _sumStyle == SumDigits || _sumStyle == SumDigitsShort;
    const bool shortNames = _sumStyle == SumDigitsWordsShort || _sumStyle == SumDigitsShort;
    adt::StringBuffer out;
    if (_sumStyle != SumWords) {
        if (amount.negative) out.Append('-');
        char grouped[kMaxSpelledDigits * 2];
        char* end = putDigitGroups(grouped, rubles.c_str(), rubles.Length(), _thousandSeparator);
        out.Append(grouped, static_cast<int>(end - grouped)).Append(' ');
    }
    const char* minus = pickLanguage("минус ", "minus ", english);
    if (_spellAmount || (_showInteger && _showFraction)) {
        if (!_template.IsEmpty()) {
            adt::LongString sum = spellNumber(rubles, Masculine, english, false, kNoUnits, _sumStyle);
            if (!digitsOnly) capitalizeFirst(sum);
            adt::LongString fraction = spellNumber(kopecks, Masculine, english, true, kNoUnits, _sumStyle);
            adt::LongString text = replaceAll(_template, "%sum", sum, false);
            text = replaceAll(text, "%frac", fraction, false);
            if (amount.negative) out.Append(minus);
            out.Append(text);
        } else {
            const bool units = _unitNames || (_showInteger && _showFraction);
            const UnitWords& rubleUnits = !units ? kNoUnits
                                          : english ? (shortNames ? kEnglishRublesShort : kEnglishRubles)
                                                    : (shortNames ? kRublesShort : kRubles);
            const UnitWords& kopeckUnits = !units ? kNoUnits
                                           : english ? (shortNames ? kEnglishKopecksShort : kEnglishKopecks)
                                                     : (shortNames ? kKopecksShort : kKopecks);
            if (amount.negative) out.Append(minus);
            if (_showInteger) {
                adt::LongString sum = spellNumber(rubles, Masculine, english, false, rubleUnits, _sumStyle);
                if (!digitsOnly && !amount.negative) capitalizeFirst(sum);
                out.Append(sum);
            }
            if (_showFraction) {
                // Full kopeck names agree in the feminine: «одна копейка».
                int gender = units && !shortNames ? Feminine : Masculine;
                out.Append(' ').Append(spellNumber(kopecks, gender, english, true, kopeckUnits, _sumStyle));
            }
        }
    } else if (_unitNames) {
        if (_showFraction)
            out.Append((english ? kEnglishKopecks : kKopecks).byForm(pluralForm(kopecks)));
        else if (!rubles.IsEmpty())
            out.Append((english ? kEnglishRubles : kRubles).byForm(pluralForm(rubles)));
    }
    return trimmed(out);
}

// ------------------------------------------------------------- number in words

SpelledNumberFormat::SpelledNumberFormat(const void* data, uint32_t size)
    : BaseFormat(SpelledFormat::Number, field_type::kReal) {
    static const DescriptionField<SpelledNumberFormat> kDescription[] = {
        {56, DescriptionItem::Int32, nullptr, &SpelledNumberFormat::_precision},
        {57, DescriptionItem::Int32, nullptr, &SpelledNumberFormat::_partStyle},
        {58, DescriptionItem::SetFlag, &SpelledNumberFormat::_alwaysWholeWord},
    };
    readDescription(*this, kDescription, data, size);
}

adt::LongString SpelledNumberFormat::formatNumber(double value) {
    if (std::isinf(value)) return adt::LongString("INF");
    if (std::isnan(value)) return adt::LongString("NaN");
    const int places = std::clamp<int32_t>(_precision, 0, kMaxFractionDigits);
    const DecimalDigits number = decimalDigits(value, places);
    // From 10^15 on fewer digits are known than the number has places: the
    // words would need digits that do not exist.
    if (number.integerDigits > number.digits.Length()) return plainNumber(std::fabs(value));
    const adt::LongString whole(number.digits.c_str(), number.integerDigits);
    const adt::LongString fraction(number.digits.c_str() + number.integerDigits,
                                   number.digits.Length() - number.integerDigits);
    const int fractionDigits = std::min(fraction.Length(), kMaxFractionDigits);
    int style = _partStyle;
    if (fraction.IsEmpty()) style = _partStyle == FractionOnly ? FractionOnly : WholeOnly;

    adt::StringBuffer out;
    auto appendWhole = [&](int gender, bool withWord) {
        out.Append(spellNumber(whole, gender, false, false, kNoUnits, SumWords));
        if (!withWord) return;
        // "ноль" is the one word without a trailing blank.
        if (whole == "0") out.Append(' ');
        out.Append(kWholeWords[pluralForm(whole)]);
    };
    auto appendFraction = [&] {
        out.Append(spellNumber(fraction, Feminine, false, false, kNoUnits, SumWords));
        out.Append(kDenominators[fractionDigits]).Append(kEndings[pluralForm(fraction)]);
    };
    switch (style) {
        case WholeAndFraction:
            appendWhole(Feminine, true);
            out.Append(' ');
            appendFraction();
            break;
        case WholeOnly:
            if (_alwaysWholeWord)
                appendWhole(Feminine, true);
            else
                appendWhole(Masculine, false);
            break;
        case FractionOnly:
            if (!fraction.IsEmpty()) appendFraction();
            break;
        default:
            break;
    }
    return trimmed(out);
}

}  // namespace core
