// The stored favourites read from arbitrary bytes: a stream either raises
// the tagged reader's error and leaves the two built-in lines, or gives
// lines of the kept shape; what is written back reads again into the same
// lines once the first pass has settled the captions.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "adt/adt_exception.h"
#include "syswin/smart_tree_lines.h"

namespace {

bool sameBytes(const adt::MemoryBuffer& a, const adt::MemoryBuffer& b) {
    return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), a.Size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gui::SmartTreeLines lines;
    try {
        lines.read(data, size);
    } catch (const adt::Exception&) {
        if (lines.count() != 2 || !lines.wellFormed()) std::abort();
        return 0;
    }
    if (!lines.wellFormed()) std::abort();
    // Every node takes an item of at least 2 bytes.
    if (size_t(lines.count()) > size + 2) std::abort();

    adt::MemoryBuffer first, second, third;
    lines.write(first);
    gui::SmartTreeLines again;
    again.read(first.Data(), first.Size());
    if (!again.wellFormed() || again.count() != lines.count()) std::abort();
    again.write(second);
    gui::SmartTreeLines settled;
    settled.read(second.Data(), second.Size());
    settled.write(third);
    if (!sameBytes(second, third)) std::abort();

    // The editing operations keep the shape on whatever was read.
    int32_t moved = -1;
    const int32_t last = settled.count() - 1;
    settled.cutPasteNodes(last, 1, moved, true);
    settled.cutPasteFoldes(last, 2);
    settled.deleteLine(settled.count() - 1);
    if (!settled.wellFormed()) std::abort();
    return 0;
}
