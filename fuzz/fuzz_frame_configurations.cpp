// A frame's node settings from arbitrary bytes.
#include <cstdint>
#include <exception>

#include "core/node_configurations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::FrameConfigurations frames;
    auto* kept = new core::NodeConfItem;
    kept->nodeId = -1;
    frames.Add(kept);
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        frames.load(reader);
    } catch (const std::exception&) {
        // A damaged stream leaves the items as they were.
        if (frames.Count() != 1 || !frames.FindKey(-1.0)) __builtin_trap();
        return 0;
    }
    adt::MemoryBuffer written;
    {
        adt::TaggedBufferWriter writer(written);
        frames.store(writer);
    }
    core::FrameConfigurations copy;
    try {
        adt::TaggedBufferReader reader(written);
        copy.load(reader);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    if (copy.Count() != frames.Count()) __builtin_trap();
    return 0;
}
