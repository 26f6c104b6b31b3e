// Decimal digit strings of doubles as the number and words formats build
// their texts from them: the fixed-point conversion (C library fcvt) and
// the significant-digit conversion (ecvt), done without the locale and
// without printf.
#pragma once

#include <cstdint>

namespace core {

// Room for the digits of any finite double with up to kMaxFixedDecimals
// digits after the point.
inline constexpr int kMaxFixedDecimals = 40;
inline constexpr int kDigitsCapacity = 320 + kMaxFixedDecimals;

// A digit string without point or sign. decimalPosition counts the digits
// before the point; it may be 0 or negative (then the string starts that
// many zeros after the point, which are not written).
struct Digits {
    char text[kDigitsCapacity];
    int length = 0;
    int decimalPosition = 0;
    bool negative = false;
};

// fcvt(value, decimals): the digits of value rounded to decimals places
// (0..kMaxFixedDecimals) after the point; a zero integer part is not
// written, nor the zeros after the point that lead the first significant
// digit. Unlike the C library no limit of 17 places applies. value finite.
void fixedDigits(double value, int decimals, Digits& out);
// ecvt(value, count): the count (1..17) most significant digits, rounded,
// with the decimal position. The scaling by powers of ten is the C
// library's own, so the digits agree with it also where that scaling
// rounds. A carry may add one digit (9.99.. to "100.."). value finite.
void significantDigits(double value, int count, Digits& out);

}  // namespace core
