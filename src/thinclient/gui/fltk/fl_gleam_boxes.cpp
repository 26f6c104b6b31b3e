// The "gleam" box set: boxes shaded from a lighter or darker top to the
// plain colour, inside a two-line frame; registered at 52-59 and 30-33.
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

namespace {
namespace gleam_look {

Fl_Color avg(Fl_Color a, Fl_Color b, float weight) {
    return fl_color_average(a, b, weight);
}

// Top lines fade from the tint avg(c, c2, t) into c, the middle is plain c,
// the bottom lines fade back towards the tint.
void shade(int x, int y, int w, int h, Fl_Color c, Fl_Color c2, float t) {
    int g, f;
    if (h <= 39) {
        g = h / 2;
        f = h / 6;
    } else if (h <= 89) {
        g = 20;
        f = h / 6;
    } else {
        g = 20;
        f = 15;
    }
    const int middle = h - g - f;
    const Fl_Color tint = avg(c, c2, t);
    const float topStep = g <= 1 ? 1.0f : 0.999f / float(g);
    int k = 0;
    for (float m = 1.0f; m >= 0.0f; m -= topStep, ++k) {
        fl_set_box_color(avg(tint, c, m));
        fl_xyline(x, y + k, x + w);
    }
    fl_set_box_color(c);
    fl_rectf(x, y + g, w + 1, middle);
    const float bottomStep = f < 2 ? 1.0f : 0.999f / float(f);
    const int first = y + k + middle - 1;
    int i = 0;
    for (float m = 1.0f; m >= 0.0f; m -= bottomStep, ++i) {
        fl_set_box_color(avg(c, tint, m));
        fl_xyline(x, first + i, x + w);
    }
}

// Outer lines in the border colour with open corners, inner sides and inner
// top and bottom in their own colours.
void frame(int x, int y, int w, int h, Fl_Color border, Fl_Color side, Fl_Color topBottom) {
    fl_set_box_color(border);
    fl_yxline(x, y + h - 1, y + 1);
    fl_yxline(x + w, y + h - 1, y + 1);
    fl_xyline(x + 1, y, x + w - 1);
    fl_xyline(x + 1, y + h, x + w - 1);
    fl_set_box_color(side);
    fl_yxline(x + 1, y + h - 2, y + 2);
    fl_yxline(x + w - 1, y + h - 2, y + 2);
    fl_set_box_color(topBottom);
    fl_xyline(x + 2, y + 1, x + w - 3);
    fl_xyline(x + 2, y + h - 1, x + w - 3);
}

void upBox(int x, int y, int w, int h, Fl_Color c) {  // 52, 58, 30-33
    shade(x + 2, y + 1, w - 5, h - 3, c, FL_WHITE, 0.15f);
    frame(x, y, w - 1, h - 1, avg(avg(c, FL_BLACK, 0.67f), FL_BLACK, 0.15f), avg(c, FL_WHITE, 0.05f),
          avg(c, FL_WHITE, 0.05f));
}
void downBox(int x, int y, int w, int h, Fl_Color c) {  // 53, 59
    shade(x + 1, y + 1, w - 3, h - 3, c, FL_BLACK, 0.65f);
    frame(x, y, w - 1, h - 1, avg(c, FL_WHITE, 0.05f), avg(FL_BLACK, c, 0.95f), avg(c, FL_BLACK, 0.05f));
}
void upFrame(int x, int y, int w, int h, Fl_Color c) {  // 54
    frame(x, y, w - 1, h - 1, avg(avg(c, FL_BLACK, 0.67f), FL_BLACK, 0.55f), avg(c, FL_WHITE, 0.05f),
          avg(c, FL_WHITE, 0.25f));
}
void downFrame(int x, int y, int w, int h, Fl_Color c) {  // 55
    const Fl_Color p = avg(c, FL_BLACK, 0.67f);
    frame(x, y, w - 1, h - 1, avg(p, FL_WHITE, 0.25f), avg(FL_BLACK, p, 0.95f), p);
}
void thinUpBox(int x, int y, int w, int h, Fl_Color c) {  // 56
    shade(x + 2, y + 1, w - 5, h - 3, c, FL_WHITE, 0.25f);
    frame(x, y, w - 1, h - 1, avg(avg(c, FL_BLACK, 0.67f), FL_BLACK, 0.25f), avg(c, FL_WHITE, 0.15f),
          avg(c, FL_WHITE, 0.45f));
}
void thinDownBox(int x, int y, int w, int h, Fl_Color c) {  // 57
    shade(x + 1, y + 1, w - 3, h - 3, c, FL_BLACK, 0.85f);
    frame(x, y, w - 1, h - 1, avg(c, FL_WHITE, 0.35f), avg(FL_BLACK, c, 0.85f), avg(c, FL_BLACK, 0.45f));
}

}  // namespace gleam_look
}  // namespace

int fl_gleam_boxes() {
    using namespace gleam_look;
    const struct {
        Fl_Boxtype type;
        Fl_Box_Draw_F* f;
    } kSet[] = {
        {52, upBox},   {53, downBox}, {54, upFrame}, {55, downFrame}, {56, thinUpBox}, {57, thinDownBox},
        {58, upBox},   {59, downBox}, {30, upBox},   {31, upBox},     {32, upBox},     {33, upBox},
    };
    for (const auto& e : kSet) Fl::set_boxtype_if_unset(e.type, e.f);
    return FL_GLEAM_BOXES;
}
