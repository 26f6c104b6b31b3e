// Icon descriptions and binary HVIF icons from arbitrary bytes: parsing
// either succeeds or reports an error position inside the text, and
// whatever was parsed renders without faults.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/icon_renderer.h"
#include "common/icon_writer.h"

namespace {

void render(QumoRenderer& r) {
    std::vector<uint8_t> pixels(24 * 24 * 4);
    r.render(pixels.data(), 24, 24 * 4);
    r.render(pixels.data(), 24, -24 * 4);  // bottom-up rows in the same memory
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    QumoRenderer r;
    if (!r.parse(adt::StringView(text, int(size)))) {
        if (r.errorOffset() < 0 || size_t(r.errorOffset()) > size || r.errorText().IsEmpty()) abort();
    }
    render(r);

    adt::MemoryBuffer binary;
    if (size) binary.Assign(data, uint32_t(size));
    adt::LongString converted("unchanged");
    if (hvifToQumo(binary, converted)) {
        QumoRenderer fromBinary;
        fromBinary.parse(converted);
        render(fromBinary);
    } else if (converted != "unchanged") {
        abort();
    }
    return 0;
}
