// The box table with its default contents, the frame-pattern boxes of the
// default look and the table's public accessors.
#include "gui/fltk/fl_boxtype.h"

#include "gui/fltk/fl_draw.h"

int fl_draw_box_active_flag = 1;

namespace {

// Letters 'A'..'X' of the inactive look: the grey ramp squeezed towards
// the background.
const uchar kInactiveRamp[24] = {43, 43, 44, 44, 44, 45, 45, 46, 46, 46, 47, 47,
                                 48, 48, 48, 49, 49, 49, 50, 50, 51, 51, 52, 52};

struct DefaultRow {
    int first, last;
    // For each type of the range: the even and the odd types' functions.
    Fl_Box_Draw_F* even;
    Fl_Box_Draw_F* odd;
    uchar dx, dy, dw, dh;
    int set;
};

// The default table (types not listed have no function).
const DefaultRow kDefaults[] = {
    {0, 0, fl_no_box, fl_no_box, 0, 0, 0, 0, 1},
    {1, 1, fl_flat_box, fl_flat_box, 0, 0, 0, 0, 1},
    {2, 2, fl_up_box, fl_up_box, 2, 2, 4, 4, 1},
    {3, 3, fl_down_box, fl_down_box, 2, 2, 4, 4, 1},
    {4, 4, fl_up_frame, fl_up_frame, 2, 2, 4, 4, 1},
    {5, 5, fl_down_frame, fl_down_frame, 2, 2, 4, 4, 1},
    {6, 6, fl_thin_up_box, fl_thin_up_box, 1, 1, 2, 2, 1},
    {7, 7, fl_thin_down_box, fl_thin_down_box, 1, 1, 2, 2, 1},
    {8, 8, fl_thin_up_frame, fl_thin_up_frame, 1, 1, 2, 2, 1},
    {9, 9, fl_thin_down_frame, fl_thin_down_frame, 1, 1, 2, 2, 1},
    {10, 10, fl_engraved_box, fl_engraved_box, 2, 2, 4, 4, 1},
    {11, 11, fl_embossed_box, fl_embossed_box, 2, 2, 4, 4, 1},
    {12, 12, fl_engraved_frame, fl_engraved_frame, 2, 2, 4, 4, 1},
    {13, 13, fl_embossed_frame, fl_embossed_frame, 2, 2, 4, 4, 1},
    {14, 14, fl_border_box, fl_border_box, 1, 1, 2, 2, 1},
    {15, 15, fl_border_box, fl_border_box, 1, 1, 5, 5, 0},
    {16, 16, fl_border_frame, fl_border_frame, 1, 1, 2, 2, 1},
    {17, 17, fl_border_frame, fl_border_frame, 1, 1, 5, 5, 0},
    {18, 19, fl_border_box, fl_border_box, 1, 1, 2, 2, 0},
    {20, 20, fl_border_frame, fl_border_frame, 1, 1, 2, 2, 0},
    {21, 21, fl_flat_box, fl_flat_box, 0, 0, 0, 0, 0},
    {22, 23, fl_up_box, fl_down_box, 3, 3, 6, 6, 0},
    {24, 25, fl_up_box, fl_down_box, 0, 0, 0, 0, 0},
    {26, 27, fl_border_box, fl_border_box, 1, 1, 2, 2, 0},
    {28, 28, fl_border_frame, fl_border_frame, 1, 1, 2, 2, 0},
    {29, 29, fl_flat_box, fl_flat_box, 0, 0, 0, 0, 0},
    {30, 31, fl_up_box, fl_up_box, 1, 1, 2, 2, 0},
    {32, 33, fl_up_box, fl_up_box, 2, 2, 4, 4, 0},
    {34, 34, fl_up_box, fl_up_box, 4, 4, 8, 8, 0},
    {35, 35, fl_down_box, fl_down_box, 2, 2, 4, 4, 0},
    {36, 37, fl_up_frame, fl_down_frame, 2, 2, 4, 4, 0},
    {38, 43, fl_up_box, fl_down_box, 2, 2, 4, 4, 0},
    {44, 45, fl_up_frame, fl_down_frame, 2, 2, 4, 4, 0},
    {46, 47, fl_up_frame, fl_down_frame, 1, 1, 2, 2, 0},
    {48, 49, fl_up_box, fl_down_box, 1, 1, 2, 2, 0},
    {50, 53, fl_up_box, fl_down_box, 2, 2, 4, 4, 0},
    {54, 55, fl_up_frame, fl_down_frame, 2, 2, 4, 4, 0},
    {56, 59, fl_up_box, fl_down_box, 2, 2, 4, 4, 0},
    {60, 61, fl_up_box, fl_down_box, 1, 1, 2, 2, 0},
    {62, 62, fl_up_frame, fl_up_frame, 1, 1, 2, 2, 0},
    {63, 63, fl_down_frame, fl_down_frame, 1, 1, 2, 2, 0},
    {64, 64, fl_up_frame, fl_up_frame, 1, 1, 2, 2, 0},
    {65, 65, fl_down_frame, fl_down_frame, 1, 1, 2, 2, 0},
    {66, 67, fl_up_box, fl_down_box, 1, 1, 2, 2, 0},
    {68, 69, fl_up_box, fl_down_box, 2, 2, 4, 4, 0},
    {70, 71, fl_up_box, fl_down_box, 1, 1, 2, 2, 0},
    {72, 72, fl_no_box, fl_no_box, 0, 0, 18, 0, 0},
    {73, 73, fl_no_box, fl_no_box, 0, 0, 0, 18, 0},
    {74, 74, fl_no_box, fl_no_box, 0, 0, 18, 18, 0},
    // Here the odd types take the raised box.
    {75, 82, fl_down_box, fl_up_box, 3, 3, 6, 6, 0},
};

struct BoxTable {
    Fl_Box_Entry entries[256];
    BoxTable() {
        for (const DefaultRow& row : kDefaults) {
            for (int t = row.first; t <= row.last; ++t) {
                Fl_Box_Entry& e = entries[t];
                e.f = (t & 1) ? row.odd : row.even;
                e.dx = row.dx;
                e.dy = row.dy;
                e.dw = row.dw;
                e.dh = row.dh;
                e.set = row.set;
            }
        }
    }
};

BoxTable& table() {
    static BoxTable t;
    return t;
}

void inset(int& x, int& y, int& w, int& h, int d) {
    x += d;
    y += d;
    w -= 2 * d;
    h -= 2 * d;
}

void patternBox(const char* pattern, bool order2, int d, int x, int y, int w, int h, Fl_Color c) {
    order2 ? fl_frame_order2(pattern, x, y, w, h) : fl_frame_order1(pattern, x, y, w, h);
    fl_set_box_color(c);
    inset(x, y, w, h, d);
    fl_rectf(x, y, w, h);
}

}  // namespace

