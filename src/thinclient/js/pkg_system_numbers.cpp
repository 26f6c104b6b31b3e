// Rounding and tolerant comparison of numbers for scripts.
#include <cmath>

#include "core/value_format.h"
#include "js/duktape/duk_args.h"
#include "js/pkg_system_functions.h"

namespace {

// The value of a rounding function: NaN for a missing or undefined value,
// 0 for null, else the number the value converts to.
double roundingValue(duk_context* ctx) {
    if (duk_get_top(ctx) == 0 || duk_is_undefined(ctx, 0)) return NAN;
    if (duk_is_null(ctx, 0)) return 0;
    return dukArgToDoubleOr(ctx, 0, 0);
}

// The rounding unit's exponent, cut toward zero.
double roundingDigit(duk_context* ctx) {
    return std::trunc(dukArgToDoubleOr(ctx, 1, 0));
}

// An operand of the comparisons: a number as it is; anything else NaN; a
// missing one 0.
double comparisonOperand(duk_context* ctx, duk_idx_t index) {
    if (index >= duk_get_top(ctx)) return 0;
    return duk_is_number(ctx, index) ? duk_get_number(ctx, index) : NAN;
}

// One of the first count arguments is a number that is NaN.
bool hasNaNArgument(duk_context* ctx, duk_idx_t count) {
    const duk_idx_t top = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count && i < top; ++i)
        if (duk_is_number(ctx, i) && std::isnan(duk_get_number(ctx, i))) return true;
    return false;
}

}  // namespace

// Halves to the even neighbour: with an even integer part the scaled value
// is lowered a little before it is rounded half away from zero.
duk_ret_t systemRoundTo(duk_context* ctx) {
    const double value = roundingValue(ctx);
    if (!std::isfinite(value)) {
        duk_push_number(ctx, value);
        return 1;
    }
    const double factor = std::pow(10.0, -roundingDigit(ctx));
    double scaled = std::fabs(value) * factor;
    if (std::fmod(std::trunc(scaled), 2.0) == 0) scaled -= 0.00001;
    const double rounded = std::round(scaled) / factor;
    duk_push_number(ctx, value < 0 ? -rounded : rounded);
    return 1;
}

// Halves away from zero, a fraction of 0.4999999 already counting as one.
duk_ret_t systemSimpleRoundTo(duk_context* ctx) {
    const double value = roundingValue(ctx);
    if (!std::isfinite(value)) {
        duk_push_number(ctx, value);
        return 1;
    }
    const double digit = roundingDigit(ctx);
    // Beyond these the factor is 0 or infinite either way.
    const double clamped = std::isnan(digit) ? 0 : digit < -400 ? -400 : digit > 400 ? 400 : digit;
    duk_push_number(ctx, std::isnan(digit) ? NAN : core::roundTo(value, -static_cast<int>(clamped)));
    return 1;
}

duk_ret_t systemInt(duk_context* ctx) {
    duk_push_number(ctx, std::trunc(dukArgToDoubleOr(ctx, 0, 0)));
    return 1;
}

duk_ret_t systemIsNumberEquals(duk_context* ctx) {
    if (duk_get_top(ctx) == 0 || hasNaNArgument(ctx, 3)) {
        duk_push_false(ctx);
        return 1;
    }
    const double a = comparisonOperand(ctx, 0);
    const double b = comparisonOperand(ctx, 1);
    const double tolerance = comparisonOperand(ctx, 2);
    duk_push_boolean(ctx, std::fabs(b - a) <= tolerance);
    return 1;
}

duk_ret_t systemIsNumberZero(duk_context* ctx) {
    if (duk_get_top(ctx) == 0 || hasNaNArgument(ctx, 2)) {
        duk_push_false(ctx);
        return 1;
    }
    duk_push_boolean(ctx, std::fabs(comparisonOperand(ctx, 0)) <= comparisonOperand(ctx, 1));
    return 1;
}

duk_ret_t systemCompareNumbers(duk_context* ctx) {
    if (duk_get_top(ctx) == 0 || hasNaNArgument(ctx, 3)) {
        duk_push_int(ctx, 0);
        return 1;
    }
    const double a = comparisonOperand(ctx, 0);
    const double b = comparisonOperand(ctx, 1);
    const double tolerance = comparisonOperand(ctx, 2);
    duk_push_int(ctx, std::fabs(b - a) <= tolerance ? 0 : a > b ? 1 : -1);
    return 1;
}
