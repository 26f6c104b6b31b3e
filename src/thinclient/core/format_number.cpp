#include "core/format_number.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adt/adt_exception.h"
#include "core/format_description.h"
#include "core/format_digits.h"
#include "core/format_messages.h"
#include "core/format_text.h"
#include "core/user_constant_lookup.h"

namespace core {

using namespace format_messages;

namespace {

// Automatic scales: money shows kopecks, plain numbers all their digits.
constexpr int kMoneyScale = 2;
constexpr int kAutomaticScale = 18;
// Digits beyond the 15th significant one are noise of the binary value.
constexpr int kSignificantDigits = 15;
// From 10^15 on numbers are written with an exponent.
constexpr int kExponentPosition = 16;

int32_t truncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int lastNonZero(const char* s, int length) {
    int i = length - 1;
    while (i >= 0 && s[i] == '0') --i;
    return i;
}

// The limit of a text: false when it is empty or no number.
bool readLimit(const adt::LongString& text, double& limit) {
    if (text.IsEmpty()) return false;
    bool consumed;
    limit = format_read::readDouble(text.c_str(), consumed);
    return std::isfinite(limit) && !(limit == 0 && !consumed);
}

[[noreturn]] void raiseLimit(const char* message, double limit) {
    adt::StringBuffer b;
    b.Append(message).Append(limit);
    throw adt::Exception(adt::LongString(b));
}

}  // namespace

char* putDigitGroups(char* out, const char* digits, int count, bool group) {
    group = group && count > 3;
    for (int j = 0; j < count; ++j) {
        *out++ = digits[j];
        if (group && j < count - 1 && (count - 1 - j) % 3 == 0) *out++ = ' ';
    }
    return out;
}

FloatFormat::FloatFormat(int32_t type, const void* data, uint32_t size) : BaseFormat(type, field_type::kReal) {
    static const DescriptionField<FloatFormat> kDescription[] = {
        {50, DescriptionItem::ClearFlag, &FloatFormat::_showFractionPart},
        {53, DescriptionItem::ClearFlag, &FloatFormat::_showIntegerPart},
        {62, DescriptionItem::Text, nullptr, nullptr, &FloatFormat::_minimum},
        {63, DescriptionItem::Text, nullptr, nullptr, &FloatFormat::_maximum},
        {64, DescriptionItem::SetFlag, &FloatFormat::_zeroNotAllowed},
        {91, DescriptionItem::Int32, nullptr, &FloatFormat::_decimalSeparator},
        {95, DescriptionItem::Int32, nullptr, &FloatFormat::_scaleConstantId},
        {96, DescriptionItem::SetFlag, &FloatFormat::_thousandSeparator},
        {97, DescriptionItem::SetFlag, &FloatFormat::_keepTailZero},
        {100, DescriptionItem::Int32, nullptr, &FloatFormat::_scale},
    };
    readDescription(*this, kDescription, data, size);
    applyScaleConstant();
}

void FloatFormat::applyScaleConstant() {
    if (_scaleConstantId == 0) return;
    UserConstantLookup* constants = userConstantLookup();
    UserConstantInfo info;
    if (!constants || !constants->findUserConstant(_scaleConstantId, info)) return;
    if (info.noValue || info.valueType == 0 || info.valueCount < 1 || std::isnan(info.firstValue)) return;
    _scale = truncateToInt32(info.firstValue);
}

adt::SharedPtr<BaseFormat> FloatFormat::create(int32_t scale, bool keepTailZero, bool thousandSeparator) {
    auto* format = new FloatFormat(Standard);
    format->_scale = scale;
    format->_keepTailZero = keepTailZero;
    format->_thousandSeparator = thousandSeparator;
    return adt::SharedPtr<BaseFormat>(format);
}

void FloatFormat::setScaleFromNumber(double scale) {
    _scale = truncateToInt32(std::trunc(scale));
}

const char* FloatFormat::mask() const {
    if (_type == Standard) return "Стандартный";
    if (_type == Money) return "Денежный";
    return "";
}

adt::LongString FloatFormat::formatNumber(double value) {
    if (_type != Standard && _type != Money) return adt::LongString();
    if (std::isinf(value)) return adt::LongString("INF");
    if (std::isnan(value)) return adt::LongString("NaN");
    const bool money = _type == Money;
    const int scale = _scale >= 0 ? std::min<int>(_scale, kMaxFixedDecimals) : money ? kMoneyScale : kAutomaticScale;
    if (money || _scale >= 0) value = roundTo(value, scale);

    Digits digits;
    fixedDigits(value, scale, digits);
    char* s = digits.text;
    int length = digits.length;
    int position = digits.decimalPosition;

    // Beyond 15 significant digits the double's noise would show: the 15
    // rounded ones take the place of the first, zeros the rest.
    if (lastNonZero(s, length) >= kSignificantDigits) {
        Digits head;
        significantDigits(value, kSignificantDigits, head);
        int kept = std::min(head.length, kSignificantDigits);
        std::memcpy(s, head.text, static_cast<size_t>(kept));
        std::memset(s + kept, '0', static_cast<size_t>(length - kept));
        position = head.decimalPosition;
    }
    if (position <= 0) {
        int zeros = std::min(scale, -position) + 1;
        std::memmove(s + zeros, s, static_cast<size_t>(length));
        std::memset(s, '0', static_cast<size_t>(zeros));
        length += zeros;
        position = 1;
    }
    bool exponentForm = false;
    if (position >= kExponentPosition) {
        int kept = std::min(lastNonZero(s, length) + 1, kSignificantDigits);
        char exponent[16];
        int x = 0;
        for (int e = position - 1; e > 0; e /= 10) exponent[x++] = static_cast<char>('0' + e % 10);
        int n = kept;
        s[n++] = 'E';
        if (x < 4 && scale - x == 1) s[n++] = '0';
        if (x < 4 && scale - x == 2) s[n++] = '0', s[n++] = '0';
        while (x) s[n++] = exponent[--x];
        length = n;
        position = 1;
        exponentForm = true;
    }

    const char separator = _decimalSeparator == 1 ? ',' : '.';
    const int integers = position;
    char text[kDigitsCapacity * 2];
    char* out = text;
    // The minus goes in front when a digit shown is not zero.
    bool minus = value < 0;
    if (!money) {
        if (integers < length) {
            if (!_keepTailZero && !exponentForm) {
                while (length > integers && s[length - 1] == '0') --length;
            }
            if (_showIntegerPart) out = putDigitGroups(out, s, integers, _thousandSeparator);
            if (_showFractionPart && length > integers) {
                if (_showIntegerPart) *out++ = separator;
                std::memcpy(out, s + integers, static_cast<size_t>(length - integers));
                out += length - integers;
            }
            minus = minus && _showIntegerPart;
        } else {
            if (!_showIntegerPart) return adt::LongString();
            out = putDigitGroups(out, s, integers, _thousandSeparator);
        }
    } else {
        out = putDigitGroups(out, s, integers, true);
        if (length > integers) {
            *out++ = separator;
            std::memcpy(out, s + integers, static_cast<size_t>(length - integers));
            out += length - integers;
        }
    }
    int written = static_cast<int>(out - text);
    if (minus) {
        bool nonZero = false;
        for (int i = 0; i < written && !nonZero; ++i) nonZero = text[i] >= '1' && text[i] <= '9';
        if (nonZero) {
            std::memmove(text + 1, text, static_cast<size_t>(written));
            text[0] = '-';
            ++written;
        }
    }
    return adt::LongString(text, written);
}

void FloatFormat::parse(const adt::LongString& text, FormatValue& value) {
    if (text.IsEmpty()) {
        value.kind = FormatValue::Empty;
        return;
    }
    adt::LongString t = removeBlanks(text);
    if (const char* comma = std::strchr(t.c_str(), ',')) {
        const int at = static_cast<int>(comma - t.c_str());
        t.MakeUnique();
        t[at] = '.';
    }
    if (_lenientInput) {
        double d;
        if (parseNumberLenient(t, d)) {
            value.kind = FormatValue::Real;
            value.realValue = d;
        } else {
            value.kind = FormatValue::Invalid;
        }
        return;
    }
    bool consumed;
    double d = format_read::readDouble(t.c_str(), consumed);
    if (!std::isfinite(d)) throw adt::Exception(kTypeMismatch);
    if (d == 0 && !consumed) {
        value.kind = FormatValue::Empty;
        return;
    }
    if (_zeroNotAllowed && d == 0) throw adt::Exception(kZeroNotAllowed);
    if (_scale >= 0) d = roundTo(d, _scale);
    double limit;
    if (readLimit(_minimum, limit) && limit > d) raiseLimit(kBelowMinimum, limit);
    if (readLimit(_maximum, limit) && d > limit) raiseLimit(kAboveMaximum, limit);
    value.kind = FormatValue::Real;
    value.realValue = d;
}

void FloatFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    FormatValue value;
    parse(text, value);
    if (value.kind == FormatValue::Invalid) throw adt::Exception(kTypeMismatch);
    if (value.kind == FormatValue::Empty)
        row->setNull(field);
    else
        row->setDouble(field, value.realValue);
}

void FloatFormat::normalize(adt::LongString& text) {
    try {
        FormatValue value;
        parse(text, value);
        if (value.kind == FormatValue::Empty)
            text.Clear();
        else
            text = formatNumber(value.realValue);
    } catch (const adt::Exception&) {
        // The text stays as typed; storing it reports the fault.
    }
}

}  // namespace core
