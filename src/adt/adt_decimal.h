// Exact decimal numbers for money and quantities: General Decimal Arithmetic
// (coefficient, exponent, sign, infinities and NaNs) under a context that
// fixes precision, exponent range and rounding. Conditions are flags in the
// context, never exceptions.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace adt {

// Coefficient units hold three decimal digits each.
constexpr int kDecimalMaxDigits = 30;
constexpr int kDecimalUnits = 10;

// Flags of DecNumber::bits.
constexpr uint8_t kDecNegative = 0x80;
constexpr uint8_t kDecInfinity = 0x40;
constexpr uint8_t kDecNaN = 0x20;
constexpr uint8_t kDecSignalingNaN = 0x10;
constexpr uint8_t kDecSpecial = kDecInfinity | kDecNaN | kDecSignalingNaN;

// The engine's value: coefficient * 10^exponent. For a NaN the coefficient
// is its payload; an infinity has a zero coefficient.
struct DecNumber {
    int32_t digits;  // significant digits of the coefficient, 1..30 (a zero has 1)
    int32_t exponent;
    uint8_t bits;
    uint16_t units[kDecimalUnits];  // 0..999 each, least significant first
};

enum DecRounding : int32_t {
    DecRoundCeiling = 0,
    DecRoundUp = 1,
    DecRoundHalfUp = 2,
    DecRoundHalfEven = 3,
    DecRoundHalfDown = 4,
    DecRoundDown = 5,
    DecRoundFloor = 6,
    DecRound05Up = 7,
};

// Conditions, accumulated in DecContext::status.
constexpr uint32_t kDecConversionSyntax = 0x1;
constexpr uint32_t kDecDivisionByZero = 0x2;
constexpr uint32_t kDecDivisionImpossible = 0x4;
constexpr uint32_t kDecDivisionUndefined = 0x8;
constexpr uint32_t kDecInsufficientStorage = 0x10;
constexpr uint32_t kDecInexact = 0x20;
constexpr uint32_t kDecInvalidContext = 0x40;
constexpr uint32_t kDecInvalidOperation = 0x80;
constexpr uint32_t kDecOverflow = 0x200;
constexpr uint32_t kDecClamped = 0x400;
constexpr uint32_t kDecRounded = 0x800;
constexpr uint32_t kDecSubnormal = 0x1000;
constexpr uint32_t kDecUnderflow = 0x2000;
// Conditions whose result is NaN.
constexpr uint32_t kDecNaNConditions = 0xDD;
// Travels with the NaN conditions while an operation's result is the quiet
// form of a signalling NaN operand; never left in a status.
constexpr uint32_t kDecSignalingNaNMarker = 0x40000000;

// The engine supports round half up and clamp 0 only; any other rounding,
// clamp or out-of-range limit makes an operation fail with invalid context.
struct DecContext {
    int32_t digits;
    int32_t emax;
    int32_t emin;
    DecRounding rounding;
    uint32_t traps;
    uint32_t status;
    uint8_t clamp;
};

// The one context of the program's decimals.
constexpr DecContext kDecimalContext = {kDecimalMaxDigits, 999999999, -999999999, DecRoundHalfUp, 0, 0, 0};

// Room decNumberToString needs, terminator included.
constexpr int kDecNumberStringSize = 48;

// Engine operations. Each result may be one of its operands; each one that
// produces a number merges its conditions into context->status, a NaN
// condition turning the result into NaN. None throws.
DecNumber* decNumberFromString(DecNumber* number, const char* text, DecContext* context);
// Scientific form ("1.5", "1.5E+7", "-Infinity", "sNaN12") into buffer of at
// least kDecNumberStringSize bytes.
char* decNumberToString(const DecNumber* number, char* buffer);
DecNumber* decNumberCopy(DecNumber* target, const DecNumber* source);
DecNumber* decNumberAdd(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs, DecContext* context);
DecNumber* decNumberSubtract(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                             DecContext* context);
DecNumber* decNumberMultiply(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                             DecContext* context);
DecNumber* decNumberDivide(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                           DecContext* context);
// -1, 0 or 1; NaN when either operand is NaN.
DecNumber* decNumberCompare(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                            DecContext* context);
// lhs with the exponent given by the integer value of rhs.
DecNumber* decNumberRescale(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                            DecContext* context);
// Rounded to the context, trailing zeros removed.
DecNumber* decNumberReduce(DecNumber* result, const DecNumber* number, DecContext* context);
// 0 - number.
DecNumber* decNumberMinus(DecNumber* result, const DecNumber* number, DecContext* context);
DecNumber* decNumberZero(DecNumber* number);

