#include "gui/fltk/Fl_Slider.h"

#include "gui/fltk/fl_draw.h"

Fl_Slider::Fl_Slider(int w, int h) : Fl_Valuator(w, h) {
    box(FL_DOWN_BOX);
}

Fl_Slider::~Fl_Slider() = default;

void Fl_Slider::bounds(double a, double b) {
    if (min_ == a && max_ == b) return;
    min_ = a;
    max_ = b;
    damage(FL_DAMAGE_EXPOSE);
}

void Fl_Slider::slider_size(double v) {
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    if (slider_size_ != float(v)) {
        slider_size_ = float(v);
        damage(FL_DAMAGE_EXPOSE);
    }
}

double Fl_Slider::relative_position() const {
    if (min_ == max_) return 0.5;
    const double val = (value_ - min_) / (max_ - min_);
    return val > 1 ? 1 : val < 0 ? 0 : val;
}

void Fl_Slider::draw() {
    if (damage() & FL_DAMAGE_ALL) draw_box();
    draw(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
}

void Fl_Slider::draw(int X, int Y, int W, int H) {
    const bool hor = horizontal();
    const int ww = hor ? W : H;
    const double val = relative_position();
    const bool fill = type() == FL_VERT_FILL_SLIDER || type() == FL_HOR_FILL_SLIDER;
    const bool nice = type() == FL_VERT_NICE_SLIDER || type() == FL_HOR_NICE_SLIDER;
    int S, xx;
    if (fill) {
        S = int(val * ww + 0.5);
        xx = 0;
        if (min_ > max_) {
            S = ww - S;
            xx = ww - S;
        }
    } else {
        S = int(slider_size_ * ww + 0.5);
        int T = (hor ? H : W) / 2 + 1;
        if (nice) T += 4;
        if (S < T) S = T;
        xx = int(val * (ww - S) + 0.5);
    }
    int kx, ky, kw, kh;
    if (hor) {
        kx = X + xx, ky = Y, kw = S, kh = H;
    } else {
        kx = X, ky = Y + xx, kw = W, kh = S;
    }

    fl_push_clip(X, Y, W, H);
    draw_box();
    fl_pop_clip();
    if (nice) {
        const Fl_Color groove = active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR;
        if (hor)
            draw_box(FL_THIN_DOWN_BOX, X, Y + H / 2 - 2, W, 4, groove);
        else
            draw_box(FL_THIN_DOWN_BOX, X + W / 2 - 2, Y, 4, H, groove);
    }

    Fl_Boxtype box1 = Fl_Boxtype(slider_);
    if (!box1) {
        box1 = Fl_Boxtype(box() & ~1);
        if (box1 <= 1) box1 = FL_UP_BOX;
    }
    if (nice) {
        draw_box(box1, kx, ky, kw, kh, FL_BACKGROUND_COLOR);
        if (hor) {
            const int d = (kw - 4) / 2;
            draw_box(FL_THIN_DOWN_BOX, kx + d, ky + 2, kw - 2 * d, kh - 4, selection_color());
        } else {
            const int d = (kh - 4) / 2;
            draw_box(FL_THIN_DOWN_BOX, kx + 2, ky + d, kw - 4, kh - 2 * d, selection_color());
        }
    } else {
        if (kw > 0 && kh > 0) draw_box(box1, kx, ky, kw, kh, selection_color());
        if (!fill && Fl::is_scheme("gtk+")) {
            const Fl_Color sel = selection_color();
            if (W > H && kw > kh + 8) {
                const int hh = kh - 8, gx = kx + (kw - kh - 4) / 2, gy = ky + 3;
                for (int pass = 0; pass < 2; ++pass) {
                    fl_color(pass ? fl_lighter(sel) : fl_darker(sel));
                    for (int k = 0; k <= 12; k += 6) fl_line(gx + k + pass, gy + hh, gx + hh + k + pass, gy);
                }
            } else if (H > W && kh > kw + 8) {
                const int hh = kw - 8, gx = kx + 4, gy = ky + (kh - kw - 4) / 2;
                for (int pass = 0; pass < 2; ++pass) {
                    fl_color(pass ? fl_lighter(sel) : fl_darker(sel));
                    for (int k = 0; k <= 12; k += 6) fl_line(gx, gy + hh + k + pass, gx + hh, gy + k + pass);
                }
            }
        }
    }
    if ((align() & FL_ALIGN_INSIDE) || !(align() & FL_ALIGN_POSITION_MASK)) draw_label(kx, ky, kw, kh);
    if (Fl::focus() == this) {
        if (fill)
            draw_focus();
        else
            draw_focus(box1, kx, ky, kw, kh);
    }
}

int Fl_Slider::handle(int event) {
    if (event == FL_PUSH && Fl::visible_focus()) {
        Fl::focus(this);
        redraw();
    }
    return handle(event, x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()),
                  h() - Fl::box_dh(box()));
}

int Fl_Slider::handle(int event, int X, int Y, int W, int H) {
    switch (event) {
    case FL_PUSH: {
        Fl_Widget_Tracker alive(this);
        if (!Fl::event_inside(X, Y, W, H)) return 0;
        handle_push();
        if (!alive.exists()) return 1;
        [[fallthrough]];
    }
    case FL_DRAG: {
        const bool hor = horizontal();
        const int ww = hor ? W : H;
        const int mx = hor ? Fl::event_x() - X : Fl::event_y() - Y;
        const int S = int(slider_size_ * ww + 0.5);
        if (S >= ww) return 0;
        if (event == FL_PUSH) {
            const int xx0 = int(relative_position() * (ww - S) + 0.5);
            offcenter = mx - xx0;
            if (offcenter >= 0 && offcenter <= S) return 1;
            offcenter = offcenter < 0 ? 0 : S;
        }
        int xx = mx - offcenter;
        if (xx < 0) {
            xx = 0;
            offcenter = mx > 0 ? mx : 0;
        } else if (xx > ww - S) {
            xx = ww - S;
            offcenter = mx - xx < S ? mx - xx : S;
        }
        double v = round(xx * (max_ - min_) / (ww - S) + min_);
        if (event == FL_PUSH && v == value_) {
            offcenter = S / 2;
            v = round(xx * (max_ - min_) / (ww - S) + min_);
        }
        handle_drag(clamp(v));
        return 1;
    }
    case FL_RELEASE:
        handle_release();
        return 1;
    case FL_KEYBOARD: {
        int n;
        switch (Fl::event_key()) {
        case FL_Left: n = horizontal() ? -1 : 0; break;
        case FL_Right: n = horizontal() ? 1 : 0; break;
        case FL_Up: n = horizontal() ? 0 : -1; break;
        case FL_Down: n = horizontal() ? 0 : 1; break;
        default: n = 0; break;
        }
        if (!n) return 0;
        Fl_Widget_Tracker alive(this);
        handle_push();
        if (!alive.exists()) return 1;
        handle_drag(clamp(increment(value_, n)));
        if (!alive.exists()) return 1;
        handle_release();
        return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
        if (!Fl::visible_focus()) return 0;
        redraw();
        return 1;
    case FL_ENTER:
    case FL_LEAVE:
        return 1;
    default:
        return 0;
    }
}