Fl_Box_Entry& fl_box_entry(Fl_Boxtype t) {
    return table().entries[uchar(t)];
}

Fl_Color fl_box_color(Fl_Color c) {
    return fl_draw_box_active_flag ? c : fl_inactive(c);
}

void fl_set_box_color(Fl_Color c) {
    fl_color(fl_box_color(c));
}

Fl_Color fl_frame_letter_color(char letter) {
    const int k = letter - 'A';
    if (k < 0 || k > 23) return FL_BLACK;
    return fl_draw_box_active_flag ? Fl_Color(FL_GRAY0 + k) : Fl_Color(kInactiveRamp[k]);
}

void fl_frame_order1(const char* s, int x, int y, int w, int h) {
    // Stops as soon as the box is used up: a 1-pixel-high box gets only its
    // bottom edge.
    while (w > 0 && h > 0 && s[0] && s[1] && s[2] && s[3]) {
        fl_color(fl_frame_letter_color(s[0]));
        fl_xyline(x, y + h - 1, x + w - 1);
        if (--h <= 0) break;
        fl_color(fl_frame_letter_color(s[1]));
        fl_yxline(x + w - 1, y + h - 1, y);
        if (--w <= 0) break;
        fl_color(fl_frame_letter_color(s[2]));
        fl_xyline(x, y, x + w - 1);
        ++y;
        if (--h <= 0) break;
        fl_color(fl_frame_letter_color(s[3]));
        fl_yxline(x, y + h - 1, y);
        ++x;
        if (--w <= 0) break;
        s += 4;
    }
}

