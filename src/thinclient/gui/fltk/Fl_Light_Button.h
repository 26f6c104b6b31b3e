// Buttons with an indicator beside the label: the light, the check box and
// the round (radio) indicator.
#pragma once

#include "gui/fltk/Fl_Button.h"

// A toggle button whose indicator, chosen by its down box, shows the state:
// a light (down box 0), a check mark (2, 3, 34, 35), a radio dot (22, 23),
// or the down box itself.
class Fl_Light_Button : public Fl_Button {
public:
    Fl_Light_Button(int x, int y, int w, int h, const char* label = nullptr);

    void draw() override;
    int handle(int event) override;
};

// A check box with its label on the right.
class Fl_Check_Button : public Fl_Light_Button {
public:
    Fl_Check_Button(int x, int y, int w, int h, const char* label = nullptr);
};

// A round indicator; installs the round boxes when the table has none.
class Fl_Round_Button : public Fl_Light_Button {
public:
    Fl_Round_Button(int x, int y, int w, int h, const char* label = nullptr);
};

// A round button in a radio group.
class Fl_Radio_Round_Button : public Fl_Round_Button {
public:
    Fl_Radio_Round_Button(int x, int y, int w, int h, const char* label = nullptr);
};
