// The widget base: construction and destruction, geometry with the layout
// protocol, visibility, activation, focus, labels, callbacks and damage.
#include "gui/fltk/Fl_Widget.h"

#include <cstdlib>
#include <cstring>

#include "gui/fltk/Fl_Device.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Window.h"

namespace {

// Raises the frame's redraw request.
void raiseRedraw() {
    Fl::damage(FL_DAMAGE_CHILD);
}

}  // namespace

Fl_Widget::Fl_Widget(int X, int Y, int W, int H, const char* L) : x_(X), y_(Y), w_(W), h_(H) {
    label_.value = L;
    label_.size = FL_NORMAL_SIZE;
    // The first widget brings the display and its driver into being.
    Fl_Display_Device::display_device();
    if (Fl_Group* g = Fl_Group::current()) g->add(*this);
}

Fl_Widget::~Fl_Widget() {
    Fl::clear_widget_pointer(this);
    if (flags_ & COPIED_LABEL) std::free(const_cast<char*>(label_.value));
    if (flags_ & COPIED_TOOLTIP) std::free(const_cast<char*>(tooltip_));
    label_.value = nullptr;
    tooltip_ = nullptr;
    release_saved_focus_list(this, false);
    if (parent_) parent_->remove(*this);
    parent_ = nullptr;
    fl_throw_focus(this);
    if (fl_oldfocus == this) fl_oldfocus = nullptr;
}

void Fl_Widget::default_callback(Fl_Widget*, void*) {}

void Fl_Widget::size_range(int& minw, int& maxw, int& minh, int& maxh) {
    minw = min_w_;
    maxw = max_w_;
    minh = min_h_;
    maxh = max_h_;
}

