// A passive widget: its box and its label, nothing else.
#pragma once

#include "gui/fltk/Fl_Widget.h"

// Draws its box and label; takes pointer enter and leave so that tooltips
// and the pointer tracking see it.
class Fl_Box : public Fl_Widget {
public:
    Fl_Box(int x, int y, int w, int h, const char* label = nullptr) : Fl_Widget(x, y, w, h, label) {}
    Fl_Box(Fl_Boxtype b, int x, int y, int w, int h, const char* label = nullptr) : Fl_Widget(x, y, w, h, label) {
        box(b);
    }

protected:
    void draw() override;
    int handle(int event) override;
};