void fl_frame_order2(const char* s, int x, int y, int w, int h) {
    while (w > 0 && h > 0 && s[0] && s[1] && s[2] && s[3]) {
        fl_color(fl_frame_letter_color(s[0]));
        fl_xyline(x, y, x + w - 1);
        ++y;
        if (--h <= 0) break;
        fl_color(fl_frame_letter_color(s[1]));
        fl_yxline(x, y + h - 1, y);
        ++x;
        if (--w <= 0) break;
        fl_color(fl_frame_letter_color(s[2]));
        fl_xyline(x, y + h - 1, x + w - 1);
        if (--h <= 0) break;
        fl_color(fl_frame_letter_color(s[3]));
        fl_yxline(x + w - 1, y + h - 1, y);
        if (--w <= 0) break;
        s += 4;
    }
}

void fl_no_box(int, int, int, int, Fl_Color) {}

void fl_flat_box(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(c);
    fl_rectf(x, y, w, h);
}

void fl_up_box(int x, int y, int w, int h, Fl_Color c) {
    patternBox("AAWWMMTT", false, 2, x, y, w, h, c);
}
void fl_down_box(int x, int y, int w, int h, Fl_Color c) {
    patternBox("WWMMPPAA", false, 2, x, y, w, h, c);
}
void fl_up_frame(int x, int y, int w, int h, Fl_Color) {
    fl_frame_order1("AAWWMMTT", x, y, w, h);
}
void fl_down_frame(int x, int y, int w, int h, Fl_Color) {
    fl_frame_order1("WWMMPPAA", x, y, w, h);
}
void fl_thin_up_box(int x, int y, int w, int h, Fl_Color c) {
    patternBox("HHWW", false, 1, x, y, w, h, c);
}
void fl_thin_down_box(int x, int y, int w, int h, Fl_Color c) {
    patternBox("WWHH", false, 1, x, y, w, h, c);
}
void fl_thin_up_frame(int x, int y, int w, int h, Fl_Color) {
    fl_frame_order1("HHWW", x, y, w, h);
}
void fl_thin_down_frame(int x, int y, int w, int h, Fl_Color) {
    fl_frame_order1("WWHH", x, y, w, h);
}
void fl_engraved_box(int x, int y, int w, int h, Fl_Color c) {
    patternBox("HHWWWWHH", true, 2, x, y, w, h, c);
}
void fl_embossed_box(int x, int y, int w, int h, Fl_Color c) {
    patternBox("WWHHHHWW", true, 2, x, y, w, h, c);
}
void fl_engraved_frame(int x, int y, int w, int h, Fl_Color) {
    fl_frame_order2("HHWWWWHH", x, y, w, h);
}
void fl_embossed_frame(int x, int y, int w, int h, Fl_Color) {
    fl_frame_order2("WWHHHHWW", x, y, w, h);
}

void fl_border_box(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(FL_DARK1);
    fl_rect(x, y, w, h);
    fl_set_box_color(c);
    fl_rectf(x + 1, y + 1, w - 2, h - 2);
}

void fl_border_frame(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(c);
    fl_rect(x, y, w, h);
}

Fl_Box_Draw_F* Fl::get_boxtype(Fl_Boxtype t) {
    return fl_box_entry(t).f;
}

void Fl::set_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f, uchar dx, uchar dy, uchar dw, uchar dh) {
    Fl_Box_Entry& e = fl_box_entry(t);
    e.f = f;
    e.dx = dx;
    e.dy = dy;
    e.dw = dw;
    e.dh = dh;
    e.set = 1;
}

void Fl::set_boxtype(Fl_Boxtype to, Fl_Boxtype from) {
    fl_box_entry(to) = fl_box_entry(from);
}

void Fl::set_boxtype_if_unset(Fl_Boxtype t, Fl_Box_Draw_F* f) {
    Fl_Box_Entry& e = fl_box_entry(t);
    if (!e.set) e.f = f;
    e.set = 1;
}

int Fl::box_dx(Fl_Boxtype t) {
    return fl_box_entry(t).dx;
}
int Fl::box_dy(Fl_Boxtype t) {
    return fl_box_entry(t).dy;
}
int Fl::box_dw(Fl_Boxtype t) {
    return fl_box_entry(t).dw;
}
int Fl::box_dh(Fl_Boxtype t) {
    return fl_box_entry(t).dh;
}
bool Fl::box_set(Fl_Boxtype t) {
    return fl_box_entry(t).set != 0;
}
bool Fl::draw_box_active() {
    return fl_draw_box_active_flag != 0;
}
