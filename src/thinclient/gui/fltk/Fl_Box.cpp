#include "gui/fltk/Fl_Box.h"

void Fl_Box::draw() {
    draw_box();
    draw_label();
}

int Fl_Box::handle(int event) {
    return event == FL_ENTER || event == FL_LEAVE;
}
