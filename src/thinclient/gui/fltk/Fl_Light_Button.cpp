#include "gui/fltk/Fl_Light_Button.h"

#include <cstring>

#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

namespace {

bool schemeIs(const char* name) {
    return Fl::scheme() && !std::strcmp(Fl::scheme(), name);
}

// The radio dot of width tW at (x, y): squares stand in for tiny circles.
void drawRadioDot(int x, int y, int tW) {
    if (tW <= 2) {
        fl_rectf(x, y, tW, tW);
    } else if (tW <= 5) {
        fl_rectf(x + 1, y, tW - 2, tW);
        fl_rectf(x, y + 1, tW, tW - 2);
    } else if (tW == 6) {
        fl_rectf(x + 2, y, tW - 4, tW);
        fl_rectf(x + 1, y + 1, tW - 2, tW - 2);
        fl_rectf(x, y + 2, tW, tW - 4);
    } else {
        fl_pie(x, y, tW, tW, 0, 360);
    }
}

}  // namespace

Fl_Light_Button::Fl_Light_Button(int x, int y, int w, int h, const char* label) : Fl_Button(x, y, w, h, label) {
    type(FL_TOGGLE_BUTTON);
    selection_color(FL_YELLOW);
    align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

int Fl_Light_Button::handle(int event) {
    if (event == FL_RELEASE && box()) redraw();
    return Fl_Button::handle(event);
}

void Fl_Light_Button::draw() {
    const int X = x(), Y = y(), W0 = w(), H = h();
    if (box()) draw_box(this == Fl::pushed() ? down_form(box()) : box(), color());
    const Fl_Color col = value_ ? (active_r() ? selection_color() : fl_inactive(selection_color())) : color();
    const int W = labelsize();
    const int bx = Fl::box_dx(box());
    const int dx = bx + 2;
    const int dy = (H - W) / 2;
    int lx;
    const Fl_Boxtype db = down_box();
    if (db == FL_UP_BOX || db == FL_DOWN_BOX || db == 34 || db == 35) {
        draw_box(db, X + dx, Y + dy, W, W, FL_BACKGROUND2_COLOR);
        if (value_) {
            fl_color(schemeIs("gtk+") ? FL_SELECTION_COLOR : col);
            const int tx = X + dx + 3, tw = W - 6, d1 = tw / 3, d2 = tw - d1;
            int ty = Y + dy + (W + d2) / 2 - d1 - 2;
            for (int n = 0; n < 3; ++n, ++ty) {
                fl_line(tx, ty, tx + d1, ty + d1);
                fl_line(tx + d1, ty + d1, tx + tw - 1, ty + d1 - d2 + 1);
            }
        }
        lx = dx + W + 2;
    } else if (db == FL_ROUND_UP_BOX || db == FL_ROUND_DOWN_BOX) {
        draw_box(db, X + dx, Y + dy, W, W, FL_BACKGROUND2_COLOR);
        if (value_) {
            int tW = (W - Fl::box_dw(db)) / 2 + 1;
            if ((W - tW) & 1) ++tW;
            const int tdx = dx + (W - tW) / 2, tdy = dy + (W - tW) / 2;
            const bool gtk = schemeIs("gtk+");
            if (gtk) {
                fl_color(FL_SELECTION_COLOR);
                --tW;
                fl_pie(X + tdx - 1, Y + tdy - 1, tW + 3, tW + 3, 0, 360);
                fl_color(fl_color_average(FL_WHITE, FL_SELECTION_COLOR, 0.2f));
            } else {
                fl_color(col);
            }
            drawRadioDot(X + tdx, Y + tdy, tW);
            if (gtk) {
                fl_color(fl_color_average(FL_WHITE, FL_SELECTION_COLOR, 0.5f));
                fl_arc_between(X + tdx, Y + tdy, tW + 1, tW + 1, 60, 180);
            }
        }
        lx = dx + W + 2;
    } else if (db == FL_NO_BOX) {
        const int ww = W / 2 + 1;
        const int xx = W0 < ww + 2 * dx ? (W0 - ww) / 2 : dx;
        const int hh = H - 2 * dy - 2;
        if (schemeIs("plastic")) {
            Fl_Color c = active_r() ? selection_color() : fl_inactive(selection_color());
            if (!value_) c = fl_color_average(c, FL_BLACK, 0.5f);
            fl_color(c);
            fl_pie(X + xx, Y + dy + 1, ww, hh, 0, 360);
        } else {
            draw_box(FL_THIN_DOWN_BOX, X + xx, Y + dy + 1, ww, hh, col);
        }
        lx = dx + ww + 2;
    } else {
        draw_box(db, X + dx, Y + dy, W, W, col);
        lx = dx + W + 2;
    }
    if (align() & FL_ALIGN_INSIDE) draw_label(X + lx, Y, W0 - lx - bx, H);
    if (Fl::focus() == this) draw_focus();
}

Fl_Check_Button::Fl_Check_Button(int x, int y, int w, int h, const char* label)
    : Fl_Light_Button(x, y, w, h, label) {
    box(FL_NO_BOX);
    down_box(FL_DOWN_BOX);
    selection_color(FL_FOREGROUND_COLOR);
}

Fl_Round_Button::Fl_Round_Button(int x, int y, int w, int h, const char* label)
    : Fl_Light_Button(x, y, w, h, label) {
    box(FL_NO_BOX);
    down_box(FL_ROUND_DOWN_BOX);
    selection_color(FL_FOREGROUND_COLOR);
    // A scheme's or the program's own round boxes stay.
    if (!Fl::get_boxtype(FL_ROUND_DOWN_BOX)) Fl::set_boxtype(FL_ROUND_DOWN_BOX, fl_round_down_box, 3, 3, 6, 6);
    if (!Fl::get_boxtype(FL_ROUND_UP_BOX)) Fl::set_boxtype(FL_ROUND_UP_BOX, fl_round_up_box, 3, 3, 6, 6);
}

Fl_Radio_Round_Button::Fl_Radio_Round_Button(int x, int y, int w, int h, const char* label)
    : Fl_Round_Button(x, y, w, h, label) {
    type(FL_RADIO_BUTTON);
}
