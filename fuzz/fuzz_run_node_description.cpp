// Run-node descriptions from arbitrary bytes: the target, the bindings and
// the switches of a stored launch. Damaged input may only end in the
// library's exceptions.
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "tools/launch_options.h"
#include "tools/run_node_launcher_task.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    LaunchOptions options;
    double targetId = 0;
    try {
        adt::TaggedBufferReader reader(data, static_cast<uint32_t>(size));
        tools::readRunNodeDescription(reader, options, targetId);
    } catch (const adt::Exception&) {
    }
    return 0;
}
