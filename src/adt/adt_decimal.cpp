#include "adt/adt_decimal.h"

#include <algorithm>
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

// The three digit characters of every unit value 0..999.
struct UnitDigits {
    char text[1000][3];
    constexpr UnitDigits() : text() {
        for (int i = 0; i < 1000; ++i) {
            text[i][0] = static_cast<char>('0' + i / 100);
            text[i][1] = static_cast<char>('0' + i / 10 % 10);
            text[i][2] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr UnitDigits kUnitDigits;

bool isProgramContext(const DecContext& c) {
    return c.digits == kDecimalMaxDigits && c.emax == kDecimalContext.emax &&
           c.emin == kDecimalContext.emin && c.rounding == DecRoundHalfUp && c.clamp == 0;
}

// Plain notation of (-1)^negative * digits[0..n) * 10^e, n >= 1, the first
// and the last digit not zero, with e within the plain-text limit.
void appendPlain(StringBuffer& out, bool negative, const char* digits, int n, int64_t e) {
    // A sign, "0.", the zeros and the digits at most.
    char text[kPlainTextZeroLimit + kDecimalMaxDigits + 4];
    char* p = text;
    if (negative) *p++ = '-';
    if (e >= 0) {
        std::memcpy(p, digits, size_t(n));
        p += n;
        std::memset(p, '0', size_t(e));
        p += e;
    } else if (n + e > 0) {
        std::memcpy(p, digits, size_t(n + e));
        p += n + e;
        *p++ = '.';
        std::memcpy(p, digits + n + e, size_t(-e));
        p += -e;
    } else {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', size_t(-(n + e)));
        p += -(n + e);
        std::memcpy(p, digits, size_t(n));
        p += n;
    }
    out.Append(text, static_cast<int>(p - text));
}

// AppendText of a finite value of the program's context whose exponent is
// far from its limits: reducing it only drops trailing zeros, which is done
// on the digits. False when the value does not qualify (nothing appended).
bool appendSimpleText(StringBuffer& out, const DecNumber& number, const DecContext& context) {
    if (decNumberIsSpecial(&number) || !isProgramContext(context) || number.exponent <= -999999000 ||
        number.exponent >= 999999000)
        return false;
    int units = (std::clamp(number.digits, 1, kDecimalMaxDigits) + 2) / 3;
    char all[3 * kDecimalUnits];
    for (int i = 0; i < units; ++i) {
        uint16_t unit = number.units[i];
        if (unit >= 1000) return false;
        std::memcpy(all + 3 * (units - 1 - i), kUnitDigits.text[unit], 3);
    }
    const char* first = all;
    const char* end = all + 3 * units;
    while (first < end && *first == '0') ++first;
    if (first == end) {
        out.Append('0');
        return true;
    }
    int64_t e = number.exponent;
    while (end[-1] == '0') {
        --end;
        ++e;
    }
    int n = static_cast<int>(end - first);
    if (e > kPlainTextZeroLimit || -(n + e) > kPlainTextZeroLimit) return false;
    appendPlain(out, decNumberIsNegative(&number), first, n, e);
    return true;
}

}  // namespace

void Decimal::AppendText(StringBuffer& out) const {
    if (appendSimpleText(out, _number, _context)) return;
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
