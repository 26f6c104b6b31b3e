// The draw-info record from arbitrary bytes.
#include <cstdint>
#include <exception>

#include "adt/adt_tagged.h"
#include "core/node_tasks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::NodeDrawInfo record;
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        core::readNodeDrawInfo(reader, record);
    } catch (const std::exception&) {
    }
    return 0;
}
