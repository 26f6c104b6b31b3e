// Toolkit-wide types and constants: colours, alignment bits, fonts.
#pragma once

#include <cstdint>

typedef unsigned char uchar;

// A value below 256 is an index into the colour map; any other value is
// 0xRRGGBB00 (the low byte is not used).
typedef unsigned int Fl_Color;
typedef int Fl_Font;
typedef int Fl_Fontsize;
typedef unsigned Fl_Align;

const Fl_Color FL_FOREGROUND_COLOR = 0;
const Fl_Color FL_BACKGROUND2_COLOR = 7;
const Fl_Color FL_INACTIVE_COLOR = 8;
const Fl_Color FL_SELECTION_COLOR = 15;
const Fl_Color FL_GRAY0 = 32;
const Fl_Color FL_DARK3 = 39;
const Fl_Color FL_DARK2 = 45;
const Fl_Color FL_DARK1 = 47;
const Fl_Color FL_BACKGROUND_COLOR = 49;
const Fl_Color FL_LIGHT1 = 50;
const Fl_Color FL_LIGHT2 = 52;
const Fl_Color FL_LIGHT3 = 54;
const Fl_Color FL_BLACK = 56;
const Fl_Color FL_RED = 88;
const Fl_Color FL_GREEN = 63;
const Fl_Color FL_YELLOW = 95;
const Fl_Color FL_BLUE = 216;
const Fl_Color FL_MAGENTA = 248;
const Fl_Color FL_CYAN = 223;
const Fl_Color FL_DARK_RED = 72;
const Fl_Color FL_DARK_GREEN = 60;
const Fl_Color FL_DARK_YELLOW = 76;
const Fl_Color FL_DARK_BLUE = 136;
const Fl_Color FL_DARK_MAGENTA = 152;
const Fl_Color FL_DARK_CYAN = 140;
const Fl_Color FL_WHITE = 255;

inline Fl_Color fl_rgb_color(uchar r, uchar g, uchar b) {
    if (!r && !g && !b) return FL_BLACK;
    return (Fl_Color(r) << 24) | (Fl_Color(g) << 16) | (Fl_Color(b) << 8);
}

// Alignment bits: none of top/bottom centres vertically, none of
// left/right horizontally.
const Fl_Align FL_ALIGN_CENTER = 0;
const Fl_Align FL_ALIGN_TOP = 1;
const Fl_Align FL_ALIGN_BOTTOM = 2;
const Fl_Align FL_ALIGN_LEFT = 4;
const Fl_Align FL_ALIGN_RIGHT = 8;
const Fl_Align FL_ALIGN_INSIDE = 16;
const Fl_Align FL_ALIGN_CLIP = 64;
const Fl_Align FL_ALIGN_WRAP = 128;

const Fl_Font FL_HELVETICA = 0;
const Fl_Fontsize FL_NORMAL_SIZE = 14;
