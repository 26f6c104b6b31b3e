// The box table and the drawing helpers the box sets share: grey-ramp
// frame patterns, the active-look flag and the colour shading that goes
// with it.
#pragma once

#include "gui/fltk/Fl.h"

// One box type: its drawing function and the inset of its interior,
// interior = (x + dx, y + dy, w - dw, h - dh).
struct Fl_Box_Entry {
    Fl_Box_Draw_F* f = nullptr;
    uchar dx = 0, dy = 0, dw = 0, dh = 0;
    // Set by the defaults, by a scheme's registration or by set_boxtype.
    int set = 0;
};

// 1 normally; 0 while a box of an inactive widget (or one with an
// inactive parent) is drawn.
extern int fl_draw_box_active_flag;

// The table entry of a type (all 256 exist).
Fl_Box_Entry& fl_box_entry(Fl_Boxtype t);
// The colour a box draws c in: c itself, or c averaged with the background
// grey at 0.33 in the inactive look.
Fl_Color fl_box_color(Fl_Color c);
// Makes fl_box_color(c) the current colour.
void fl_set_box_color(Fl_Color c);
// The colour of a frame-pattern letter ('A' black ... 'X' white) in the
// current look.
Fl_Color fl_frame_letter_color(char letter);

// Frame patterns: groups of four letters, edge by edge, inwards.
// Order 1: bottom, right, top, left.
void fl_frame_order1(const char* pattern, int x, int y, int w, int h);
// Order 2: top, left, bottom, right.
void fl_frame_order2(const char* pattern, int x, int y, int w, int h);

// The default table's functions.
void fl_no_box(int x, int y, int w, int h, Fl_Color c);
void fl_flat_box(int x, int y, int w, int h, Fl_Color c);
void fl_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_down_box(int x, int y, int w, int h, Fl_Color c);
void fl_up_frame(int x, int y, int w, int h, Fl_Color c);
void fl_down_frame(int x, int y, int w, int h, Fl_Color c);
void fl_thin_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_thin_down_box(int x, int y, int w, int h, Fl_Color c);
void fl_thin_up_frame(int x, int y, int w, int h, Fl_Color c);
void fl_thin_down_frame(int x, int y, int w, int h, Fl_Color c);
void fl_engraved_box(int x, int y, int w, int h, Fl_Color c);
void fl_embossed_box(int x, int y, int w, int h, Fl_Color c);
void fl_engraved_frame(int x, int y, int w, int h, Fl_Color c);
void fl_embossed_frame(int x, int y, int w, int h, Fl_Color c);
void fl_border_box(int x, int y, int w, int h, Fl_Color c);
void fl_border_frame(int x, int y, int w, int h, Fl_Color c);

// The scheme sets: each registers its types (keeping earlier registrations)
// and returns its first type.
int fl_orvo_theme_boxes();
int fl_gleam_boxes();
