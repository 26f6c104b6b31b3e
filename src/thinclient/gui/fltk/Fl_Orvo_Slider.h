// The program's slider: a thin two-part track and a flat knob whose colours
// follow the hover and pressed state, stepped by the mouse wheel.
#pragma once

#include "gui/fltk/Fl_Slider.h"

class FL_Orvo_Slider : public Fl_Slider {
public:
    FL_Orvo_Slider(int w = 100, int h = 26);
    ~FL_Orvo_Slider() override;

    void draw() override;
    int handle(int event) override;

    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    void knob_colors(Fl_Color normal, Fl_Color hover, Fl_Color pressed) {
        knob_color_ = normal;
        knob_hover_color_ = hover;
        knob_pressed_color_ = pressed;
    }
    void track_colors(Fl_Color normal, Fl_Color hover, Fl_Color pressed) {
        track_color_ = normal;
        track_hover_color_ = hover;
        track_pressed_color_ = pressed;
    }
    int track_width() const { return track_width_; }
    void track_width(int w) { track_width_ = w; }
    // The knob as the last drawing placed it.
    int knob_pos() const { return knob_pos_; }
    int knob_w() const { return knob_w_; }
    int knob_h() const { return knob_h_; }

private:
    bool hovered_ = false;
    bool pressed_ = false;
    Fl_Color knob_color_ = 0x80808000;
    Fl_Color knob_hover_color_ = 0x367EB000;
    Fl_Color knob_pressed_color_ = 0x1F496900;
    int track_width_ = 3;
    Fl_Color track_color_ = 0x80808000;
    Fl_Color track_hover_color_ = 0x367EB000;
    Fl_Color track_pressed_color_ = 0x1F496900;
    int knob_pos_ = 0;
    int knob_w_ = 0;
    int knob_h_ = 0;
};
