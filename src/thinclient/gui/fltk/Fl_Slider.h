// A knob dragged along a track: vertical or horizontal, plain, fill or
// "nice" (a groove under a two-part knob).
#pragma once

#include "gui/fltk/Fl_Valuator.h"

// Slider kinds (the type byte); bit 0 makes it horizontal.
const uchar FL_VERT_SLIDER = 0;
const uchar FL_HOR_SLIDER = 1;
const uchar FL_VERT_FILL_SLIDER = 2;
const uchar FL_HOR_FILL_SLIDER = 3;
const uchar FL_VERT_NICE_SLIDER = 4;
const uchar FL_HOR_NICE_SLIDER = 5;

class Fl_Slider : public Fl_Valuator {
public:
    Fl_Slider(int w, int h);
    ~Fl_Slider() override;

    void bounds(double a, double b);
    float slider_size() const { return slider_size_; }
    void slider_size(double v);
    Fl_Boxtype slider() const { return Fl_Boxtype(slider_); }
    void slider(Fl_Boxtype b) { slider_ = uchar(b); }
    bool horizontal() const { return type() & 1; }

    void draw() override;
    int handle(int event) override;

    // The grab offset of the slider being dragged.
    static inline int offcenter = 0;

protected:
    void draw(int X, int Y, int W, int H);
    int handle(int event, int X, int Y, int W, int H);
    // The value's place along the track, 0..1; the middle for an empty range.
    double relative_position() const;

    float slider_size_ = 0;
    uchar slider_ = 0;
};
