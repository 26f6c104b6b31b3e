// The toolkit's push, toggle and radio button.
#pragma once

#include "gui/fltk/Fl_Widget.h"

// Button types (the widget's type byte).
const uchar FL_NORMAL_BUTTON = 0;
const uchar FL_TOGGLE_BUTTON = 1;
const uchar FL_HIDDEN_BUTTON = 3;
const uchar FL_RADIO_BUTTON = 102;

// A button that is down while pressed (normal), keeps its state (toggle) or
// turns its radio siblings off (radio); the space bar and its shortcut
// trigger it from the keyboard.
class Fl_Button : public Fl_Widget {
public:
    Fl_Button(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Button() override;

    int value() const { return value_; }
    // Sets the state without a callback; 1 when it changed.
    int value(int v);
    int set() { return value(1); }
    int clear() { return value(0); }
    // Turns this radio button on and every radio sibling off.
    void setonly();

    int shortcut() const { return shortcut_; }
    void shortcut(int s) { shortcut_ = s; }
    Fl_Boxtype down_box() const { return Fl_Boxtype(down_box_); }
    void down_box(Fl_Boxtype b) { down_box_ = uchar(b); }

    void draw() override;
    int handle(int event) override;

    // The down form of a box type: b | 1 above 1, 0 and 1 unchanged.
    static Fl_Boxtype down_form(Fl_Boxtype b) { return b > 1 ? Fl_Boxtype(b | 1) : b; }

protected:
    // Takes the focus when the "VisibleFocus" option is on and the button
    // accepts a focus event.
    void take_visible_focus();
    // The Space key or a shortcut: radio on, toggle flipped, or a push
    // shown for 0.15 s.
    int keyboard_trigger();

    int shortcut_ = 0;
    // The drawn state, and the state before the current press.
    uchar value_ = 0;
    uchar oldval = 0;
    // Box type while down; 0 derives it from the box type.
    uchar down_box_ = 0;
};
