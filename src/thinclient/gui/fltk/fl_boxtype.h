// The box table and the drawing helpers the box sets share: grey-ramp
// frame patterns, the active-look flag and the colour shading that goes
// with it.
#pragma once

#include "gui/fltk/Fl.h"

class Fl_Image;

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

// Arc and sector between two angles in degrees, counter-clockwise; the
// driver's own arc and pie take a start angle and a sweep.
void fl_arc_between(int x, int y, int w, int h, double from, double to);
void fl_pie_between(int x, int y, int w, int h, double from, double to);

// Parts of a round outline: the upper-left and lower-right halves of the
// edge, the closed edge, and the filled shape.
enum Fl_Round_Part { FL_ROUND_UPPER_LEFT = 0, FL_ROUND_LOWER_RIGHT = 1, FL_ROUND_OUTLINE = 2, FL_ROUND_FILL = 3 };
// Draws one part of the round shape inside the rectangle shrunk by inset
// (less when the rectangle is too small) in the current colour; a shape
// one pixel wide or less draws nothing.
void fl_draw_round_part(Fl_Round_Part which, int x, int y, int w, int h, int inset);

// The round boxes of types 22 and 23.
void fl_round_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_round_down_box(int x, int y, int w, int h, Fl_Color c);

// The scheme sets: each registers its types (keeping earlier registrations)
// and returns its first type.
int fl_orvo_theme_boxes();
int fl_gleam_boxes();
// "plastic" (34-41, and 30-33) returns 34; "gtk+" (42-51, and 30-33)
// returns 42.
int fl_define_FL_PLASTIC_UP_BOX();
int fl_define_FL_GTK_UP_BOX();

// The colour of a plastic shade letter over the box colour c: the ramp
// entry averaged with c.
Fl_Color fl_plastic_shade_color(char letter, Fl_Color c);

// The plastic look's background tile, made from its pattern lines (XPM
// form) by the image library; until that library installs the hooks the
// plastic look has no tile.
struct Fl_Plastic_Tile_Hooks {
    Fl_Image* (*make)(const char* const* xpm) = nullptr;
    void (*release)(Fl_Image* image) = nullptr;
};
extern Fl_Plastic_Tile_Hooks fl_plastic_tile_hooks;
// The tile's pattern lines, their colour lines following the current
// background colour.
const char* const* fl_plastic_tile_pattern();
