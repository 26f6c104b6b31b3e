#include "gui/fltk/Fl_Button.h"

#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"

namespace {

// The one button shown pressed after a keyboard trigger; watched, so that
// deleting it meanwhile leaves null here.
Fl_Widget* gKeyPressedButton = nullptr;

void releaseKeyPressedButton(void*) {
    Fl_Widget* w = gKeyPressedButton;
    if (!w) return;
    Fl::release_widget_pointer(gKeyPressedButton);
    gKeyPressedButton = nullptr;
    auto* b = static_cast<Fl_Button*>(w);
    b->value(0);
    b->redraw();
}

}  // namespace

Fl_Button::Fl_Button(int x, int y, int w, int h, const char* label) : Fl_Widget(x, y, w, h, label) {
    box(FL_UP_BOX);
    set_flag(SHORTCUT_LABEL);
}

Fl_Button::~Fl_Button() = default;

int Fl_Button::value(int v) {
    v = v ? 1 : 0;
    oldval = uchar(v);
    clear_changed();
    if (value_ == v) return 0;
    value_ = uchar(v);
    if (box()) redraw();
    return 1;
}

void Fl_Button::setonly() {
    value(1);
    Fl_Group* g = parent();
    if (!g) return;
    for (int i = 0; i < g->children(); ++i) {
        Fl_Widget* o = g->child(i);
        if (o != this && o->type() == FL_RADIO_BUTTON) static_cast<Fl_Button*>(o)->value(0);
    }
}

void Fl_Button::take_visible_focus() {
    if (Fl::visible_focus() && handle(FL_FOCUS)) Fl::focus(this);
}

int Fl_Button::keyboard_trigger() {
    Fl_Widget_Tracker alive(this);
    if (type() == FL_RADIO_BUTTON) {
        if (!value_) {
            setonly();
            set_changed();
            if (when() & FL_WHEN_CHANGED) do_callback();
        }
    } else if (type() == FL_TOGGLE_BUTTON) {
        value(!value_);
        set_changed();
        if (when() & FL_WHEN_CHANGED) do_callback();
    } else {
        if (gKeyPressedButton) {
            Fl::remove_timeout(releaseKeyPressedButton);
            releaseKeyPressedButton(nullptr);
        }
        value(1);
        redraw();
        gKeyPressedButton = this;
        Fl::watch_widget_pointer(gKeyPressedButton);
        Fl::add_timeout(0.15, releaseKeyPressedButton);
    }
    if (alive.exists() && (when() & FL_WHEN_RELEASE)) do_callback();
    return 1;
}

int Fl_Button::handle(int event) {
    switch (event) {
    case FL_ENTER:
    case FL_LEAVE:
        return 1;
    case FL_PUSH:
        take_visible_focus();
        [[fallthrough]];
    case FL_DRAG: {
        int newval;
        if (Fl::event_inside(this)) {
            newval = type() == FL_RADIO_BUTTON ? 1 : !oldval;
        } else {
            clear_changed();
            newval = oldval;
        }
        if (newval != value_) {
            set_changed();
            value_ = uchar(newval);
            redraw();
            if (when() & FL_WHEN_CHANGED) do_callback();
        }
        return 1;
    }
    case FL_RELEASE: {
        if (value_ == oldval) {
            if (when() & FL_WHEN_NOT_CHANGED) do_callback();
            return 1;
        }
        set_changed();
        Fl_Widget_Tracker alive(this);
        if (type() == FL_RADIO_BUTTON) {
            setonly();
        } else if (type() == FL_TOGGLE_BUTTON) {
            oldval = value_;
        } else {
            value(oldval);
            set_changed();
            if (when() & FL_WHEN_CHANGED) {
                do_callback();
                if (!alive.exists()) return 1;
            }
        }
        if (when() & FL_WHEN_RELEASE) do_callback();
        return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
        if (!Fl::visible_focus()) return 0;
        if (box()) {
            redraw();
        } else if (Fl_Window* win = window()) {
            // Without a box the focus mark lies just outside; the window
            // redraws around it.
            const int X = x() - 1 < 0 ? 0 : x() - 1, Y = y() - 1 < 0 ? 0 : y() - 1;
            win->damage(FL_DAMAGE_ALL, X, Y, w() + 2, h() + 2);
        }
        return 1;
    case FL_KEYBOARD:
        if (Fl::focus() == this && Fl::event_key() == ' ' &&
            !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) {
            set_changed();
            return keyboard_trigger();
        }
        return 0;
    case FL_SHORTCUT: {
        const bool match = shortcut_ ? Fl::test_shortcut(unsigned(shortcut_)) != 0
                                     : (flags() & SHORTCUT_LABEL) && Fl_Widget::test_shortcut(label());
        if (!match) return 0;
        take_visible_focus();
        return keyboard_trigger();
    }
    default:
        return 0;
    }
}

void Fl_Button::draw() {
    if (type() == FL_HIDDEN_BUTTON) return;
    const Fl_Color col = value_ ? selection_color() : color();
    draw_box(value_ ? (down_box_ ? Fl_Boxtype(down_box_) : down_form(box())) : box(), col);
    if (labeltype() == FL_NORMAL_LABEL && value_) {
        const Fl_Color saved = labelcolor();
        labelcolor(fl_contrast(saved, col));
        draw_label();
        labelcolor(saved);
    } else {
        draw_label();
    }
    if (Fl::focus() == this) draw_focus();
}
