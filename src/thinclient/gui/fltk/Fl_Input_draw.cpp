// Drawing of an input's text, selection and cursor, repainting only from
// the first changed byte when the widget is not fully damaged.
#include <algorithm>
#include <cmath>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input_.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

void Fl_Input_::repaint_box_area(int X, int Y, int W, int H) {
    // The box drawn over the area widened back by its borders, so its
    // inside is repainted in the widget colour and the frame stays.
    const Fl_Boxtype b = box() ? box() : FL_FLAT_BOX;
    draw_box(b, X - Fl::box_dx(b), Y - Fl::box_dy(b), W + Fl::box_dw(b), H + Fl::box_dh(b), color());
}

void Fl_Input_::drawtext(int X, int Y, int W, int H) {
    if (W < 1 || H < 1) return;
    const bool full = (damage() & FL_DAMAGE_ALL) != 0;
    const bool focused = Fl::focus() == this;
    if (!focused && !size_) {
        if (!full) repaint_box_area(X, Y, W, H);
        return;
    }
    int selstart, selend;
    if (focused || Fl::pushed() == this || keeps_selection()) {
        selstart = std::min(position_, mark_);
        selend = std::max(position_, mark_);
    } else {
        selstart = selend = 0;
    }
    fl_font(textfont(), textsize());
    const int h = fl_height();
    if (!multiline()) yscroll_ = -(H - h) / 2;
    const Fl_Color textColor = active_r() ? textcolor() : fl_inactive(textcolor());
    if (draw_content(X, Y, W, H)) return;

    fl_push_clip(X, Y, W, H);
    const int desc = fl_descent();
    char buf[kLineBuffer];
    const char* end = value_ + size_;
    const char* p = value_;
    int curx = 0, cury = 0;
    bool cursorLineSeen = false;
    int lastLineBottom = Y;
    const char* lastLineStart = value_;
    const int xpos = X - xscroll_ + 1;
    for (int ypos = -yscroll_;; ypos += h) {
        const char* e = expand(p, buf, 0);
        const int lineTop = Y + ypos;
        const bool isCursorLine = !cursorLineSeen && value_ + position_ >= p && value_ + position_ <= e;
        if (isCursorLine) {
            cursorLineSeen = true;
            curx = int(std::lround(expandpos(p, value_ + position_, buf)));
            cury = ypos;
            if (focused && !was_up_down) up_down_pos = curx;
        }
        if (lineTop >= Y + H) break;
        lastLineStart = p;
        if (lineTop + h > Y) {
            bool draw = true;
            int r = X + W;
            int xx = X;
            if (!full) {
                // Lines that end before the first changed byte stay.
                if (e < value_ + mu_p && !readonly()) draw = false;
                if (erase_cursor_only && !isCursorLine && value_ + position_ < p) draw = false;
                if (draw) {
                    if (!readonly() && value_ + mu_p >= p && value_ + mu_p <= e)
                        xx = xpos + int(expandpos(p, value_ + mu_p, buf));
                    else if (readonly())
                        xx -= 3;
                    if (erase_cursor_only) r = xx + 2;
                    fl_push_clip(xx - 1 - h / 8, lineTop, r - xx + 2 + h / 4, h);
                    repaint_box_area(X, Y, W, H);
                }
            }
            if (draw) {
                const int baseline = lineTop + h - desc;
                fl_color(textColor);
                fl_draw(buf, int(std::strlen(buf)), xpos, baseline);
                // The selected part over a selection-coloured bar, in white.
                const char* s0 = value_ + std::max(selstart, int(p - value_));
                const char* s1 = value_ + std::min(selend, int(e - value_));
                if (selstart != selend && s0 <= s1 && (s0 < s1 || (selend > e - value_ && e < end))) {
                    const int x0 = xpos + int(expandpos(p, s0, buf));
                    int x1 = xpos + int(expandpos(p, s1, buf));
                    if (selend > e - value_ && e < end) x1 += int(fl_width(" "));
                    fl_color(selection_color());
                    fl_rectf(x0, lineTop, x1 - x0, h);
                    fl_push_clip(x0, lineTop, x1 - x0, h);
                    fl_color(FL_WHITE);
                    fl_draw(buf, int(std::strlen(buf)), xpos, baseline);
                    fl_pop_clip();
                }
                if (!full) fl_pop_clip();
            }
            lastLineBottom = lineTop + h;
        }
        if (e >= end) break;
        const char* next = next_line(e);
        if (next == p) break;
        p = next;
    }
    // The cursor when nothing is selected.
    if (focused && selstart == selend && cursorLineSeen) {
        fl_color(cursor_color());
        fl_rectf(xpos + curx - 1, Y + cury, 2, h);
    }
    // Below the last line of a shrunken text.
    if (!full && multiline() && lastLineBottom < Y + H &&
        !(erase_cursor_only && lastLineStart > value_ + mu_p)) {
        fl_push_clip(X, lastLineBottom, W, Y + H - lastLineBottom);
        repaint_box_area(X, Y, W, H);
        fl_pop_clip();
    }
    fl_pop_clip();
}
