// The decimal engine's coefficients of up to 38 digits in one 128-bit
// integer: the exact results of most operations on 30-digit numbers fit, and
// work on them needs no conversion to and from base-10^9 limbs. Only the
// engine (adt_decimal_engine.cpp) includes this.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "adt/adt_assert.h"
#include "adt/adt_decimal.h"

namespace adt::decimal_wide {

using U128 = unsigned __int128;

constexpr int kSmallMaxDigits = 38;

constexpr std::array<U128, kSmallMaxDigits + 1> makeWidePowers() {
    std::array<U128, kSmallMaxDigits + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kSmallMaxDigits; ++i) p[i] = p[i - 1] * 10;
    return p;
}
// 10^k for k = 0..38 (10^38 < 2^128).
constexpr std::array<U128, kSmallMaxDigits + 1> kWidePow10 = makeWidePowers();
// The largest power of ten below 2^64.
constexpr int kNarrowMaxPower = 19;

// A coefficient; the engine's Big holds what does not fit.
struct Small {
    U128 v = 0;

    bool zero() const { return v == 0; }
    void clear() { v = 0; }
};

// v / d and its remainder for a 64-bit d: at most two hardware divisions,
// where the compiler would call its generic 128-bit routine.
[[gnu::always_inline]] inline U128 divideNarrow(U128 v, uint64_t d, uint64_t& rem) {
    uint64_t hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
    if (hi == 0) {
        rem = lo % d;
        return lo / d;
    }
    uint64_t qhi = 0, r = hi, qlo;
    if (hi >= d) {
        qhi = hi / d;
        r = hi % d;
    }
    // (r:lo) / d with r < d cannot overflow.
    asm("divq %4" : "=a"(qlo), "=d"(r) : "a"(lo), "d"(r), "rm"(d) : "cc");
    rem = r;
    return (U128(qhi) << 64) | qlo;
}

// v / 10^k and the remainder.
[[gnu::always_inline]] inline U128 dividePow10(U128 v, int64_t k, U128& rem) {
    if (k > kSmallMaxDigits) {
        rem = v;
        return 0;
    }
    if (k <= kNarrowMaxPower) {
        uint64_t r;
        U128 q = divideNarrow(v, static_cast<uint64_t>(kWidePow10[k]), r);
        rem = r;
        return q;
    }
    U128 q = v / kWidePow10[k];
    rem = v - q * kWidePow10[k];
    return q;
}

[[gnu::always_inline]] inline int digitCount(const Small& c) {
    if (c.v == 0) return 0;
    uint64_t hi = static_cast<uint64_t>(c.v >> 64), lo = static_cast<uint64_t>(c.v);
    int bits = hi ? 128 - __builtin_clzll(hi) : 64 - __builtin_clzll(lo);
    int t = (bits * 1233) >> 12;  // about bits * log10(2)
    return t + 1 - (c.v < kWidePow10[t]);
}

[[gnu::always_inline]] inline void dropDigits(Small& c, int64_t k, bool& half, bool& nonzero) {
    U128 rem;
    c.v = dividePow10(c.v, k, rem);
    half = rem >= 5 * kWidePow10[k - 1];
    nonzero = rem != 0;
}

inline void shiftRight(Small& c, int64_t k) {
    if (k <= 0) return;
    U128 rem;
    c.v = dividePow10(c.v, k, rem);
}

inline void addSmall(Small& c, uint32_t v) {
    c.v += v;
}

inline int trailingZeros(const Small& c) {
    if (c.v == 0) return 0;
    U128 v = c.v;
    int z = 0;
    for (int step : {16, 8, 4, 2, 1}) {
        uint64_t rem;
        U128 q = divideNarrow(v, static_cast<uint64_t>(kWidePow10[step]), rem);
        if (rem == 0) {
            v = q;
            z += step;
        }
    }
    // Beyond 31 zeros (the sum of the steps) they are counted one by one.
    uint64_t rem;
    while (v != 0) {
        U128 q = divideNarrow(v, 10, rem);
        if (rem != 0) break;
        v = q;
        ++z;
    }
    return z;
}

