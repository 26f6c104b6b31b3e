// The group: its child list, event distribution, keyboard navigation,
// layout and drawing.
//
// Children may delete themselves, siblings or the group while an event is
// delivered to them: every loop re-reads the child list after a delivery
// and watches the group, so nothing touches a dead widget.
#include "gui/fltk/Fl_Group.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "adt/adt_assert.h"
#include "gui/fltk/fl_draw.h"

namespace {

bool isWindow(const Fl_Widget* w) {
    return w->type() >= FL_WINDOW;
}

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

Fl_Group::Fl_Group(int W, int H, const char* L) : Fl_Widget(0, 0, W, H, L) {
    align(FL_ALIGN_TOP);
    begin();
}

Fl_Group::Fl_Group(int X, int Y, int W, int H, const char* L) : Fl_Group(W, H, L) {
    // Placed as any group is: through resize, before anything can see it.
    x(X);
    y(Y);
}

Fl_Group::~Fl_Group() {
    clear();
    // A group that dies while open must not take new widgets.
    if (current_ == this) current_ = nullptr;
}

int Fl_Group::find(const Fl_Widget* o) const {
    Fl_Widget* const* a = array();
    int i;
    for (i = 0; i < children_; ++i)
        if (a[i] == o) break;
    return i;
}

void Fl_Group::insert(Fl_Widget& o, int index) {
    if (Fl_Group* g = o.parent()) {
        const int n = g->find(&o);
        if (g == this) {
            if (index > n) --index;
            if (index == n) return;
        }
        g->remove(n);
    }
    if (index < 0) index = 0;
    if (index > children_) index = children_;
    o.parent_ = this;
    if (children_ == 0) {
        array_ = &o;
    } else if (children_ == 1) {
        Fl_Widget* only = static_cast<Fl_Widget*>(array_);
        auto** a = static_cast<Fl_Widget**>(std::malloc(2 * sizeof(Fl_Widget*)));
        if (!a) throw std::bad_alloc();
        a[0] = index ? only : &o;
        a[1] = index ? &o : only;
        array_ = a;
    } else {
        auto** a = static_cast<Fl_Widget**>(array_);
        // The array holds exactly children_ entries when the count is a
        // power of two: it doubles then.
        if (isPowerOfTwo(children_)) {
            a = static_cast<Fl_Widget**>(std::realloc(a, size_t(2 * children_) * sizeof(Fl_Widget*)));
            if (!a) throw std::bad_alloc();
            array_ = a;
        }
        std::memmove(a + index + 1, a + index, size_t(children_ - index) * sizeof(Fl_Widget*));
        a[index] = &o;
    }
    ++children_;
    relayout(FL_LAYOUT_ALL);
}

void Fl_Group::remove(int index) {
    if (index < 0 || index >= children_) return;
    Fl_Widget* o = child(index);
    if (o == savedfocus_) {
        release_saved_focus_list(this, true);
        savedfocus_ = nullptr;
    }
    if (o->parent_ == this) o->parent_ = nullptr;
    --children_;
    if (children_ == 1) {
        auto** a = static_cast<Fl_Widget**>(array_);
        Fl_Widget* kept = a[index == 0 ? 1 : 0];
        std::free(a);
        array_ = kept;
    } else if (children_ > 1) {
        auto** a = static_cast<Fl_Widget**>(array_);
        std::memmove(a + index, a + index + 1, size_t(children_ - index) * sizeof(Fl_Widget*));
    } else {
        array_ = nullptr;
    }
    relayout(FL_LAYOUT_ALL);
}

void Fl_Group::remove(Fl_Widget& o) {
    if (!children_) return;
    const int i = find(&o);
    if (i < children_) remove(i);
}

void Fl_Group::clear() {
    release_saved_focus_list(this, true);
    savedfocus_ = nullptr;
    relayout(FL_LAYOUT_ALL);
    // While the children die the group stands in as the pushed widget, so
    // that fixing the focus sends no pointer events into dying children.
    Fl_Widget* pushed = Fl::pushed();
    if (contains(pushed)) pushed = this;
    Fl::pushed(this);
    if (children_ > 1) {
        auto** a = static_cast<Fl_Widget**>(array_);
        for (int i = 0, j = children_ - 1; i < j; ++i, --j) {
            Fl_Widget* t = a[i];
            a[i] = a[j];
            a[j] = t;
        }
    }
    // The last child goes first; cutting the count is enough while the
    // array stays, the last two go through remove.
    while (children_) {
        const int idx = children_ - 1;
        Fl_Widget* w = child(idx);
        if (w->parent_ == this) {
            if (children_ > 2) {
                w->parent_ = nullptr;
                --children_;
            } else {
                remove(idx);
            }
            delete w;
        } else {
            remove(idx);
        }
    }
    if (pushed != this) Fl::pushed(pushed);
}

void Fl_Group::resize(int X, int Y, int W, int H) {
    const int oldX = x(), oldY = y();
    Fl_Widget::resize(X, Y, W, H);
    const int dx = x() - oldX, dy = y() - oldY;
    if ((!dx && !dy) || isWindow(this)) return;
    for (int i = 0; i < children_; ++i) {
        Fl_Widget* o = child(i);
        o->resize(o->x() + dx, o->y() + dy, o->w(), o->h());
    }
}

void Fl_Group::layout() {
    if (layout_damage() & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
    for (int i = 0; i < children_; ++i) {
        Fl_Widget* o = child(i);
        if (o->visible() && o->layout_damage()) o->layout();
    }
}

void Fl_Group::draw() {
    if (damage() & ~FL_DAMAGE_CHILD) {
        draw_box();
        draw_label();
    }
    draw_children();
}

void Fl_Group::draw_children() {
    const bool clip = (flags() & CLIP_CHILDREN) != 0;
    if (clip) {
        const Fl_Boxtype b = box();
        fl_push_clip(x() + Fl::box_dx(b), y() + Fl::box_dy(b), w() - Fl::box_dw(b), h() - Fl::box_dh(b));
    }
    bool overlays = false;
    for (int i = 0; i < children_; ++i) {
        Fl_Widget* o = child(i);
        if (o->visible()) {
            // Every frame redraws the whole window: each visible child is
            // drawn completely.
            if (!isWindow(o) && fl_not_clipped(o->x(), o->y(), o->w(), o->h())) {
                o->damage_ = FL_DAMAGE_ALL;
                o->draw();
                o->damage_ = 0;
            }
            if (o->overlay()) overlays = true;
        }
        draw_outside_label(*o);
    }
    if (overlays) {
        for (int i = 0; i < children_; ++i) {
            Fl_Widget* o = child(i);
            if (o->visible() && o->overlay()) o->draw_overlay();
        }
    }
    if (clip) fl_pop_clip();
}

void Fl_Group::update_child(Fl_Widget& widget) const {
    if (widget.damage() && widget.visible() && !isWindow(&widget) &&
        fl_not_clipped(widget.x(), widget.y(), widget.w(), widget.h())) {
        widget.draw();
        widget.clear_damage();
    }
}

void Fl_Group::draw_outside_label(const Fl_Widget& widget) const {
    if (!widget.visible()) return;
    Fl_Align a = widget.align();
    if (!(a & FL_ALIGN_POSITION_MASK) || (a & FL_ALIGN_INSIDE)) return;
    // The group's own origin is the far edge; a window's children measure
    // from 0, 0.
    const int wx = isWindow(this) ? 0 : x();
    const int wy = isWindow(this) ? 0 : y();
    int X = widget.x(), Y = widget.y(), W = widget.w(), H = widget.h();
    const Fl_Align position = a & FL_ALIGN_POSITION_MASK;
    if (position == FL_ALIGN_LEFT_TOP || position == FL_ALIGN_LEFT_BOTTOM) {
        a = (a & ~FL_ALIGN_POSITION_MASK) |
            (position == FL_ALIGN_LEFT_TOP ? FL_ALIGN_TOP_RIGHT : FL_ALIGN_BOTTOM_RIGHT);
        X = wx;
        W = widget.x() - X - 3;
    } else if (position == FL_ALIGN_RIGHT_TOP || position == FL_ALIGN_RIGHT_BOTTOM) {
        a = (a & ~FL_ALIGN_POSITION_MASK) |
            (position == FL_ALIGN_RIGHT_TOP ? FL_ALIGN_TOP_LEFT : FL_ALIGN_BOTTOM_LEFT);
        X = X + W + 3;
        W = wx + w() - X;
    } else if (a & FL_ALIGN_TOP) {
        a ^= (FL_ALIGN_BOTTOM | FL_ALIGN_TOP);
        Y = wy;
        H = widget.y() - Y;
    } else if (a & FL_ALIGN_BOTTOM) {
        a ^= (FL_ALIGN_BOTTOM | FL_ALIGN_TOP);
        Y = Y + H;
        H = wy + h() - Y;
    } else if (a & FL_ALIGN_LEFT) {
        a ^= (FL_ALIGN_LEFT | FL_ALIGN_RIGHT);
        X = wx;
        W = widget.x() - X - 3;
    } else if (a & FL_ALIGN_RIGHT) {
        a ^= (FL_ALIGN_LEFT | FL_ALIGN_RIGHT);
        X = X + W + 3;
        W = wx + w() - X;
    }
    widget.draw_label(X, Y, W, H, a);
}

int Fl_Group::navkey() {
    if (Fl::event_state() & FL_COMMAND_KEYS) return 0;
    switch (Fl::event_key()) {
    case FL_Tab:
        return Fl::event_state(FL_SHIFT) ? FL_Left : FL_Right;
    case FL_Right:
    case FL_Left:
    case FL_Up:
    case FL_Down:
        return Fl::event_key();
    default:
        return 0;
    }
}

int Fl_Group::navigation(int key) {
    if (children_ <= 1) return 0;
    int i;
    for (i = 0; i < children_; ++i)
        if (child(i)->contains(Fl::focus())) break;
    if (i >= children_) return 0;
    const bool vertical = key == FL_Up || key == FL_Down;
    Fl_Widget* const previous = child(i);
    const int px = previous->x(), pw = previous->w();
    Fl_Widget_Tracker self(this);
    Fl_Widget_Tracker previousAlive(previous);
    for (;;) {
        switch (key) {
        case FL_Right:
        case FL_Down:
            ++i;
            if (i >= children_) {
                // Only a top-level group wraps; a nested one lets its parent
                // navigate on.
                if (parent()) return 0;
                i = 0;
            }
            break;
        case FL_Left:
        case FL_Up:
            --i;
            if (i < 0) {
                if (parent()) return 0;
                i = children_ - 1;
            }
            break;
        default:
            return 0;
        }
        Fl_Widget* o = child(i);
        if (vertical && !(o->x() < px + pw && o->x() + o->w() > px)) {
            // A previous child of no width overlaps nothing, not even itself:
            // coming back to it ends the search.
            if (o == previous) return 0;
            continue;
        }
        Fl_Widget_Tracker candidate(o);
        if (o->take_focus()) return 1;
        // A full cycle without success, or a refusal that tore the list.
        if (o == previous || self.deleted() || previousAlive.deleted() || candidate.deleted()) return 0;
        if (i >= children_ || child(i) != o) {
            i = find(o);
            if (i >= children_) return 0;
        }
    }
}

int Fl_Group::send(Fl_Widget* o, int event) {
    if (!isWindow(o)) return o->handle(event);
    switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG:
        event = o->contains(Fl::belowmouse()) ? FL_DND_DRAG : FL_DND_ENTER;
        break;
    default:
        break;
    }
    const int saveX = Fl::e_x, saveY = Fl::e_y;
    Fl::e_x -= o->x();
    Fl::e_y -= o->y();
    Fl_Widget_Tracker child(o);
    const int ret = o->handle(event);
    Fl::e_x = saveX;
    Fl::e_y = saveY;
    if (child.deleted()) return ret;
    switch (event) {
    case FL_ENTER:
    case FL_DND_ENTER:
        if (!o->contains(Fl::belowmouse())) Fl::belowmouse(o);
        break;
    default:
        break;
    }
    return ret;
}

int Fl_Group::send_inside_then_outside(int event) {
    Fl_Lazy_Tracker self(this);
    Fl_Widget* const* a = array();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = children_; i--;) {
            Fl_Widget* o = a[i];
            if (!o->takesevents() || (Fl::event_inside(o) != 0) != (pass == 0)) continue;
            self.arm();
            if (send(o, event)) return 1;
            if (self.deleted()) return 0;
            a = array();
            if (i > children_) i = children_;
        }
    }
    return 0;
}

