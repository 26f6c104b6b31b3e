#include "gui/fltk/Fl_Orvo_Check_Button.h"

#include "gui/fltk/fl_draw.h"

namespace {

// State bits both indicator buttons share; the on and mixed bits are the
// caller's.
int indicatorCommonFlags(const Fl_Widget* w, int side) {
    int flags = 0;
    if (w->active_r()) flags |= gui::toolkit::kIndicatorActive;
    if (Fl::event_inside(w)) flags |= gui::toolkit::kIndicatorHover;
    if (Fl::pushed() == w) flags |= gui::toolkit::kIndicatorPressed;
    if (Fl::focus() == w) flags |= gui::toolkit::kIndicatorFocused;
    if (side == 0) flags |= gui::toolkit::kIndicatorCentred;
    if (side == 8) flags |= gui::toolkit::kIndicatorRight;
    return flags;
}

// Sizes the button from its style when asked, then lets the style place
// the indicator and the text.
void layoutIndicatorButton(Fl_Widget* w, const gui::toolkit::RadioButtonStyle& style, bool autoSize, int flags,
                           gui::toolkit::IndicatorLayout& record) {
    const uchar damage = w->layout_damage();
    if (!(damage & 0x8C)) return;
    if (autoSize) {
        int nw = w->w(), nh = w->h();
        const int kind = w->align_kind();
        if (kind == 1 || kind == 2 || kind == 0 || kind == 7) nw = style.measureWidth(w->label());
        if (kind == 3 || kind == 4 || kind == 0 || kind == 7) nh = style.measureHeight(nh);
        if (nh < 21) nh = 21;
        w->resize(w->x(), w->y(), nw, nh);
    }
    style.layout(w->w(), w->h(), w->label(), flags, record);
    if (damage & 0x0F) w->redraw();
    w->layout_damage(0);
}

bool leftMouse() {
    return Fl::event_button() == 1;
}

}  // namespace

Fl_Orvo_Check_Button::Fl_Orvo_Check_Button(int x, int y, int w, int h, const char* label)
    : Fl_Check_Button(x, y, w, h, label) {}

Fl_Orvo_Check_Button::~Fl_Orvo_Check_Button() = default;

std::shared_ptr<gui::toolkit::CheckboxStyle> Fl_Orvo_Check_Button::current_style() const {
    return style_ ? style_ : gui::toolkit::CheckboxStyle::instance();
}

int Fl_Orvo_Check_Button::indicator_flags() const {
    int flags = indicatorCommonFlags(this, indicator_side());
    if (state_ == 1) flags |= gui::toolkit::kIndicatorOn;
    if (state_ == 2) flags |= gui::toolkit::kIndicatorMixed;
    return flags;
}

void Fl_Orvo_Check_Button::layout() {
    layoutIndicatorButton(this, *current_style(), auto_size(), indicator_flags(), layout_record_);
}

void Fl_Orvo_Check_Button::draw() {
    current_style()->draw(layout_record_, x(), y(), w(), h(), label(), indicator_flags());
}

void Fl_Orvo_Check_Button::change_state(int s, bool notify) {
    if (s == state_) return;
    prev_state_ = state_;
    state_ = s;
    clear_changed();
    const uchar v = s == 1;
    oldval = v;
    if (value_ != v) {
        value_ = v;
        if (box()) redraw();
    }
    if (notify) state_changed(s);
}

void Fl_Orvo_Check_Button::set_state(int s) {
    change_state(s, true);
}

void Fl_Orvo_Check_Button::set_state_quiet(int s) {
    change_state(uchar(s), false);
}

void Fl_Orvo_Check_Button::cycle_state() {
    if (!tristate_) {
        set_state(state_ != 1 ? 1 : 0);
        return;
    }
    prev_state_ = state_;
    clear_changed();
    const int next = state_ == 0 ? 2 : state_ == 2 ? 1 : 0;
    state_ = next;
    const uchar v = next == 1;
    if (value_ != v) {
        value_ = v;
        if (box()) redraw();
    }
    state_changed(next);
}

int Fl_Orvo_Check_Button::handle(int event) {
    switch (event) {
    case FL_PUSH:
        if (!leftMouse()) return 0;
        if (locked()) {
            Fl::focus(this);
            return 1;
        }
        return Fl_Button::handle(event);
    case FL_RELEASE: {
        if (state_ == 1) {
            value(1);
        } else {
            oldval = 0;
            if (value_) {
                value_ = 0;
                if (box()) redraw();
            }
            clear_changed();
        }
        if (!leftMouse()) return 0;
        if (locked()) return 1;
        if (!manual_) cycle_state();
        do_callback();
        return 1;
    }
    case FL_DRAG:
        return 1;
    case FL_KEYBOARD:
        if (Fl::focus() != this) break;
        if (Fl::event_key() == ' ') {
            if (locked()) return 1;
            if (value_) {
                value_ = 0;
            } else {
                value(1);
            }
            break;
        }
        if (Fl::event_key() == FL_Delete) {
            if (!locked() && tristate_ && !manual_) set_state(2);
            return 1;
        }
        break;
    case FL_KEYUP:
        if (Fl::focus() == this && Fl::event_key() == ' ' && !locked()) {
            if (!manual_) cycle_state();
            do_callback();
            return 1;
        }
        break;
    default:
        break;
    }
    return Fl_Button::handle(event);
}

Fl_Orvo_Radio_Button::Fl_Orvo_Radio_Button(int x, int y, int w, int h, const char* label)
    : Fl_Radio_Round_Button(x, y, w, h, label) {}

Fl_Orvo_Radio_Button::~Fl_Orvo_Radio_Button() = default;

std::shared_ptr<gui::toolkit::RadioButtonStyle> Fl_Orvo_Radio_Button::current_style() const {
    return style_ ? style_ : gui::toolkit::RadioButtonStyle::instance();
}

int Fl_Orvo_Radio_Button::indicator_flags() const {
    int flags = indicatorCommonFlags(this, indicator_side());
    if (value_) flags |= gui::toolkit::kIndicatorOn;
    return flags;
}

void Fl_Orvo_Radio_Button::layout() {
    layoutIndicatorButton(this, *current_style(), auto_size(), indicator_flags(), layout_record_);
}

void Fl_Orvo_Radio_Button::draw() {
    current_style()->draw(layout_record_, x(), y(), w(), h(), label(), indicator_flags());
}

int Fl_Orvo_Radio_Button::handle(int event) {
    if (event == FL_PUSH || event == FL_RELEASE) {
        if (!leftMouse()) return 0;
        if (event == FL_RELEASE && box()) redraw();
    }
    return Fl_Button::handle(event);
}