// Three units (nine digits) at a time, so that the groups are independent
// of each other rather than one long chain of multiplications or divisions.
constexpr uint64_t kGroup = 1000000000;

inline int unitCount(int digits) {
    return (digits + 2) / 3;
}

[[gnu::always_inline]] inline Small loadSmall(const DecNumber* n) {
    int units = unitCount(std::clamp(n->digits, 1, kDecimalMaxDigits));
    // Units beyond the digits carry no meaning and read as zero.
    auto u = [n, units](int i) -> uint64_t { return i < units ? n->units[i] : 0; };
    uint64_t low = u(0) + u(1) * 1000 + u(2) * 1000000 + (u(3) + u(4) * 1000 + u(5) * 1000000) * kGroup;
    if (units <= 6) return Small{low};
    uint64_t high = u(6) + u(7) * 1000 + u(8) * 1000000 + u(9) * kGroup;
    return Small{U128(high) * (kGroup * kGroup) + low};
}

// Writes the units of group index (0..3; group 3 has one unit) from g <
// 10^9: g / 10^6 as a fixed-point number with 52 fraction bits (rounded
// up), its integer part, then twice the integer part of the fraction times
// 1000. The rounding error stays below 0.23 of the last digit for every g
// (checked for all of them), so every unit is exact.
[[gnu::always_inline]] inline void splitGroup(uint64_t g, int index, uint16_t* units) {
    constexpr int kBits = 52;
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    constexpr uint64_t kScale = ((uint64_t(1) << kBits) + 999999) / 1000000;
    uint64_t f = g * kScale;
    uint64_t top = f >> kBits;
    f = (f & kMask) * 1000;
    uint64_t middle = f >> kBits;
    f = (f & kMask) * 1000;
    units[3 * index] = static_cast<uint16_t>(f >> kBits);
    if (index == 3) return;
    units[3 * index + 1] = static_cast<uint16_t>(middle);
    units[3 * index + 2] = static_cast<uint16_t>(top);
}

// c / 10^18 for c < 2^100, and c % 10^18 in low, without a division (a
// hardware one costs as much as the rest of an addition): the top 64 bits
// of c times 2^100 / 10^18 rounded down fall short of the quotient by at
// most two, which the remainder corrects.
[[gnu::always_inline]] inline uint64_t splitAt18Digits(U128 c, uint64_t& low) {
    constexpr uint64_t kTen18 = kGroup * kGroup;
    constexpr uint64_t kReciprocal = static_cast<uint64_t>((U128(1) << 100) / kTen18);
    uint64_t q = static_cast<uint64_t>((U128(static_cast<uint64_t>(c >> 36)) * kReciprocal) >> 64);
    // Below 3 * 10^18, so its low word is all of it.
    uint64_t rem = static_cast<uint64_t>(c) - q * kTen18;
    for (int step = 0; step < 2; ++step) {
        bool over = rem >= kTen18;
        q += over;
        rem -= over ? kTen18 : 0;
    }
    low = rem;
    return q;
}

// Writes the meaningful units of a coefficient of at most 30 digits
// (whole groups of three; the units beyond them carry no meaning) and
// returns its digit count, 1 for zero.
[[gnu::always_inline]] inline int storeUnits(DecNumber* res, const Small& c, int digits) {
    ADT_ASSERT(digits <= kDecimalMaxDigits);
    uint64_t low = static_cast<uint64_t>(c.v);
    if (c.v >= kGroup * kGroup) {
        uint64_t high = splitAt18Digits(c.v, low);
        splitGroup(high % kGroup, 2, res->units);
        splitGroup(high / kGroup, 3, res->units);
    }
    splitGroup(low % kGroup, 0, res->units);
    if (c.v >= kGroup) splitGroup(low / kGroup, 1, res->units);
    return digits ? digits : 1;
}

}  // namespace adt::decimal_wide
