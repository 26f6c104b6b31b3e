// How this run of the program was started, as far as the widget library
// cares: the shell fills the record from the command line and the launch
// configuration before the first window opens, and counts its main-loop
// frames in it. UI thread only.
#pragma once

#include <cstdint>

namespace gui {

// The shell's switches and counters that widgets read.
struct RunState {
    // "mobile": windows are fitted into the work area, the Back key closes
    // windows and tabs, edit fields want the on-screen keyboard.
    bool mobile = false;
    // "batch": every modal dialog and popup is cancelled (result 2) as soon
    // as it is the top of the modal stack.
    bool batch = false;
    // Main-loop iterations so far; menus compare it to tell a mouse move in
    // the frame of a keyboard move.
    uint32_t frameNumber = 0;

    // Lines one wheel notch scrolls (1 at start); the launch configuration
    // sets it, and a count below 1 is a programming error.
    int lineCountScrolledByMouseWheel() const { return _wheelLines; }
    void setLineCountScrolledByMouseWheel(int count);

private:
    int _wheelLines = 1;
};

// The process's one record.
RunState& runState();

}  // namespace gui
