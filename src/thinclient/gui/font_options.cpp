#include "gui/font_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/core_strings.h"

namespace {

enum class Kind { Integer, Number, Boolean };

// One configuration key of an option. Bounds are inclusive; an integer
// option with no upper bound has max INT32_MAX.
struct OptionKey {
    const char* key;
    FontOptionBit bit;
    Kind kind;
    double min;
    double max;
    int32_t FontRenderOptions::*integer;
    double FontRenderOptions::*number;
    bool FontRenderOptions::*boolean;
};

constexpr double kAny = 1e308;

#define INT_OPTION(key, bit, field, lo, hi) {key, bit, Kind::Integer, lo, hi, &FontRenderOptions::field, nullptr, nullptr}
#define NUM_OPTION(key, bit, field, lo, hi) {key, bit, Kind::Number, lo, hi, nullptr, &FontRenderOptions::field, nullptr}
#define BOOL_OPTION(key, bit, field) {key, bit, Kind::Boolean, 0, 1, nullptr, nullptr, &FontRenderOptions::field}

// "normalWeight", "boldWeight" and "weight" all set the one weight field.
const OptionKey kOptionKeys[] = {
    INT_OPTION("dpi", OptionDpi, dpi, 72, double(INT32_MAX)),
    NUM_OPTION("glyphVertScale", OptionGlyphVertScale, glyphVertScale, 0.25, 2),
    NUM_OPTION("glyphHorzScale", OptionGlyphHorzScale, glyphHorzScale, 0.25, 2),
    NUM_OPTION("gamma", OptionGamma, gamma, 0.25, 2.5),
    NUM_OPTION("normalWeight", OptionWeight, weight, -1, 1),
    NUM_OPTION("boldWeight", OptionWeight, weight, -1, 1),
    NUM_OPTION("weight", OptionWeight, weight, -1, 1),
    NUM_OPTION("skewing", OptionSkewing, skewing, -1, 2),
    NUM_OPTION("textXScale", OptionTextXScale, textXScale, 0.25, 2),
    BOOL_OPTION("autoKerning", OptionAutoKerning, autoKerning),
    NUM_OPTION("textYScale", OptionTextYScale, textYScale, 0.25, 2),
    NUM_OPTION("extraInterval", OptionExtraInterval, extraInterval, -kAny, kAny),
    INT_OPTION("hinting", OptionHinting, hinting, 0, 2),
    BOOL_OPTION("outline", OptionOutline, outline),
    NUM_OPTION("leadingA", OptionLeadingA, leadingA, -kAny, kAny),
    NUM_OPTION("leadingM", OptionLeadingM, leadingM, -kAny, kAny),
};

#undef INT_OPTION
#undef NUM_OPTION
#undef BOOL_OPTION

// Base 10, leading digits only; text that is not a number is 0.
int64_t fontOptionInteger(const adt::LongString& value) {
    errno = 0;
    long long v = std::strtoll(value.c_str(), nullptr, 10);
    return v;
}

// Floating point in the "C" locale; text that is not a number is 0.
double numberValue(const adt::LongString& value) {
    return core::strtodC(value.c_str(), nullptr);
}

}  // namespace

bool FontOptionSet::readKey(const adt::LongString& key, const adt::LongString& value) {
    for (const OptionKey& k : kOptionKeys) {
        if (!(key == k.key)) continue;
        switch (k.kind) {
        case Kind::Integer: {
            const int64_t v = fontOptionInteger(value);
            if (double(v) >= k.min && double(v) <= k.max) {
                options.*k.integer = int32_t(v);
                setBits |= k.bit;
            } else if (k.bit == OptionHinting) {
                setBits &= ~uint32_t(OptionHinting);
            }
            break;
        }
        case Kind::Number: {
            const double v = numberValue(value);
            if (v >= k.min && v <= k.max) {
                options.*k.number = v;
                setBits |= k.bit;
            }
            break;
        }
        case Kind::Boolean: {
            double v = 0;
            core::parseBool(value, v);
            options.*k.boolean = v != 0;
            setBits |= k.bit;
            break;
        }
        }
        return true;
    }
    return false;
}

void FontOptionSet::applyTo(FontRenderOptions& target) const {
    for (const OptionKey& k : kOptionKeys) {
        if (!(setBits & k.bit)) continue;
        if (k.integer) target.*k.integer = options.*k.integer;
        if (k.number) target.*k.number = options.*k.number;
        if (k.boolean) target.*k.boolean = options.*k.boolean;
    }
}
