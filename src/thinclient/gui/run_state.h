// What the shell tells the widget library about the run: the command-line
// modes, the main loop's frame counter and the launch configuration's wheel
// setting. The shell fills it at start-up and per frame; widgets only read.
//
// UI thread only.
#pragma once

#include <cstdint>

namespace gui {

// The run's state as widgets see it.
struct RunState {
    // "mobile": windows fit the work area, Back closes the focused tab, edit
    // fields want the on-screen keyboard.
    bool mobile = false;
    // "batch": every dialog and popup ends with 2 once it is the top of the
    // modal stack.
    bool batch = false;
    // Counted up by the main loop once per frame.
    uint32_t frameCounter = 0;
    // Lines one mouse-wheel notch scrolls (lineCountScrolledByMouseWheel),
    // at least 1.
    int32_t wheelLines = 1;
};

inline RunState& runState() {
    static RunState state;
    return state;
}

}  // namespace gui
