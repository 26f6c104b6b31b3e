// The user interface settings reply from arbitrary bytes.
#include <cstdint>
#include <exception>

#include "adt/adt_tagged.h"
#include "core/user_ui_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::UserUiSettings settings;
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        core::readUserUiSettings(reader, settings);
    } catch (const std::exception&) {
    }
    // Whatever was read, the level is one the program knows.
    if (settings.accessLevel != 0 && settings.accessLevel != 1) __builtin_trap();
    return 0;
}
