// The client update block of the login answer from arbitrary bytes.
#include <cstdint>
#include <exception>

#include "core/client_update_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::ClientUpdateInfo info;
    try {
        info.read(data, uint32_t(size));
    } catch (const std::exception&) {
        // A damaged block keeps nothing.
        if (info.present || info.versions.count() != 0 || !info.parsed) __builtin_trap();
        return 0;
    }
    if (!info.parsed) __builtin_trap();
    if (info.version.build != info.buildNumber) __builtin_trap();
    return 0;
}
