// The label-type table: how each of the 16 label types draws a label.
#pragma once

#include "gui/fltk/Enumerations.h"

struct Fl_Label;

typedef void(Fl_Label_Draw_F)(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align);

const int FL_LABELTYPE_COUNT = 16;

// The text of the label in its font, size and colour, laid out in the box;
// inside labels that are wholly clipped away are skipped. The image is not
// drawn.
void fl_normal_label(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align);
// The size of the label's text in its font and size.
void fl_normal_measure(const Fl_Label* label, int& w, int& h);
// The drawer of a label type: types 0, 2, 3 and 4 draw normal labels, the
// others nothing until set; null for types out of the table.
Fl_Label_Draw_F* fl_labeltype_drawer(Fl_Labeltype type);
// Replaces the drawer of a label type of the table.
void fl_set_labeltype(Fl_Labeltype type, Fl_Label_Draw_F* drawer);
