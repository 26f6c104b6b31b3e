// The dispatcher: which widget gets one translated platform event, in which
// order and with which coordinates.
//
// There is no pointer grab and no modal window here: modality belongs to the
// widget library. A widget may delete itself, its window or anything else
// while it handles an event; delivery watches the widgets it still needs and
// stops when they are gone.
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/Fl_Window.h"

namespace {

// Neither the widget nor an ancestor has any of the flag bits.
bool chainClear(const Fl_Widget* w, unsigned bits) {
    for (; w; w = w->parent())
        if (w->flags() & bits) return false;
    return true;
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Offers the event to w and then to each ancestor until one takes it; a
// widget that dies while handling it ends the walk.
int sendUpwards(int event, Fl_Widget* w, Fl_Widget* window, bool ownWindows) {
    while (w) {
        Fl_Widget_Tracker alive(w);
        Fl_Widget* win = ownWindows ? fl_find_window(w->parent()) : window;
        if (Fl::send_event(event, w, win)) return 1;
        if (alive.deleted()) return 0;
        w = w->parent();
    }
    return 0;
}

}  // namespace

int Fl::handle(int event, Fl_Widget* window) {
    if (event_dispatch_) return event_dispatch_(event, window);
    return handle_(event, window);
}

int Fl::send_event(int event, Fl_Widget* to, Fl_Widget* window) {
    int dx = 0, dy = 0;
    if (window) {
        dx = window->x();
        dy = window->y();
    }
    for (const Fl_Widget* w = to; w; w = w->parent()) {
        if (w->type() >= FL_WINDOW) {
            dx -= w->x();
            dy -= w->y();
        }
    }
    const int oldEvent = e_number;
    const int saveX = e_x, saveY = e_y;
    e_x += dx;
    e_y += dy;
    e_number = event;
    const int ret = to->handle(event);
    e_number = oldEvent;
    e_x = saveX;
    e_y = saveY;
    return ret;
}

int Fl::handle_(int e, Fl_Widget* window) {
    e_number = e;
    // Every event belongs to a window; there is nothing to deliver without.
    if (!window) return 0;
    // Armed by the branches that still use the window after calling out.
    Fl_Lazy_Tracker windowAlive(window);
    Fl_Widget* target = nullptr;

    switch (e) {
    case FL_PUSH: {
        windowAlive.arm();
        if (Fl_Widget* previous = pushed_) previous->cancel_drag(1);
        if (windowAlive.deleted()) return 1;
        pushed_ = window;
        if (Fl_Tooltip_Hooks::current) Fl_Tooltip_Hooks::current(window);
        if (windowAlive.deleted()) return 1;
        if (send_event(FL_PUSH, window, window)) return 1;
        // Nothing took the press: the window lays out and redraws whole.
        if (windowAlive.exists()) window->show();
        return 1;
    }

    case FL_RELEASE: {
        target = pushed_ ? pushed_ : window;
        pushed_ = nullptr;
        const int ret = target ? send_event(FL_RELEASE, target, window) : 0;
        fl_fix_focus();
        return ret;
    }

    case FL_ENTER:
        fl_xmousewin = window;
        fl_fix_focus();
        Fl_Tooltip_Hooks::call_enter(belowmouse_);
        return 1;

    case FL_LEAVE:
        windowAlive.arm();
        if (!pushed_) {
            belowmouse(nullptr);
            Fl_Tooltip_Hooks::call_enter(nullptr);
        }
        if (windowAlive.exists() && window == fl_xmousewin) {
            fl_xmousewin = nullptr;
            fl_fix_focus();
        }
        return 1;

    case FL_MOVE:
    case FL_DRAG: {
        fl_xmousewin = window;
        if (pushed_) {
            target = pushed_;
            e_number = e = FL_DRAG;
            break;
        }
        Fl_Widget* before = belowmouse_;
        const int ret = send_event(e, window, window);
        if (before != belowmouse_) Fl_Tooltip_Hooks::call_enter(belowmouse_);
        return ret;
    }

    case FL_FOCUS:
        fl_xfocus = window;
        fl_fix_focus();
        return 1;

    case FL_UNFOCUS:
        fl_xfocus = nullptr;
        fl_fix_focus();
        return 1;

    case FL_KEYBOARD: {
        windowAlive.arm();
        Fl_Tooltip_Hooks::call_enter(nullptr);
        if (windowAlive.deleted()) return 0;
        fl_xfocus = window;
        // Keys reach the focus chain only when the whole chain can take them;
        // a widget whose keys stop at itself gets them alone.
        if (Fl_Widget* f = focus_) {
            if (!(f->option_bits() & Fl_Widget::OPTION_KEYS_STOP_HERE)) {
                if (chainClear(f, Fl_Widget::INACTIVE | Fl_Widget::INVISIBLE | Fl_Widget::OUTPUT) &&
                    sendUpwards(FL_KEYBOARD, f, window, false))
                    return 1;
            } else if (!f->output() && chainClear(f, Fl_Widget::INACTIVE | Fl_Widget::INVISIBLE)) {
                if (send_event(FL_KEYBOARD, f, window)) return 1;
            }
        }
        if (windowAlive.deleted()) return 0;
        if (handle(FL_SHORTCUT, window)) return 1;
        if (windowAlive.deleted()) return 0;
        // A letter nobody took is tried once more with its case swapped.
        auto* c = reinterpret_cast<unsigned char*>(e_text);
        if (!e_length || !isAsciiLetter(*c)) return 0;
        *c ^= 0x20;
        e_number = e = FL_SHORTCUT;
        [[fallthrough]];
    }

    case FL_SHORTCUT: {
        windowAlive.arm();
        for (Fl_Widget* w = belowmouse_; w; w = w->parent()) {
            if (w->active_r()) {
                target = w;
                break;
            }
        }
        if (target) {
            // Shortcuts of the main window come first when the target lies
            // in another window.
            Fl_Widget* first = first_window();
            if (first && fl_find_window(target->parent()) != first) {
                if (send_event(FL_SHORTCUT, first, first)) return 1;
                if (windowAlive.deleted()) return 0;
            }
        } else {
            target = window;
        }
        if (sendUpwards(FL_SHORTCUT, target, window, true)) return 1;
        if (windowAlive.deleted()) return 0;
        if (e_keysym == FL_Escape) {
            window->do_callback();
            return 1;
        }
        return 0;
    }

    case FL_KEYUP:
        return sendUpwards(FL_KEYUP, focus_, window, false);

    case FL_CLOSE:
        window->do_callback();
        return 1;

    case FL_SHOW:
        window->Fl_Widget::show();
        return 1;

    case FL_HIDE:
        window->Fl_Widget::hide();
        return 1;

    case FL_MOUSEWHEEL:
        windowAlive.arm();
        fl_xfocus = window;
        if (send_event(FL_MOUSEWHEEL, window, window)) return 1;
        target = window;
        break;

    case FL_DND_ENTER:
    case FL_DND_DRAG:
        dnd_flag = 1;
        target = window;
        break;

    case FL_DND_LEAVE:
        dnd_flag = 1;
        belowmouse(nullptr);
        dnd_flag = 0;
        return 1;

    case FL_DND_RELEASE:
        target = belowmouse_;
        break;

    default:
        target = window;
        break;
    }

    if (target && windowAlive.exists() && send_event(e, target, window)) {
        dnd_flag = 0;
        return 1;
    }
    dnd_flag = 0;
    return 0;
}
