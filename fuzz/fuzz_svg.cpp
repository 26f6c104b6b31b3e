// SVG icons from arbitrary bytes: a parse either gives an image or an
// error text, and an image renders in every state without faults.
#include <cstdint>
#include <vector>

#include "common/svg_icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Large enough for the hostile texts of the corpus (400 KB of chained
    // paint fallbacks).
    if (size > 1 << 20) return 0;
    SvgIcon icon;
    bool ok = icon.parse(adt::LongString(reinterpret_cast<const char*>(data), int(size)));
    if (ok == !icon.errorText().IsEmpty()) __builtin_trap();
    if (!ok) return 0;
    SvgParameters parameters;
    parameters.setColor(0, 0x10203000);
    parameters.setColor(2, 0x40506000);
    const SvgParameters::State states[] = {SvgParameters::Normal, SvgParameters::Hover, SvgParameters::Pushed,
                                           SvgParameters::Focused};
    parameters.state = states[size % 4];
    std::vector<uint8_t> pixels(20 * 24 * 4);
    icon.render(pixels.data(), 20, 24, 20 * 4, parameters);
    return 0;
}