inline bool decNumberIsNaN(const DecNumber* n) {
    return (n->bits & (kDecNaN | kDecSignalingNaN)) != 0;
}
inline bool decNumberIsInfinite(const DecNumber* n) {
    return (n->bits & kDecInfinity) != 0;
}
inline bool decNumberIsSpecial(const DecNumber* n) {
    return (n->bits & kDecSpecial) != 0;
}
inline bool decNumberIsNegative(const DecNumber* n) {
    return (n->bits & kDecNegative) != 0;
}
inline bool decNumberIsZero(const DecNumber* n) {
    return n->digits == 1 && n->units[0] == 0 && !decNumberIsSpecial(n);
}

// Process-wide double-to-text conversion behind Decimal(double): replaces
// text with the decimal text of value.
using DecimalDoubleFormatterFunc = void (*)(double value, LongString& text);
extern DecimalDoubleFormatterFunc DecimalDoubleFormatter;
// The program's formatter: the text StringBuffer::Append(double) writes.
// It is also the hook's value until start-up installs it.
void FormatDoubleForDecimal(double value, LongString& text);
// Start-up step: sets DecimalDoubleFormatter to FormatDoubleForDecimal.
void InstallDecimalDoubleFormatter();

// A decimal number with its own context (kDecimalContext). Fixed size, no
// heap memory.
class Decimal {
public:
    Decimal();
    Decimal(const char* text);
    // The whole record is copied: a fixed move is cheaper than moving only
    // the meaningful units, and the others mean nothing in either value.
    Decimal(const Decimal& other) : _number(other._number), _context(kDecimalContext) {}
    // NaN and infinities give a special value with all of kDecSpecial set;
    // other values go through DecimalDoubleFormatter's text.
    Decimal(double value);
    Decimal(int value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long long value);
    Decimal(unsigned value) : Decimal(static_cast<unsigned long long>(value)) {}
    Decimal(unsigned long value) : Decimal(static_cast<unsigned long long>(value)) {}
    Decimal(unsigned long long value);
    // Copies the number; the context keeps its own status.
    Decimal& operator=(const Decimal& other) {
        _number = other._number;
        return *this;
    }

    // Any special value (infinities too) gives the quiet NaN 0x7FF8000000000000.
    double ToDouble() const;
    // Plain notation without exponent, trailing zeros of the fraction
    // removed; "0" for any zero, "NaN" for every special value.
    void AppendText(StringBuffer& out) const;
    LongString ToString() const;

    Decimal& operator+=(const Decimal& other) {
        decNumberAdd(&_number, &_number, &other._number, &_context);
        return *this;
    }
    Decimal& operator-=(const Decimal& other) {
        decNumberSubtract(&_number, &_number, &other._number, &_context);
        return *this;
    }
    Decimal& operator*=(const Decimal& other) {
        decNumberMultiply(&_number, &_number, &other._number, &_context);
        return *this;
    }
    Decimal& operator/=(const Decimal& other) {
        decNumberDivide(&_number, &_number, &other._number, &_context);
        return *this;
    }
    Decimal& Rescale(const Decimal& exponent);

    // Numerically equal under this value's context (1.0 equals 1.00; NaN
    // equals nothing). The comparison's conditions go to this context.
    bool Equals(const Decimal& other) const;
    bool Equals(double value) const;
    bool IsZero() const;
    bool IsNaN() const { return decNumberIsNaN(&_number); }
    bool IsInfinite() const { return decNumberIsInfinite(&_number); }
    bool IsSpecial() const { return decNumberIsSpecial(&_number); }
    bool IsNegative() const { return decNumberIsNegative(&_number); }

    DecNumber& Number() { return _number; }
    const DecNumber& Number() const { return _number; }
    DecContext& Context() const { return _context; }
    uint32_t Status() const { return _context.status; }

private:
    DecNumber _number;
    // Only its status changes, also under const comparisons.
    mutable DecContext _context;
};

}  // namespace adt
