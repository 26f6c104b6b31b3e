// Keyboard focus, the widget under the mouse and the pushed widget: moving
// them, and keeping them consistent when windows or widgets come and go.
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/Fl_Group.h"

Fl_Widget* fl_find_window(Fl_Widget* w) {
    for (; w; w = w->parent())
        if (w->type() >= FL_WINDOW) return w;
    return nullptr;
}

void Fl::focus(Fl_Widget* o) {
    if (o && !o->visible_focus()) return;
    Fl_Widget* p = focus_;
    if (o == p) return;
    focus_ = o;
    if (o) {
        Fl_Widget* outermost = nullptr;
        for (Fl_Widget* w = o; w; w = w->parent())
            if (w->type() >= FL_WINDOW) outermost = w;
        if (outermost) fl_xfocus = outermost;
    }
    fl_oldfocus = nullptr;
    const int oldEvent = e_number;
    e_number = FL_UNFOCUS;
    // The old chain learns of the loss from the old focus upwards; a widget
    // that dies of it ends the walk.
    while (p) {
        Fl_Widget_Tracker alive(p);
        p->handle(FL_UNFOCUS);
        if (alive.deleted()) break;
        fl_oldfocus = p;
        p = p->parent();
    }
    e_number = oldEvent;
}

void Fl::belowmouse(Fl_Widget* o) {
    Fl_Widget* p = belowmouse_;
    if (o == p) return;
    belowmouse_ = o;
    const int oldEvent = e_number;
    e_number = dnd_flag ? FL_DND_LEAVE : FL_LEAVE;
    // o may go while the old chain is told; it is watched from the first call.
    Fl_Lazy_Tracker target(o);
    while (p && !p->contains(target.deleted() ? nullptr : o)) {
        target.arm();
        Fl_Widget_Tracker alive(p);
        p->handle(e_number);
        if (alive.deleted()) break;
        p = p->parent();
    }
    e_number = oldEvent;
}

void fl_fix_focus() {
    if (fl_xfocus) {
        // The change is no key press: widgets that react to the key that
        // focused them must not see one (mouse buttons stay).
        const int savedKey = Fl::e_keysym;
        if (savedKey < FL_Button + 1 || savedKey > FL_Button + 3) Fl::e_keysym = 0;
        Fl_Widget* top = fl_xfocus;
        while (top->parent()) top = top->parent();
        if (!top->contains(Fl::focus())) {
            Fl_Widget_Tracker alive(top);
            if (!top->take_focus() && alive.exists()) Fl::focus(top);
        }
        Fl::e_keysym = savedKey;
    } else {
        Fl::focus(nullptr);
    }
    if (Fl::pushed()) return;
    if (Fl_Widget* w = fl_xmousewin) {
        if (!w->contains(Fl::belowmouse())) {
            Fl_Widget_Tracker alive(w);
            const int oldEvent = Fl::e_number;
            Fl::e_number = FL_ENTER;
            w->handle(FL_ENTER);
            Fl::e_number = oldEvent;
            if (alive.exists() && !w->contains(Fl::belowmouse())) Fl::belowmouse(w);
        } else {
            Fl::e_x = Fl::e_x_root - w->x();
            Fl::e_y = Fl::e_y_root - w->y();
            const int oldEvent = Fl::e_number;
            Fl::e_number = FL_MOVE;
            w->handle(FL_MOVE);
            Fl::e_number = oldEvent;
        }
    } else {
        Fl::belowmouse(nullptr);
        Fl_Tooltip_Hooks::call_enter(nullptr);
    }
}

void fl_throw_focus(Fl_Widget* o) {
    if (o->contains(Fl::pushed_)) Fl::pushed_ = nullptr;
    if (o->contains(Fl::belowmouse_)) Fl::belowmouse_ = nullptr;
    if (o->contains(Fl::focus_)) Fl::focus_ = nullptr;
    if (o == fl_xfocus) fl_xfocus = nullptr;
    if (o == fl_xmousewin) fl_xmousewin = nullptr;
    if (Fl_Tooltip_Hooks::is_current && Fl_Tooltip_Hooks::is_current(o)) Fl_Tooltip_Hooks::call_exit(nullptr);
    Fl_Tooltip_Hooks::call_exit(o);
    fl_fix_focus();
}