int Fl_Group::handle_focus() {
    // A child that hands the focus back to this group while it is giving it
    // out must not start the round again.
    if (option_bits() & OPTION_GIVING_FOCUS) return 0;
    option_bits(option_bits() | OPTION_GIVING_FOCUS);
    Fl_Widget_Tracker self(this);
    int result = 0;
    switch (navkey()) {
    case FL_Left:
    case FL_Up:
        for (int i = children_; i--;) {
            if (i >= children_) continue;
            if (child(i)->take_focus()) {
                result = 1;
                break;
            }
            if (self.deleted()) return 0;
        }
        break;
    default:
        if (!navkey() && savedfocus_ && savedfocus_ != this && savedfocus_->take_focus()) {
            result = 1;
            break;
        }
        if (self.deleted()) return 0;
        for (int i = 0; i < children_; ++i) {
            if (child(i)->take_focus()) {
                result = 1;
                break;
            }
            if (self.deleted()) return 0;
        }
        break;
    }
    if (self.exists()) option_bits(option_bits() & ~OPTION_GIVING_FOCUS);
    return result;
}

int Fl_Group::handle_pointer_enter(int) {
    Fl_Lazy_Tracker self(this);
    // Every move of the pointer comes here: the search for the child under
    // it keeps to plain loads until it has found one.
    Fl_Widget* const* a = array();
    for (int i = children_; i--;) {
        Fl_Widget* o = a[i];
        if (!o->visible()) continue;
        const int mx = Fl::e_x - o->x(), my = Fl::e_y - o->y();
        if (mx < 0 || mx >= o->w() || my < 0 || my >= o->h()) continue;
        if (o->contains(Fl::belowmouse())) return send(o, FL_MOVE);
        self.arm();
        Fl::belowmouse(o);
        if (self.deleted()) return 1;
        a = array();
        if (i >= children_ || a[i] != o) {
            if (i > children_) i = children_;
            continue;
        }
        if (send(o, FL_ENTER)) return 1;
        if (self.deleted()) return 1;
        a = array();
        if (i > children_) i = children_;
    }
    Fl::belowmouse(this);
    return 1;
}

