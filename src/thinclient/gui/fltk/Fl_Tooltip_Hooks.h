// What event dispatch tells the tooltips. The tooltips install the hooks
// the first time a widget gets a tooltip text; until then every hook is null
// and dispatch skips it.
#pragma once

class Fl_Widget;

// The tooltips' entry points as event dispatch sees them.
struct Fl_Tooltip_Hooks {
    // The pointer now rests on w (null: on nothing that matters).
    static inline void (*enter)(Fl_Widget* w) = nullptr;
    // A tip is to go: w is being hidden or destroyed, or null when a press or
    // a key hides whatever is shown.
    static inline void (*exit)(Fl_Widget* w) = nullptr;
    // Whether w is the widget the tooltips are armed for.
    static inline bool (*is_current)(Fl_Widget* w) = nullptr;
    // A press on w: the shown tip goes, and w becomes the tooltips' widget
    // when it or an ancestor has a tooltip.
    static inline void (*current)(Fl_Widget* w) = nullptr;

    static void call_enter(Fl_Widget* w) {
        if (enter) enter(w);
    }
    static void call_exit(Fl_Widget* w) {
        if (exit) exit(w);
    }
};
