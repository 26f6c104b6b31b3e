// Value format descriptions from arbitrary bytes: the first byte picks a
// type code (every code the loader knows, and a few it does not), the
// second a field type, the third how many of the following bytes are the
// description; the rest is a typed text. A damaged description may only
// end in the library's exceptions; a format that loads is then asked to
// show values and to read the text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "adt/adt_exception.h"
#include "core/value_format.h"

namespace {

const int32_t kTypes[] = {
    0,   301, 302, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 451, 452, 453, 454, 455,
    456, 457, 458, 459, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 601, 602, 650, 651, 652, 701, 1001,
    1002, 430, 460, 999, -1,
};

const double kValues[] = {
    0, 0.5, -1.25, 45292.25, 1234567.891, -0.001, 0.1 + 0.2, 1e15, -1.5e20, 2.5e300, -1e-300, 5e-324,
    2958465.999, -693594.5, 3e9, NAN, INFINITY, -INFINITY,
};

// The program's own refusals; anything else escapes and fails the run.
template <class Call>
void refusalsOnly(Call call) {
    try {
        call();
    } catch (const adt::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const int8_t valueKind = static_cast<int8_t>(data[1] % 16) - 1;
    const uint8_t* description = data + 3;
    const uint32_t length = std::min<uint32_t>(data[2], static_cast<uint32_t>(size - 3));
    const uint8_t* typed = description + length;
    const int typedLength = static_cast<int>(size - 3 - length);
    adt::SharedPtr<core::BaseFormat> format;
    refusalsOnly([&] { format = core::BaseFormat::load(type, description, length, valueKind); });
    if (!format) return 0;
    for (double v : kValues) {
        refusalsOnly([&] { format->formatNumber(v); });
        refusalsOnly([&] { format->increment(v, static_cast<int>(length % 8)); });
        refusalsOnly([&] { format->decrement(v, 3); });
    }
    const adt::LongString text(reinterpret_cast<const char*>(typed), typedLength);
    refusalsOnly([&] {
        core::FormatValue value;
        value.realValue = 45292.75;
        format->parse(text, value);
    });
    refusalsOnly([&] {
        adt::LongString edited = text;
        format->normalize(edited);
    });
    refusalsOnly([&] { format->formatText(text); });
    return 0;
}
