#include "core/format_digits.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "adt/adt_assert.h"

namespace core {

void fixedDigits(double value, int decimals, Digits& out) {
    ADT_ASSERT(decimals >= 0 && decimals <= kMaxFixedDecimals);
    out.negative = std::signbit(value);
    double a = std::fabs(value);
    char* buf = out.text;
    // The exact decimal value of the double, rounded half to even as
    // printf's "%.*f" does.
    auto r = std::to_chars(buf, buf + kDigitsCapacity, a, std::chars_format::fixed, decimals);
    ADT_ASSERT(r.ec == std::errc());
    int n = static_cast<int>(r.ptr - buf);
    int i = 0;
    while (i < n && buf[i] >= '0' && buf[i] <= '9') ++i;
    int position = i;
    if (i < n) {
        ++i;  // the point
        if (position == 1 && buf[0] == '0' && a != 0.0) {
            // No leading zeros: they move into the decimal position.
            --position;
            while (i < n && buf[i] == '0') {
                --position;
                ++i;
            }
        }
        int keep = position > 0 ? position : 0;
        std::memmove(buf + keep, buf + i, static_cast<size_t>(n - i));
        n = keep + (n - i);
    }
    out.length = n;
    out.decimalPosition = position;
}

void significantDigits(double value, int count, Digits& out) {
    ADT_ASSERT(count >= 1 && count <= 17);
    int exponent = 0;
    if (value != 0.0) {
        double d = std::fabs(value);
        double f = 1.0;
        // Subnormal numbers first become normal, or f would overflow.
        if (d < 1.0e-307) {
            value /= 1.0e-307;
            d = std::fabs(value);
            exponent -= 307;
        }
        if (d < 1.0) {
            do {
                f *= 10.0;
                --exponent;
            } while (d * f < 1.0);
            value *= f;
        } else if (d >= 10.0) {
            do {
                f *= 10.0;
                ++exponent;
            } while (d >= f * 10.0);
            value /= f;
        }
    }
    fixedDigits(value, count - 1, out);
    out.decimalPosition += exponent;
}

}  // namespace core
