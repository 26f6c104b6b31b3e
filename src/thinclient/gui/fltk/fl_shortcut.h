// Keyboard shortcuts: the printable name of a shortcut and the modifier
// names it is built from. Matching lives in Fl::test_shortcut and
// Fl_Widget::test_shortcut.
#pragma once

// A key code in the low 16 bits plus modifier bits (FL_SHIFT, FL_CTRL,
// FL_ALT, FL_META; FL_CAPS_LOCK is ignored by matching).
typedef unsigned int Fl_Shortcut;

// Modifier names of shortcut labels, in the order they are written. A name
// ending in '\\' is written without it and without the '+' that otherwise
// follows; a name ending in '+' gets no second one.
inline const char* fl_local_ctrl = "Ctrl";
inline const char* fl_local_alt = "Alt";
inline const char* fl_local_shift = "Shift";
inline const char* fl_local_meta = "Meta";

// "Ctrl+Shift+F5" and the like; "" for 0. The text lives in one shared
// buffer (or is a constant) and stays valid until the next call.
const char* fl_shortcut_label(unsigned int shortcut);
