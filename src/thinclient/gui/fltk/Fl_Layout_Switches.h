// Two process-wide switches of the layout pass. The frame that lays out
// the windows clears relayout_all once it has run its pass; the main
// window toggles debug (Ctrl+Alt+Shift+I). UI thread only.
#pragma once

// Read by every group's layout step.
struct Fl_Layout_Switches {
    // Every group lays out as if its size had changed (layout damage 0xC).
    static inline bool relayout_all = false;
    // Groups that own a layout object draw its debug overlay.
    static inline bool debug = false;
};
