// The "gtk+" box set: soft gradients and cut corners; registered at 42-51,
// and over 30-33 whatever was there.
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

namespace {
namespace gtk_look {

// The box colour c moved towards a base colour (white or black) by f.
void shade(Fl_Color base, float f, Fl_Color c) {
    fl_set_box_color(fl_color_average(base, c, f));
}

// The outline with one-pixel cut corners.
void cornerOutline(int x, int y, int w, int h) {
    fl_begin_loop();
    fl_vertex(x, y + 2);
    fl_vertex(x + 2, y);
    fl_vertex(x + w - 3, y);
    fl_vertex(x + w - 1, y + 2);
    fl_vertex(x + w - 1, y + h - 3);
    fl_vertex(x + w - 3, y + h - 1);
    fl_vertex(x + 2, y + h - 1);
    fl_vertex(x, y + h - 3);
    fl_end_loop();
}

void upFrame(int x, int y, int w, int h, Fl_Color c) {  // 44
    shade(FL_WHITE, 0.5f, c);
    fl_xyline(x + 2, y + 1, x + w - 3);
    fl_yxline(x + 1, y + 2, y + h - 3);
    shade(FL_BLACK, 0.5f, c);
    cornerOutline(x, y, w, h);
}

void upBox(int x, int y, int w, int h, Fl_Color c) {  // 42, 30, 31
    upFrame(x, y, w, h, c);
    const float top[] = {0.4f, 0.2f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        shade(FL_WHITE, top[i], c);
        fl_xyline(x + 2, y + 2 + i, x + w - 3);
    }
    fl_set_box_color(c);
    fl_rectf(x + 2, y + 5, w - 4, h - 7);
    const float bottom[] = {0.025f, 0.05f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        shade(FL_BLACK, bottom[i], c);
        fl_xyline(x + 2, y + h - 4 + i, x + w - 3);
    }
    fl_yxline(x + w - 2, y + 2, y + h - 3);
}

void downFrame(int x, int y, int w, int h, Fl_Color c) {  // 45
    shade(FL_BLACK, 0.5f, c);
    cornerOutline(x, y, w, h);
    shade(FL_BLACK, 0.1f, c);
    fl_xyline(x + 2, y + 1, x + w - 3);
    fl_yxline(x + 1, y + 2, y + h - 3);
    shade(FL_BLACK, 0.05f, c);
    fl_yxline(x + 2, y + h - 2, y + 2, x + w - 2);
}

void downBox(int x, int y, int w, int h, Fl_Color c) {  // 43
    downFrame(x, y, w, h, c);
    fl_set_box_color(c);
    fl_rectf(x + 3, y + 3, w - 5, h - 4);
    fl_yxline(x + w - 2, y + 3, y + h - 3);
}

// Light top and left against dark bottom and right, or the other way.
void thinFrame(int x, int y, int w, int h, Fl_Color c, bool up) {
    shade(up ? FL_WHITE : FL_BLACK, up ? 0.6f : 0.4f, c);
    fl_xyline(x + 1, y, x + w - 2);
    fl_yxline(x, y + 1, y + h - 2);
    shade(up ? FL_BLACK : FL_WHITE, up ? 0.4f : 0.6f, c);
    fl_xyline(x + 1, y + h - 1, x + w - 2);
    fl_yxline(x + w - 1, y + 1, y + h - 2);
}

void thinUpFrame(int x, int y, int w, int h, Fl_Color c) {  // 48
    thinFrame(x, y, w, h, c, true);
}
void thinDownFrame(int x, int y, int w, int h, Fl_Color c) {  // 49
    thinFrame(x, y, w, h, c, false);
}

void thinUpBox(int x, int y, int w, int h, Fl_Color c) {  // 46
    thinUpFrame(x, y, w, h, c);
    const float top[] = {0.4f, 0.2f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        shade(FL_WHITE, top[i], c);
        fl_xyline(x + 1, y + 1 + i, x + w - 2);
    }
    fl_set_box_color(c);
    fl_rectf(x + 1, y + 4, w - 2, h - 8);
    const float bottom[] = {0.025f, 0.05f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        shade(FL_BLACK, bottom[i], c);
        fl_xyline(x + 1, y + h - 4 + i, x + w - 2);
    }
}

void thinDownBox(int x, int y, int w, int h, Fl_Color c) {  // 47
    thinDownFrame(x, y, w, h, c);
    fl_set_box_color(c);
    fl_rectf(x + 1, y + 1, w - 2, h - 2);
}

// A pair of half-outlines: one over the box and one over the box
// narrowed by a pixel on each side, in the given order.
void roundPair(Fl_Round_Part which, bool narrowFirst, int x, int y, int w, int h, int inset1, int inset2) {
    if (narrowFirst) {
        fl_draw_round_part(which, x + 1, y, w - 2, h, inset1);
        fl_draw_round_part(which, x, y, w, h, inset2);
    } else {
        fl_draw_round_part(which, x, y, w, h, inset1);
        fl_draw_round_part(which, x + 1, y, w - 2, h, inset2);
    }
}

void roundUpBox(int x, int y, int w, int h, Fl_Color c) {  // 50, 32, 33
    fl_set_box_color(c);
    fl_draw_round_part(FL_ROUND_FILL, x, y, w, h, 2);
    const struct {
        Fl_Color base;
        float f;
        int inset1, inset2;
    } kLowerRight[] = {{FL_BLACK, 0.025f, 2, 3}, {FL_BLACK, 0.05f, 1, 2}, {FL_BLACK, 0.1f, 0, 1}},
      kUpperLeft[] = {{FL_WHITE, 0.1f, 4, 3}, {FL_WHITE, 0.2f, 3, 2}, {FL_WHITE, 0.4f, 2, 1}, {FL_WHITE, 0.5f, 1, 0}};
    for (const auto& s : kLowerRight) {
        shade(s.base, s.f, c);
        roundPair(FL_ROUND_LOWER_RIGHT, true, x, y, w, h, s.inset1, s.inset2);
    }
    for (const auto& s : kUpperLeft) {
        shade(s.base, s.f, c);
        roundPair(FL_ROUND_UPPER_LEFT, false, x, y, w, h, s.inset1, s.inset2);
    }
    shade(FL_BLACK, 0.5f, c);
    fl_draw_round_part(FL_ROUND_OUTLINE, x, y, w, h, 0);
}

void roundDownBox(int x, int y, int w, int h, Fl_Color c) {  // 51
    fl_set_box_color(c);
    fl_draw_round_part(FL_ROUND_FILL, x, y, w, h, 2);
    shade(FL_BLACK, 0.05f, c);
    roundPair(FL_ROUND_UPPER_LEFT, false, x, y, w, h, 2, 1);
    shade(FL_BLACK, 0.1f, c);
    roundPair(FL_ROUND_UPPER_LEFT, false, x, y, w, h, 1, 0);
    shade(FL_BLACK, 0.5f, c);
    fl_draw_round_part(FL_ROUND_OUTLINE, x, y, w, h, 0);
}

}  // namespace gtk_look
}  // namespace

int fl_define_FL_GTK_UP_BOX() {
    using namespace gtk_look;
    const struct {
        Fl_Boxtype type;
        Fl_Box_Draw_F* f;
    } kSet[] = {
        {42, upBox},     {43, downBox},     {44, upFrame},     {45, downFrame},     {46, thinUpBox},
        {47, thinDownBox}, {48, thinUpFrame}, {49, thinDownFrame}, {50, roundUpBox}, {51, roundDownBox},
    };
    for (const auto& e : kSet) Fl::set_boxtype_if_unset(e.type, e.f);
    // The theme box types take this look whichever scheme had them before.
    const struct {
        Fl_Boxtype type;
        Fl_Box_Draw_F* f;
    } kTheme[] = {{30, upBox}, {31, upBox}, {32, roundUpBox}, {33, roundUpBox}};
    for (const auto& e : kTheme) {
        fl_box_entry(e.type).f = e.f;
        fl_box_entry(e.type).set = 1;
    }
    return 42;
}
