// Display-only formats that write amounts and numbers in words: money in
// rubles and kopecks (Russian or English, with digits, short unit names or
// a template) and plain numbers read the Russian way («одна целая пять
// десятых»). Typing into them is refused.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/value_format.h"

namespace core {

// Money in words: 650 Russian, 652 English (651 made by type code works as
// Russian).
class SpelledFormat : public BaseFormat {
public:
    enum Kind : int32_t { Russian = 650, Number = 651, English = 652 };

    explicit SpelledFormat(int32_t type) : BaseFormat(type, field_type::kReal) {}
    SpelledFormat(int32_t type, const void* data, uint32_t size);

    bool showInteger() const { return _showInteger; }
    bool showFraction() const { return _showFraction; }
    bool thousandSeparator() const { return _thousandSeparator; }
    bool unitNames() const { return _unitNames; }
    bool spellAmount() const { return _spellAmount; }
    int32_t sumStyle() const { return _sumStyle; }
    void setSumStyle(int32_t style) { _sumStyle = style; }
    const adt::LongString& amountTemplate() const { return _template; }
    void setAmountTemplate(const adt::LongString& text) { _template = text; }
    void setThousandSeparator(bool on) { _thousandSeparator = on; }

    adt::LongString formatNumber(double value) override;
    uint8_t alignment() const override { return 2; }
    bool isReadOnly() const override { return true; }
    const char* mask() const override;

private:
    bool _showInteger = true;        // rubles are written
    bool _showFraction = true;       // kopecks are written
    bool _thousandSeparator = false; // the digit prefix is grouped by three
    bool _unitNames = true;          // рубль, копейка
    bool _spellAmount = true;        // the amount is composed in full
    int32_t _sumStyle = 0;           // SumStyle
    // "%sum" and "%frac" stand for the words and the kopeck digits.
    adt::LongString _template;
};

// A plain number in Russian words with its fraction named by tenths,
// hundredths...; the sign is not written.
class SpelledNumberFormat : public BaseFormat {
public:
    enum PartStyle : int32_t { WholeAndFraction = 0, WholeOnly = 1, FractionOnly = 2 };

    SpelledNumberFormat() : BaseFormat(SpelledFormat::Number, field_type::kReal) {}
    SpelledNumberFormat(const void* data, uint32_t size);

    int32_t partStyle() const { return _partStyle; }
    void setPartStyle(int32_t style) { _partStyle = style; }
    bool alwaysWholeWord() const { return _alwaysWholeWord; }
    void setAlwaysWholeWord(bool on) { _alwaysWholeWord = on; }
    int32_t precision() const { return _precision; }
    void setPrecision(int32_t digits) { _precision = digits; }

    adt::LongString formatNumber(double value) override;
    uint8_t alignment() const override { return 2; }
    bool isReadOnly() const override { return true; }

private:
    int32_t _partStyle = WholeAndFraction;
    // The whole-part word («целых») also without a fraction.
    bool _alwaysWholeWord = false;
    // Fraction digits kept, used within 0..8.
    int32_t _precision = 8;
};

}  // namespace core
