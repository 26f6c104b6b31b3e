// Shared steps of the two label layout families.
#pragma once

#include "gui/fltk/Enumerations.h"

// Where the marked character of the last expansion is (shortcut mode 1),
// or null.
extern const char* fl_underline_pos;

// True at the end of the text or at a symbol marker ('@' and another
// character than '@').
bool fl_label_at_end(const char* p);
// Lays the lines of text out in the box and draws them; widest receives
// the widest line's width.
void fl_layout_lines(const char* text, int x, int y, int w, int h, Fl_Align align, bool symbols, double* widest);
