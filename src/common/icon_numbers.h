// Decimal number text read the way the C library reads it, without the
// process locale: shared by the icon description and SVG parsers.
#pragma once

#include <algorithm>
#include <charconv>
#include <limits>

namespace icon_numbers {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An infinity for a value too large, zero for one too small, by the
// decimal position of the first significant digit plus the exponent.
inline double outOfRange(const char* p, const char* end) {
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    long magnitude = 0;
    bool significant = false, fraction = false;
    long leadingZeros = 0;
    for (; p < end; ++p) {
        if (*p == '.') {
            fraction = true;
        } else if (isDigit(*p)) {
            if (!significant && *p == '0') {
                if (fraction) ++leadingZeros;
                continue;
            }
            if (!significant) {
                significant = true;
                magnitude = fraction ? -leadingZeros : 0;
            }
            if (!fraction) ++magnitude;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        for (; p < end && isDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), 100000L);
        if (negativeExponent) exponent = -exponent;
    }
    double v = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
}

// The longest leading part of [p, end) that reads as a decimal number; 0
// when there is none. end_out (when given) receives where it stopped.
inline double readDecimal(const char* p, const char* end, const char** stop = nullptr) {
    const char* q = p;
    if (q < end && *q == '+') {
        ++q;
        if (q < end && (*q == '+' || *q == '-')) {
            if (stop) *stop = p;
            return 0;
        }
    }
    double v = 0;
    auto r = std::from_chars(q, end, v, std::chars_format::general);
    if (stop) *stop = r.ec == std::errc::invalid_argument ? p : r.ptr;
    if (r.ec == std::errc()) return v;
    if (r.ec == std::errc::result_out_of_range) return outOfRange(q, r.ptr);
    return 0;
}

}  // namespace icon_numbers