int Fl_Group::handle_dnd(int event) {
    Fl_Widget_Tracker self(this);
    for (int i = children_; i--;) {
        if (i >= children_) continue;
        Fl_Widget* o = child(i);
        if (!o->takesevents() || !Fl::event_inside(o)) continue;
        if (o->contains(Fl::belowmouse())) return send(o, FL_DND_DRAG);
        Fl_Widget_Tracker child(o);
        if (send(o, FL_DND_ENTER)) {
            if (child.exists() && !o->contains(Fl::belowmouse())) Fl::belowmouse(o);
            return 1;
        }
        if (self.deleted()) return 0;
    }
    Fl::belowmouse(this);
    return 0;
}

int Fl_Group::handle(int event) {
    switch (event) {
    case FL_PUSH: {
        Fl_Lazy_Tracker self(this);
        for (int i = children_; i--;) {
            Fl_Widget* o = array()[i];
            if (!o->takesevents() || !Fl::event_inside(o)) continue;
            self.arm();
            Fl_Widget_Tracker child(o);
            if (send(o, FL_PUSH)) {
                if (Fl::pushed() && child.exists() && !o->contains(Fl::pushed())) Fl::pushed(o);
                return 1;
            }
            if (self.deleted()) return 0;
            if (i > children_) i = children_;
        }
        return 0;
    }
    case FL_RELEASE:
    case FL_DRAG: {
        Fl_Widget* o = Fl::pushed();
        if (o == this) return 0;
        if (o) {
            send(o, event);
            return 0;
        }
        Fl_Lazy_Tracker self(this);
        for (int i = children_; i--;) {
            o = array()[i];
            if (!o->takesevents() || !Fl::event_inside(o)) continue;
            self.arm();
            if (send(o, event)) return 1;
            if (self.deleted()) return 0;
            if (i > children_) i = children_;
        }
        return 0;
    }
    case FL_ENTER:
    case FL_MOVE:
        return handle_pointer_enter(event);
    case FL_FOCUS:
        return handle_focus();
    case FL_UNFOCUS:
        if (fl_oldfocus != savedfocus_) {
            savedfocus_ = fl_oldfocus;
            add_saved_focus_list(this, savedfocus_);
        }
        return 0;
    case FL_KEYBOARD:
        return navigation(navkey());
    case FL_SHORTCUT: {
        Fl_Widget_Tracker self(this);
        if (send_inside_then_outside(FL_SHORTCUT)) return 1;
        if (self.deleted()) return 0;
        const int key = Fl::event_key();
        if (key == FL_Enter || key == FL_KP_Enter) return navigation(FL_Down);
        return 0;
    }
    case FL_MOUSEWHEEL:
        return send_inside_then_outside(FL_MOUSEWHEEL);
    case FL_DEACTIVATE:
    case FL_ACTIVATE: {
        Fl_Widget_Tracker self(this);
        for (int i = 0; i < children_; ++i) {
            Fl_Widget* o = child(i);
            if (o->active()) send(o, event);
            if (self.deleted()) return 1;
        }
        return 1;
    }
    case FL_HIDE:
    case FL_SHOW: {
        Fl_Widget_Tracker self(this);
        for (int i = 0; i < children_; ++i) {
            Fl_Widget* o = child(i);
            Fl_Widget_Tracker child(o);
            if (event == FL_HIDE && o == Fl::focus()) {
                send(o, FL_UNFOCUS);
                if (self.deleted()) return 1;
                Fl::focus(nullptr);
                if (self.deleted()) return 1;
            }
            if (child.exists() && o->visible()) send(o, event);
            if (self.deleted()) return 1;
            // A child that went away took its place with it.
            if (child.deleted()) --i;
        }
        return 1;
    }
    case FL_DND_ENTER:
    case FL_DND_DRAG:
        return handle_dnd(event);
    default: {
        // Own events (100 and above) start at the first child; others at the
        // child that holds the focus.
        int start = 0;
        if (event < FL_FIRST_OWN_EVENT) {
            for (int i = 0; i < children_; ++i) {
                if (child(i) == Fl::focus()) {
                    start = i;
                    break;
                }
            }
        }
        Fl_Widget_Tracker self(this);
        const int n = children_;
        for (int k = 0; k < n && children_; ++k) {
            Fl_Widget* o = child((start + k) % children_);
            if (o->takesevents() && send(o, event)) return 1;
            if (self.deleted()) return 0;
        }
        return 0;
    }
    }
}
