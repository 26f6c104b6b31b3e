#include "adt/adt_decimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace adt {

void FormatDoubleForDecimal(double value, LongString& text) {
    StringBuffer buffer;
    buffer.Append(value);
    text.Assign(buffer.data(), buffer.Length());
}

DecimalDoubleFormatterFunc DecimalDoubleFormatter = &FormatDoubleForDecimal;

void InstallDecimalDoubleFormatter() {
    DecimalDoubleFormatter = &FormatDoubleForDecimal;
}

namespace {

// A NaN or infinite double: all special bits, the rest zero.
void setFromSpecialDouble(DecNumber& n) {
    decNumberZero(&n);
    n.bits = kDecSpecial;
}

// Decimal(double)'s conversion under the given context.
void fromDouble(DecNumber& n, double value, DecContext& context) {
    if (!std::isfinite(value)) {
        setFromSpecialDouble(n);
        return;
    }
    LongString text;
    (DecimalDoubleFormatter ? DecimalDoubleFormatter : &FormatDoubleForDecimal)(value, text);
    decNumberFromString(&n, text.c_str(), &context);
}

void fromMagnitude(DecNumber& n, unsigned long long magnitude, bool negative) {
    decNumberZero(&n);
    int digits = 0;
    do {
        n.units[digits / 3] = static_cast<uint16_t>(magnitude % 1000);
        magnitude /= 1000;
        digits += 3;
    } while (magnitude);
    // Count the digits of the top unit.
    int top = n.units[(digits - 1) / 3];
    digits -= top >= 100 ? 0 : top >= 10 ? 1 : 2;
    n.digits = digits;
    if (negative) n.bits = kDecNegative;
}

}  // namespace

Decimal::Decimal() : _context(kDecimalContext) {
    decNumberZero(&_number);
}

Decimal::Decimal(const char* text) : _context(kDecimalContext) {
    decNumberFromString(&_number, text, &_context);
}

Decimal::Decimal(const Decimal& other) : _context(kDecimalContext) {
    decNumberCopy(&_number, &other._number);
}

Decimal::Decimal(double value) : _context(kDecimalContext) {
    fromDouble(_number, value, _context);
}

Decimal::Decimal(long long value) : _context(kDecimalContext) {
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    fromMagnitude(_number, magnitude, value < 0);
}

Decimal::Decimal(unsigned long long value) : _context(kDecimalContext) {
    fromMagnitude(_number, value, false);
}

Decimal& Decimal::operator=(const Decimal& other) {
    decNumberCopy(&_number, &other._number);
    return *this;
}

double Decimal::ToDouble() const {
    if (IsSpecial()) return std::bit_cast<double>(uint64_t(0x7FF8000000000000));
    char text[kDecNumberStringSize];
    decNumberToString(&_number, text);
    double value = 0;
    auto r = std::from_chars(text, text + std::strlen(text), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the double range: infinity or zero, as strtod gives.
        int64_t adjusted = int64_t(_number.exponent) + _number.digits - 1;
        value = adjusted > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (IsNegative()) value = -value;
    }
    return value;
}

namespace {
constexpr int64_t kPlainTextZeroLimit = 400;
}  // namespace

void Decimal::AppendText(StringBuffer& out) const {
    DecContext context = _context;
    DecNumber reduced;
    if (!IsSpecial()) decNumberReduce(&reduced, &_number, &context);
    if (IsSpecial() || decNumberIsSpecial(&reduced)) {
        out.Append("NaN", 3);
        return;
    }
    if (decNumberIsZero(&reduced)) {
        out.Append('0');
        return;
    }
    char digits[kDecimalMaxDigits];
    int n = reduced.digits;
    for (int i = 0; i < n; ++i) {
        int pos = n - 1 - i;
        int unit = reduced.units[pos / 3];
        digits[i] = static_cast<char>('0' + (pos % 3 == 0   ? unit
                                             : pos % 3 == 1 ? unit / 10
                                                            : unit / 100) %
                                                10);
    }
    static const char zeros[64] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                   '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                   '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                   '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                   '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    auto appendZeros = [&out](int64_t count) {
        while (count > 0) {
            int chunk = static_cast<int>(count < 64 ? count : 64);
            out.Append(zeros, chunk);
            count -= chunk;
        }
    };
    int64_t e = reduced.exponent;
    // Plain notation of an extreme exponent would be a text of up to a
    // billion zeros, and such values can arrive from outside; beyond any
    // magnitude a double can hold they are written in exponent form.
    if (e > kPlainTextZeroLimit || -(n + e) > kPlainTextZeroLimit) {
        char text[kDecNumberStringSize];
        decNumberToString(&reduced, text);
        out.Append(text);
        return;
    }
    if (reduced.bits & kDecNegative) out.Append('-');
    if (e >= 0) {
        out.Append(digits, n);
        appendZeros(e);
    } else if (n + e > 0) {
        out.Append(digits, static_cast<int>(n + e));
        out.Append('.');
        out.Append(digits + n + e, static_cast<int>(-e));
    } else {
        out.Append("0.", 2);
        appendZeros(-(n + e));
        out.Append(digits, n);
    }
}

LongString Decimal::ToString() const {
    StringBuffer buffer;
    AppendText(buffer);
    return buffer.ToString();
}

Decimal& Decimal::operator+=(const Decimal& other) {
    decNumberAdd(&_number, &_number, &other._number, &_context);
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& other) {
    decNumberSubtract(&_number, &_number, &other._number, &_context);
    return *this;
}

Decimal& Decimal::operator*=(const Decimal& other) {
    decNumberMultiply(&_number, &_number, &other._number, &_context);
    return *this;
}

Decimal& Decimal::operator/=(const Decimal& other) {
    decNumberDivide(&_number, &_number, &other._number, &_context);
    return *this;
}

Decimal& Decimal::Rescale(const Decimal& exponent) {
    decNumberRescale(&_number, &_number, &exponent._number, &_context);
    return *this;
}

bool Decimal::Equals(const Decimal& other) const {
    DecNumber result;
    decNumberCompare(&result, &_number, &other._number, &_context);
    return decNumberIsZero(&result);
}

bool Decimal::Equals(double value) const {
    DecNumber other, result;
    fromDouble(other, value, _context);
    decNumberCompare(&result, &_number, &other, &_context);
    return decNumberIsZero(&result);
}

bool Decimal::IsZero() const {
    return decNumberIsZero(&_number);
}

}  // namespace adt
