#include "gui/fltk/Fl_Orvo_Slider.h"

#include "gui/fltk/fl_draw.h"

FL_Orvo_Slider::FL_Orvo_Slider(int w, int h) : Fl_Slider(w, h) {
    type(FL_HOR_SLIDER);
    box(FL_FLAT_BOX);
    slider_size(0.05);
}

FL_Orvo_Slider::~FL_Orvo_Slider() = default;

void FL_Orvo_Slider::draw() {
    if (damage() & FL_DAMAGE_ALL) draw_box();
    const int X = x() + Fl::box_dx(box()), Y = y() + Fl::box_dy(box());
    const int W = w() - Fl::box_dw(box()), H = h() - Fl::box_dh(box());
    const bool vertical = type() == FL_VERT_SLIDER;
    const int ww = vertical ? H : W;
    const int S = int(ww * slider_size_ + 0.5);
    knob_pos_ = int((ww - S) * relative_position() + 0.5);
    knob_w_ = vertical ? W : S;
    knob_h_ = vertical ? S : H;

    fl_push_clip(X, Y, W, H);
    draw_box();
    fl_pop_clip();
    if (type() != FL_VERT_SLIDER && type() != FL_HOR_SLIDER) return;

    const Fl_Color state = pressed_ ? track_pressed_color_ : hovered_ ? track_hover_color_ : track_color_;
    const int g = int(track_width_ * 0.5), t = track_width_ / 2;
    if (vertical) {
        draw_box(FL_FLAT_BOX, X + W / 2 - g, Y, track_width_, knob_pos_ + 2, state);
        draw_box(FL_FLAT_BOX, X + W / 2 - g / 2, Y + knob_pos_ + knob_h_ - 2, t, H - knob_pos_ - knob_h_ + 2,
                 track_color_);
        draw_box(FL_FLAT_BOX, X, Y + knob_pos_, knob_w_, knob_h_,
                 pressed_ ? knob_pressed_color_ : hovered_ ? knob_hover_color_ : knob_color_);
    } else {
        draw_box(FL_FLAT_BOX, X, Y + H / 2 - g, knob_pos_ + 2, track_width_, state);
        draw_box(FL_FLAT_BOX, X + knob_pos_ + knob_w_ - 2, Y + H / 2 - g / 2, W - knob_pos_ - knob_w_ + 2, t,
                 track_color_);
        draw_box(FL_FLAT_BOX, X + knob_pos_, Y, knob_w_, knob_h_,
                 pressed_ ? knob_pressed_color_ : hovered_ ? knob_hover_color_ : knob_color_);
    }
}

int FL_Orvo_Slider::handle(int event) {
    switch (event) {
    case FL_PUSH:
        pressed_ = true;
        if (Fl::visible_focus()) {
            Fl::focus(this);
            redraw();
        }
        break;
    case FL_RELEASE:
        pressed_ = false;
        break;
    case FL_ENTER:
        hovered_ = true;
        break;
    case FL_LEAVE:
        hovered_ = false;
        break;
    case FL_MOUSEWHEEL:
        if (Fl::event_inside(this)) {
            // A wheel step may leave the range and is not rounded.
            value(Fl::event_dy() < 0 ? value_ + 1 : value_ - 1);
            do_callback();
            return 1;
        }
        break;
    default:
        break;
    }
    return Fl_Slider::handle(event, x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()),
                             h() - Fl::box_dh(box()));
}
