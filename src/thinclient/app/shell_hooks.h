// What the program needs of subsystems that install themselves later: the
// request inspector's list, the URL protocol registration, the GUI-test
// tick, the theme settings file and the unit-test runner. A missing hook
// means the feature is not in this build.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace app {

// The installed hooks of later subsystems; each may stay null.
struct ShellHooks {
    // Adds an event item (pseudo request code, node id, text) to the
    // request inspector's list.
    static inline void (*inspectorEvent)(int32_t code, double nodeId, const adt::LongString& text) = nullptr;
    // Registers the "orvo://" protocol for this program; the exit code.
    static inline int (*registerUrlProtocol)(bool forced) = nullptr;
    // The GUI-test framework's tick (a toolkit timeout callback).
    static inline void (*guiTestTick)(void* data) = nullptr;
    // Loads the theme settings file of the program folder.
    static inline void (*loadThemeSettings)(const adt::LongString& path) = nullptr;
    // Runs the unit tests with the argument vector; the result.
    static inline int (*runUnitTests)(int argc, char** argv) = nullptr;
};

}  // namespace app