void Fl_Widget::layout() {
    if (layout_damage_ & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage_ = 0;
}

void Fl_Widget::set_tab_stop(bool on) {
    on ? set_flag(TAB_STOP) : clear_flag(TAB_STOP);
}

int Fl_Widget::handle(int) {
    return 0;
}

void Fl_Widget::resize(int X, int Y, int W, int H) {
    // A minimum above the maximum wins: it is applied last.
    if (max_w_ > 0 && W > max_w_) W = max_w_;
    if (min_w_ > 0 && W < min_w_) W = min_w_;
    if (max_h_ > 0 && H > max_h_) H = max_h_;
    if (min_h_ > 0 && H < min_h_) H = min_h_;
    const uchar changed = uchar((X != x_ ? FL_LAYOUT_X : 0) | (Y != y_ ? FL_LAYOUT_Y : 0) |
                                (W != w_ ? FL_LAYOUT_W : 0) | (H != h_ ? FL_LAYOUT_H : 0));
    x_ = X;
    y_ = Y;
    w_ = W;
    h_ = H;
    if (!changed) return;
    if (!parent_) {
        relayout(changed);
        return;
    }
    layout_damage_ |= changed;
    parent_->relayout(FL_LAYOUT_ALL | FL_LAYOUT_CHILD);
}

void Fl_Widget::relayout(uchar bits) {
    layout_damage_ |= bits;
    for (Fl_Widget* p = parent_; p; p = p->parent_) p->layout_damage_ |= FL_LAYOUT_CHILD;
    raiseRedraw();
}

void Fl_Widget::resize_detached(const Fl_Resize_Record& record) {
    Fl_Widget* w = record.widget;
    if (!w) return;
    struct Reattach {
        Fl_Widget* w;
        Fl_Group* parent;
        ~Reattach() { w->parent_ = parent; }
    } reattach{w, w->parent_};
    w->parent_ = nullptr;
    w->resize(record.x, record.y, record.w, record.h);
    if (w->layout_damage_) w->layout();
}

Fl_Window* Fl_Widget::window() const {
    Fl_Widget* w = fl_find_window(parent_);
    return w ? w->as_window() : nullptr;
}

Fl_Window* Fl_Widget::top_window() const {
    const Fl_Widget* w = this;
    while (w->parent_) w = w->parent_;
    return const_cast<Fl_Widget*>(w)->as_window();
}

bool Fl_Widget::contains(const Fl_Widget* w) const {
    for (; w; w = w->parent_)
        if (w == this) return true;
    return false;
}

bool Fl_Widget::visible_r() const {
    for (const Fl_Widget* w = this; w; w = w->parent_)
        if (!w->visible()) return false;
    return true;
}

bool Fl_Widget::active_r() const {
    for (const Fl_Widget* w = this; w; w = w->parent_)
        if (!w->active()) return false;
    return true;
}

void Fl_Widget::show() {
    if (visible()) return;
    set_visible();
    if (!visible_r()) return;
    redraw();
    relayout(FL_LAYOUT_ALL);
    if (parent_) parent_->layout_damage_ = FL_LAYOUT_ALL;
    Fl_Widget_Tracker self(this);
    handle(FL_SHOW);
    if (self.deleted()) return;
    // A group that holds the focus passes it into the part now shown.
    Fl_Widget* f = Fl::focus();
    if (f && inside(f)) f->take_focus();
}

void Fl_Widget::hide() {
    if (!visible_r()) {
        clear_visible();
        return;
    }
    clear_visible();
    relayout(FL_LAYOUT_ALL);
    if (parent_) parent_->layout_damage_ = FL_LAYOUT_ALL;
    for (Fl_Widget* p = parent_; p; p = p->parent_) {
        if (p->box_ || !p->parent_) {
            p->redraw();
            break;
        }
    }
    Fl_Widget_Tracker self(this);
    handle(FL_HIDE);
    if (self.deleted()) return;
    fl_throw_focus(this);
}

void Fl_Widget::activate() {
    if (active()) return;
    clear_flag(INACTIVE);
    if (!active_r()) return;
    redraw();
    Fl_Widget_Tracker self(this);
    handle(FL_ACTIVATE);
    if (self.deleted()) return;
    Fl_Widget* f = Fl::focus();
    if (f && inside(f)) f->take_focus();
}

void Fl_Widget::deactivate() {
    if (!active_r()) {
        set_flag(INACTIVE);
        return;
    }
    set_flag(INACTIVE);
    redraw();
    Fl_Widget_Tracker self(this);
    handle(FL_DEACTIVATE);
    if (self.deleted()) return;
    fl_throw_focus(this);
}

int Fl_Widget::take_focus() {
    // Tab navigation skips widgets that are no tab stop; a click may still
    // focus them.
    if (Fl::event_key() == FL_Tab && !(flags_ & TAB_STOP)) return 0;
    if (!takesevents()) return 0;
    if (!visible_focus()) return 0;
    Fl_Widget_Tracker self(this);
    if (!handle(FL_FOCUS) || self.deleted()) return 0;
    if (!contains(Fl::focus())) Fl::focus(this);
    return 1;
}

void Fl_Widget::label(const char* text) {
    if (flags_ & COPIED_LABEL) {
        if (label_.value == text) return;
        std::free(const_cast<char*>(label_.value));
        clear_flag(COPIED_LABEL);
    }
    label_.value = text;
}

void Fl_Widget::copy_label(const char* text) {
    if (flags_ & COPIED_LABEL) {
        if (label_.value == text) return;
        std::free(const_cast<char*>(label_.value));
        clear_flag(COPIED_LABEL);
    }
    label_.value = nullptr;
    if (text) {
        label_.value = strdup(text);
        set_flag(COPIED_LABEL);
    }
}

void Fl_Widget::do_callback(Fl_Widget* o, void* arg) {
    if (!callback_) return;
    Fl_Widget_Tracker self(this);
    callback_(o, arg);
    if (self.deleted()) return;
    if (callback_ != default_callback) clear_changed();
}

void Fl_Widget::damage(uchar bits) {
    Fl_X* record = type_ >= FL_WINDOW ? Fl_X::i(as_window()) : nullptr;
    if (!record) {
        damage(bits, x_, y_, w_, h_);
        return;
    }
    // The whole window: no rectangle to remember.
    record->free_region();
    damage_ |= bits;
    raiseRedraw();
}

void Fl_Widget::damage(uchar bits, int X, int Y, int W, int H) {
    Fl_Widget* wi = this;
    uchar mark = bits;
    while (wi->type_ < FL_WINDOW) {
        wi->damage_ |= mark;
        wi = wi->parent_;
        if (!wi) return;
        mark = FL_DAMAGE_CHILD;
    }
    Fl_X* record = Fl_X::i(wi->as_window());
    // A window that is not shown has nothing to draw into.
    if (!record) return;
    if (X < 0) {
        W += X;
        X = 0;
    }
    if (Y < 0) {
        H += Y;
        Y = 0;
    }
    if (W > wi->w_ - X) W = wi->w_ - X;
    if (H > wi->h_ - Y) H = wi->h_ - Y;
    if (W <= 0 || H <= 0) return;
    if (!X && !Y && W == wi->w_ && H == wi->h_) {
        wi->damage(mark);
        return;
    }
    // Bookkeeping only: the frame redraws the whole window anyway.
    if (wi->damage_) {
        wi->damage_ |= mark;
    } else {
        record->region = new Fl_Region_Rect{X, Y, W, H};
        wi->damage_ = mark;
    }
    raiseRedraw();
}

