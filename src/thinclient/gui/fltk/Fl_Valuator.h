// The base of widgets holding one number in a range: value, bounds,
// rounding step, clamping and the callback rules of value changes.
#pragma once

#include "gui/fltk/Fl_Widget.h"

class Fl_Valuator : public Fl_Widget {
public:
    double value() const { return value_; }
    // Stores v without clamping, rounding or callback; 1 when it changed.
    int value(double v);
    double minimum() const { return min_; }
    void minimum(double a) { min_ = a; }
    double maximum() const { return max_; }
    void maximum(double b) { max_ = b; }
    void bounds(double a, double b) {
        min_ = a;
        max_ = b;
    }
    void range(double a, double b) { bounds(a, b); }
    // Values round to multiples of A/B; the step is found as such a
    // fraction (0.01 gives 1/100).
    void step(double s);
    void step(double a, int b) {
        step_num_ = a;
        step_den_ = b;
    }
    double step() const { return step_num_ / step_den_; }
    // To the nearest multiple of the step, ties to even.
    double round(double v) const;
    // Into the range, whichever way round it is.
    double clamp(double v) const;
    // n steps on from v; without a step, n hundredths of the range.
    double increment(double v, int n) const;

protected:
    Fl_Valuator(int w, int h);

    // Marks the widget for an expose redraw when the value changes.
    virtual void value_damage();
    void handle_push() { previous_value_ = value_; }
    void handle_drag(double v);
    void handle_release();
    double previous_value() const { return previous_value_; }

    double value_ = 0;
    double previous_value_ = 1;
    double min_ = 0;
    double max_ = 1;
    double step_num_ = 0;
    int step_den_ = 1;
};
