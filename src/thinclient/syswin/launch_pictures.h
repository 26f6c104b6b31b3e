// The pictures the start screen's windows show, as fresh PNG copies.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"

namespace gui {

enum class LaunchPicture : int32_t {
    Logo = 0,              // login window, connection editor
    Connecting = 1,        // connection state window
    Warning = 2,           // connection state window after a failure
    DeleteConnection = 3,  // connection delete question
    Notice = 4,            // client update question
    Update = 5,            // client update progress
};

// A copy of the picture's PNG; any other value gives an empty buffer.
adt::MemoryBuffer launchPicture(LaunchPicture picture);
// The picture of a tile whose connection has no icon of its own.
adt::MemoryBuffer defaultLaunchItemIcon();
// The add tile's plus sign.
adt::MemoryBuffer addLaunchItemIcon();

}  // namespace gui
