// The component items of a form's settings from arbitrary bytes.
#include <cstdint>
#include <exception>

#include "core/node_configurations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::ComponentConfigurations form(nullptr, core::ConfigurationFormNodes);
    adt::MemoryBuffer bytes;
    bytes.Assign(data, uint32_t(size));
    try {
        form.loadFromBuffer(11, bytes);
    } catch (const std::exception&) {
        // Nothing is added from a damaged blob.
        if (form.Count() != 0) __builtin_trap();
        return 0;
    }
    // The items written read back as the same set.
    adt::MemoryBuffer written;
    {
        adt::TaggedBufferWriter writer(written);
        form.store(writer);
    }
    core::ComponentConfigurations copy(nullptr, core::ConfigurationFormNodes);
    try {
        copy.loadFromBuffer(11, written);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    if (copy.Count() != form.Count()) __builtin_trap();
    return 0;
}
