#include "gui/fltk/Fl_Valuator.h"

#include <cmath>

Fl_Valuator::Fl_Valuator(int w, int h) : Fl_Widget(0, 0, w, h, nullptr) {
    align(FL_ALIGN_BOTTOM);
    when(FL_WHEN_CHANGED);
}

int Fl_Valuator::value(double v) {
    clear_changed();
    if (v == value_) return 0;
    value_ = v;
    value_damage();
    return 1;
}

void Fl_Valuator::value_damage() {
    damage(FL_DAMAGE_EXPOSE);
}

void Fl_Valuator::step(double s) {
    s = std::fabs(s);
    step_num_ = std::rint(s);
    step_den_ = 1;
    while (std::fabs(s - step_num_ / step_den_) > 4.66e-10 && step_den_ <= 0x7FFFFFFF / 10) {
        step_den_ *= 10;
        step_num_ = std::rint(s * step_den_);
    }
}

double Fl_Valuator::round(double v) const {
    if (step_num_ == 0) return v;
    return std::rint(step_den_ * v / step_num_) * step_num_ / step_den_;
}

double Fl_Valuator::clamp(double v) const {
    const bool up = min_ <= max_;
    if ((v < min_) == up) return min_;
    if ((v > max_) == up) return max_;
    return v;
}

double Fl_Valuator::increment(double v, int n) const {
    if (step_num_ == 0) return v + n * (max_ - min_) / 100;
    if (min_ > max_) n = -n;
    return (std::rint(v * step_den_ / step_num_) + n) * step_num_ / step_den_;
}

void Fl_Valuator::handle_drag(double v) {
    if (v == value_) return;
    value_ = v;
    value_damage();
    set_changed();
    if (when() & FL_WHEN_CHANGED) do_callback();
}

void Fl_Valuator::handle_release() {
    if (!(when() & FL_WHEN_RELEASE)) return;
    clear_changed();
    if (value_ != previous_value_ || (when() & FL_WHEN_NOT_CHANGED)) do_callback();
}
