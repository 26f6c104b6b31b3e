// The "plastic" box set: boxes shaded line by line from letter strings of
// the grey ramp, inside soft frames; registered at 34-41 and 30-33.
#include <cstring>

#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

Fl_Color fl_plastic_shade_color(char letter, Fl_Color c) {
    return fl_color_average(fl_frame_letter_color(letter), c, 0.75f);
}

namespace {
namespace plastic_look {

void shade(char letter, Fl_Color c) {
    fl_color(fl_plastic_shade_color(letter, c));
}

const char kUpShade[] = "RVQNOPQRSTUVWVQ";
const char kThinUpShade[] = "RQOQSUWQ";
const char kDownShade[] = "STUVWWWVT";

// Circuits of three-point lines, one per four letters, outside in.
void frameRect(int x, int y, int w, int h, const char* letters, Fl_Color c) {
    int b = int(std::strlen(letters)) / 4 + 1;
    x += b;
    y += b;
    w -= 2 * b;
    h -= 2 * b;
    for (; b > 1; --b, letters += 4) {
        shade(letters[0], c);
        fl_line(x, y + h + b, x + w - 1, y + h + b, x + w + b - 1, y + h);
        shade(letters[1], c);
        fl_line(x + w + b - 1, y + h, x + w + b - 1, y, x + w - 1, y - b);
        shade(letters[2], c);
        fl_line(x + w - 1, y - b, x, y - b, x - b, y);
        shade(letters[3], c);
        fl_line(x - b, y, x - b, y + h, x, y + h + b);
    }
}

// Lines shaded from both ends towards the middle letter, which fills the
// rest; the ends of each line are a little darker.
void shadeRect(int x, int y, int w, int h, const char* letters, Fl_Color c) {
    const int clen = int(std::strlen(letters)) - 1;
    const int chalf = clen / 2;
    if (h < 2 * w) {
        const int step = clen >= h ? 2 : 1;
        for (int i = 0; i * step < chalf; ++i) {
            shade(letters[i], c);
            fl_xyline(x + 1, y + i, x + w - 2);
            shade(char(letters[i] - 2), c);
            fl_point(x, y + i + 1);
            fl_point(x + w - 1, y + i + 1);
            shade(letters[clen - i], c);
            fl_xyline(x + 1, y + h - i, x + w - 2);
            shade(char(letters[clen - i] - 2), c);
            fl_point(x, y + h - i);
            fl_point(x + w - 1, y + h - i);
        }
        const int i = chalf / step;
        shade(letters[chalf], c);
        fl_rectf(x + 1, y + i, w - 2, h - 2 * i + 1);
        shade(char(letters[chalf] - 2), c);
        fl_yxline(x, y + i, y + h - i);
        fl_yxline(x + w - 1, y + i, y + h - i);
    } else {
        const int step = clen >= w ? 2 : 1;
        for (int i = 0; i * step < chalf; ++i) {
            shade(letters[i], c);
            fl_yxline(x + i, y + 1, y + h - 1);
            shade(char(letters[i] - 2), c);
            fl_point(x + i + 1, y);
            fl_point(x + i + 1, y + h - 1);
            shade(letters[clen - i], c);
            fl_yxline(x + w - 1 - i, y + 1, y + h - 1);
            shade(char(letters[clen - i] - 2), c);
            fl_point(x + w - 1 - i, y);
            fl_point(x + w - 1 - i, y + h - 1);
        }
        const int i = chalf / step;
        shade(letters[chalf], c);
        fl_rectf(x + i, y + 1, w - 2 * i, h - 1);
        shade(char(letters[chalf] - 2), c);
        fl_xyline(x + i, y, x + w - i);
        fl_xyline(x + i, y + h - 1, x + w - i);
    }
}

// One circuit of arcs (and straight sides) in the letters I, J, L, M.
void frameRound(int x, int y, int w, int h, Fl_Color c) {
    if (w == h) {
        shade('I', c);
        fl_arc_between(x, y, w, h, 45, 135);
        shade('J', c);
        fl_arc_between(x, y, w, h, 315, 405);
        shade('L', c);
        fl_arc_between(x, y, w, h, 225, 315);
        shade('M', c);
        fl_arc_between(x, y, w, h, 135, 225);
    } else if (w > h) {
        const int d = h;
        shade('I', c);
        fl_arc_between(x, y, d, d, 90, 135);
        fl_xyline(x + d / 2, y, x + w - d / 2);
        fl_arc_between(x + w - d, y, d, d, 45, 90);
        shade('J', c);
        fl_arc_between(x + w - d, y, d, d, 315, 405);
        shade('L', c);
        fl_arc_between(x + w - d, y, d, d, 270, 315);
        fl_xyline(x + d / 2, y + d - 1, x + w - d / 2);
        fl_arc_between(x, y, d, d, 225, 270);
        shade('M', c);
        fl_arc_between(x, y, d, d, 135, 225);
    } else {
        const int d = w;
        shade('I', c);
        fl_arc_between(x, y, d, d, 45, 135);
        shade('J', c);
        fl_arc_between(x, y, d, d, 0, 45);
        fl_yxline(x + d - 1, y + d / 2, y + h - d / 2);
        fl_arc_between(x, y + h - d, d, d, 315, 360);
        shade('L', c);
        fl_arc_between(x, y + h - d, d, d, 225, 315);
        shade('M', c);
        fl_arc_between(x, y + h - d, d, d, 180, 225);
        fl_yxline(x, y + d / 2, y + h - d / 2);
        fl_arc_between(x, y, d, d, 135, 180);
    }
}

// Nested rounded circuits shaded from the letters, then the middle filled.
void shadeRound(int x, int y, int w, int h, const char* letters, Fl_Color c) {
    const int clen = int(std::strlen(letters)) - 1;
    const int chalf = clen / 2;
    if (w > h) {
        int d = h / 2;
        for (int i = 0; i < chalf; ++i, --d, ++x, ++y, h -= 2, w -= 2) {
            const double a = 8.0 * i;
            shade(letters[i], c);
            fl_pie_between(x, y, h, h, 90, 135 + a);
            fl_xyline(x + d, y, x + w - d);
            fl_pie_between(x + w - h, y, h, h, 45 + a, 90);
            shade(char(letters[i] - 2), c);
            fl_pie_between(x + w - h, y, h, h, 315 + a, 405 + a);
            shade(letters[clen - i], c);
            fl_pie_between(x + w - h, y, h, h, 270, 315 + a);
            fl_xyline(x + d, y + h - 1, x + w - d);
            fl_pie_between(x, y, h, h, 225 + a, 270);
            shade(char(letters[clen - i] - 2), c);
            fl_pie_between(x, y, h, h, 135 + a, 225 + a);
        }
        shade(letters[chalf], c);
        fl_rectf(x + d, y, w - h + 1, h + 1);
        fl_pie_between(x, y, h, h, 90, 270);
        fl_pie_between(x + w - h, y, h, h, 270, 90);
    } else {
        int d = w / 2;
        for (int i = 0; i < chalf; ++i, --d, ++x, ++y, w -= 2, h -= 2) {
            const double a = 8.0 * i;
            shade(letters[i], c);
            fl_pie_between(x, y, w, w, 45 + a, 135 + a);
            shade(char(letters[i] - 2), c);
            fl_pie_between(x, y, w, w, 0, 45 + a);
            fl_yxline(x + w - 1, y + d, y + h - d);
            fl_pie_between(x, y + h - w, w, w, 315 + a, 360);
            shade(letters[clen - i], c);
            fl_pie_between(x, y + h - w, w, w, 225 + a, 315 + a);
            shade(char(letters[clen - i] - 2), c);
            fl_pie_between(x, y + h - w, w, w, 180, 225 + a);
            fl_yxline(x, y + d, y + h - d);
            fl_pie_between(x, y, w, w, 135 + a, 180);
        }
        shade(letters[chalf], c);
        fl_rectf(x, y + d, w + 1, h - w + 1);
        fl_pie_between(x, y, w, w, 0, 180);
        fl_pie_between(x, y + h - w, w, w, 180, 360);
    }
}

void upFrame(int x, int y, int w, int h, Fl_Color c) {  // 36
    frameRect(x, y, w, h - 1, "KLDIIJLM", c);
}
void downFrame(int x, int y, int w, int h, Fl_Color c) {  // 37
    frameRect(x, y, w, h - 1, "LLLLTTRR", c);
}
// For boxes too small for the shading.
void narrowThinBox(int x, int y, int w, int h, Fl_Color c) {
    if (w <= 0 || h <= 0) return;
    shade('R', c);
    fl_rectf(x + 1, y + 1, w - 2, h - 2);
    shade('I', c);
    if (w > 1) {
        fl_xyline(x + 1, y, x + w - 2);
        fl_xyline(x + 1, y + h - 1, x + w - 2);
    }
    if (h > 1) {
        fl_yxline(x, y + 1, y + h - 2);
        fl_yxline(x + w - 1, y + 1, y + h - 2);
    }
}
void thinUpBox(int x, int y, int w, int h, Fl_Color c) {  // 38
    if (w > 4 && h > 4) {
        shadeRect(x + 1, y + 1, w - 2, h - 3, kThinUpShade, c);
        frameRect(x, y, w, h - 1, "IJLM", c);
    } else {
        narrowThinBox(x, y, w, h, c);
    }
}
void upBox(int x, int y, int w, int h, Fl_Color c) {  // 34, 30, 31
    if (w > 8 && h > 8) {
        shadeRect(x + 1, y + 1, w - 2, h - 3, kUpShade, c);
        frameRect(x, y, w, h - 1, "IJLM", c);
    } else {
        thinUpBox(x, y, w, h, c);
    }
}
void downBox(int x, int y, int w, int h, Fl_Color c) {  // 35, 39
    if (w > 6 && h > 6) {
        shadeRect(x + 2, y + 2, w - 4, h - 5, kDownShade, c);
        downFrame(x, y, w, h, c);
    } else {
        narrowThinBox(x, y, w, h, c);
    }
}
void upRound(int x, int y, int w, int h, Fl_Color c) {  // 40, 32, 33
    shadeRound(x, y, w, h, kUpShade, c);
    frameRound(x, y, w, h, c);
}
void downRound(int x, int y, int w, int h, Fl_Color c) {  // 41
    shadeRound(x, y, w, h, kDownShade, c);
    frameRound(x, y, w, h, c);
}

}  // namespace plastic_look
}  // namespace

int fl_define_FL_PLASTIC_UP_BOX() {
    using namespace plastic_look;
    const struct {
        Fl_Boxtype type;
        Fl_Box_Draw_F* f;
    } kSet[] = {
        {34, upBox},   {35, downBox},   {36, upFrame}, {37, downFrame}, {38, thinUpBox}, {39, downBox},
        {40, upRound}, {41, downRound}, {30, upBox},   {31, upBox},     {32, upRound},   {33, upRound},
    };
    for (const auto& e : kSet) Fl::set_boxtype_if_unset(e.type, e.f);
    return 34;
}
