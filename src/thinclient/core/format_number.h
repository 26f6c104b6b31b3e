// The number format: real numbers and money amounts shown with a scale,
// digit grouping and a choice of decimal separator, and typed numbers read
// back with limits and a rule against zero. The digits are those of the C
// library's fcvt and ecvt; at most 15 significant digits are shown.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/value_format.h"

namespace core {

// Format type codes 601 (plain number) and 602 (money).
class FloatFormat : public BaseFormat {
public:
    enum Kind : int32_t { Standard = 601, Money = 602 };

    explicit FloatFormat(int32_t type) : BaseFormat(type, field_type::kReal) {}
    // From a description; a scale constant (tag 95) that exists and holds
    // a value overrides the scale of tag 100.
    FloatFormat(int32_t type, const void* data, uint32_t size);
    // A new plain number format with the three settings scripts create it with.
    static adt::SharedPtr<BaseFormat> create(int32_t scale, bool keepTailZero, bool thousandSeparator);

    // Digits after the point; negative for automatic (2 for money, else as
    // many as the number has).
    int32_t scale() const { return _scale; }
    void setScale(int32_t scale) { _scale = scale; }
    // A script's number, truncated toward zero (not a number gives 0).
    void setScaleFromNumber(double scale);
    bool keepTailZero() const { return _keepTailZero; }
    void setKeepTailZero(bool on) { _keepTailZero = on; }
    bool thousandSeparator() const { return _thousandSeparator; }
    void setThousandSeparator(bool on) { _thousandSeparator = on; }
    // Parsing drops every character that cannot belong to a number and
    // skips the limits (the object inspector's number editors).
    bool lenientInput() const { return _lenientInput; }
    void setLenientInput(bool on) { _lenientInput = on; }

    bool showIntegerPart() const { return _showIntegerPart; }
    bool showFractionPart() const { return _showFractionPart; }
    int32_t scaleConstantId() const { return _scaleConstantId; }
    const adt::LongString& minimum() const { return _minimum; }
    const adt::LongString& maximum() const { return _maximum; }
    bool zeroNotAllowed() const { return _zeroNotAllowed; }
    // 1 a comma, anything else a point.
    int32_t decimalSeparator() const { return _decimalSeparator; }

    adt::LongString formatNumber(double value) override;
    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
    void normalize(adt::LongString& text) override;
    uint8_t alignment() const override { return 2; }
    const char* mask() const override;

private:
    void applyScaleConstant();

    // Type 601 only: integer digits and the minus sign, fraction digits.
    bool _showIntegerPart = true;
    bool _showFractionPart = true;
    int32_t _scaleConstantId = 0;
    int32_t _scale = -1;
    // Type 601: trailing zeros of the fraction stay; digits grouped by three.
    bool _keepTailZero = false;
    bool _thousandSeparator = false;
    bool _lenientInput = false;
    // Limits as texts; empty, or not a number, for none.
    adt::LongString _minimum;
    adt::LongString _maximum;
    bool _zeroNotAllowed = false;
    int32_t _decimalSeparator = 0;
};

// Writes count digits, a blank between groups of three from the right
// when group is set and there are more than three; returns the end.
char* putDigitGroups(char* out, const char* digits, int count, bool group);

}  // namespace core
