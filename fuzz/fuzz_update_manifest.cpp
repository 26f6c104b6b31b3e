// The manifest of a client package from arbitrary text.
#include <cstdint>
#include <string>

#include "core/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > core::kUpdateManifestSizeLimit) return 0;
    core::UpdateManifest manifest;
    std::string error;
    const bool ok =
        core::readUpdateManifest(std::string(reinterpret_cast<const char*>(data), size), manifest, error);
    // A refusal always says why; a manifest read has its version.
    if (!ok && error.empty()) __builtin_trap();
    if (ok && (manifest.version.major < 0 || manifest.version.revision < 0)) __builtin_trap();
    return 0;
}
