// The round raised and sunken boxes of round and radio buttons, and the
// round-part drawer the gtk+ set shares with them.
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

namespace {
// Counter-clockwise from the first angle to the second: 270 to 90 is the
// right half.
double sweepBetween(double from, double to) {
    return to < from ? to + 360 - from : to - from;
}
}  // namespace

void fl_arc_between(int x, int y, int w, int h, double from, double to) {
    fl_arc(x, y, w, h, from, sweepBetween(from, to));
}
void fl_pie_between(int x, int y, int w, int h, double from, double to) {
    fl_pie(x, y, w, h, from, sweepBetween(from, to));
}

void fl_draw_round_part(Fl_Round_Part which, int x, int y, int w, int h, int inset) {
    if (2 * inset >= w) inset = (w - 1) / 2;
    if (2 * inset >= h) inset = (h - 1) / 2;
    x += inset;
    y += inset;
    w -= 2 * inset;
    h -= 2 * inset;
    const int d = w <= h ? w : h;
    if (d <= 1) return;
    const bool fill = which == FL_ROUND_FILL;
    auto f = [fill](int ax, int ay, int aw, int ah, double a1, double a2) {
        fill ? fl_pie_between(ax, ay, aw, ah, a1, a2) : fl_arc_between(ax, ay, aw, ah, a1, a2);
    };
    const double p = w <= h ? 180 : 90;
    const double q = w <= h ? 360 : 270;
    switch (which) {
    case FL_ROUND_UPPER_LEFT:
        f(x + w - d, y, d, d, 45, p);
        f(x, y + h - d, d, d, p, 225);
        break;
    case FL_ROUND_LOWER_RIGHT:
        f(x, y + h - d, d, d, 225, q);
        f(x + w - d, y, d, d, q, 405);
        break;
    default:
        f(x + w - d, y, d, d, w <= h ? 0 : -90, p);
        f(x, y + h - d, d, d, p, q);
        break;
    }
    const int even = d & ~1;
    if (fill) {
        if (w < h)
            fl_rectf(x, y + d / 2, w, h - even);
        else if (w > h)
            fl_rectf(x + d / 2, y, w - even, h);
        return;
    }
    if (w < h) {
        if (which != FL_ROUND_UPPER_LEFT) fl_yxline(x + w - 1, y + d / 2 - 1, y + h - d / 2 + 1);
        if (which != FL_ROUND_LOWER_RIGHT) fl_yxline(x, y + d / 2 - 1, y + h - d / 2 + 1);
    } else if (w > h) {
        if (which != FL_ROUND_UPPER_LEFT) fl_xyline(x + d / 2 - 1, y + h - 1, x + w - d / 2 + 1);
        if (which != FL_ROUND_LOWER_RIGHT) fl_xyline(x + d / 2 - 1, y, x + w - d / 2 + 1);
    }
}

namespace {

struct RoundStep {
    Fl_Round_Part which;
    // 1 for the narrowed rectangle (x + 1, w - 2).
    int narrow;
    int inset;
    char letter;
};

void drawRoundBox(int x, int y, int w, int h, Fl_Color c, const RoundStep (&steps)[9]) {
    fl_color(fl_box_color(c));
    fl_draw_round_part(FL_ROUND_FILL, x, y, w, h, 2);
    for (const RoundStep& s : steps) {
        fl_color(fl_frame_letter_color(s.letter));
        fl_draw_round_part(s.which, x + s.narrow, y, w - 2 * s.narrow, h, s.inset);
    }
}

}  // namespace

void fl_round_down_box(int x, int y, int w, int h, Fl_Color c) {
    static const RoundStep kSteps[9] = {
        {FL_ROUND_UPPER_LEFT, 1, 0, 'N'},  {FL_ROUND_UPPER_LEFT, 1, 1, 'H'},  {FL_ROUND_UPPER_LEFT, 0, 0, 'N'},
        {FL_ROUND_UPPER_LEFT, 0, 1, 'H'},  {FL_ROUND_LOWER_RIGHT, 0, 0, 'S'}, {FL_ROUND_LOWER_RIGHT, 1, 0, 'U'},
        {FL_ROUND_LOWER_RIGHT, 0, 1, 'U'}, {FL_ROUND_LOWER_RIGHT, 1, 1, 'W'}, {FL_ROUND_OUTLINE, 0, 2, 'A'},
    };
    drawRoundBox(x, y, w, h, c, kSteps);
}

void fl_round_up_box(int x, int y, int w, int h, Fl_Color c) {
    static const RoundStep kSteps[9] = {
        {FL_ROUND_LOWER_RIGHT, 1, 0, 'H'}, {FL_ROUND_LOWER_RIGHT, 1, 1, 'N'}, {FL_ROUND_LOWER_RIGHT, 0, 1, 'H'},
        {FL_ROUND_LOWER_RIGHT, 0, 2, 'N'}, {FL_ROUND_UPPER_LEFT, 0, 2, 'U'},  {FL_ROUND_UPPER_LEFT, 1, 1, 'S'},
        {FL_ROUND_UPPER_LEFT, 0, 1, 'W'},  {FL_ROUND_UPPER_LEFT, 1, 0, 'U'},  {FL_ROUND_OUTLINE, 0, 0, 'A'},
    };
    drawRoundBox(x, y, w, h, c, kSteps);
}
