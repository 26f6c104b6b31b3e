// Timeouts on the frame clock. New timeouts wait in the pending list until
// the end of the pass that follows, so a callback that re-arms itself runs
// again on the next pass, never twice in one.
#include <cstdint>
#include <new>

#include "adt/adt_array.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Group.h"

namespace {

// An entry with a null callback is free.
struct Timeout {
    uint32_t start = 0;
    uint32_t delay = 0;
    Fl_Timeout_Handler callback = nullptr;
    void* data = nullptr;
    // Its callback is running now: a nested pass leaves it alone.
    bool running = false;

    // A timeout that a nested pass of a later millisecond added starts after
    // the outer pass's "now": it is not due there.
    bool due(uint32_t now) const {
        const uint32_t elapsed = now - start;
        return int32_t(elapsed) >= 0 && elapsed >= delay;
    }
};

struct TimeoutLists {
    adt::Array<Timeout> pending;
    adt::Array<Timeout> active;
    uint32_t lastRun = 0;
    bool ranOnce = false;
};

TimeoutLists& lists() {
    static TimeoutLists l;
    return l;
}

bool matches(const Timeout& t, Fl_Timeout_Handler callback, void* data) {
    return t.callback && (!callback || t.callback == callback) && (!data || t.data == data);
}

void release(Timeout& t) {
    t.callback = nullptr;
    t.running = false;
}

}  // namespace

void Fl::add_timeout(double seconds, Fl_Timeout_Handler callback, void* data) {
    adt::Array<Timeout>& pending = lists().pending;
    Timeout* slot = nullptr;
    for (Timeout& t : pending) {
        if (t.callback == callback && t.data == data) {
            slot = &t;
            break;
        }
    }
    if (!slot) {
        for (Timeout& t : pending) {
            if (!t.callback) {
                slot = &t;
                break;
            }
        }
    }
    if (!slot) slot = &pending.add();
    slot->start = frame_time;
    slot->delay = seconds > 0 ? uint32_t(seconds * 1000) : 0;
    slot->callback = callback;
    slot->data = data;
}

void Fl::remove_timeout(Fl_Timeout_Handler callback, void* data) {
    if (!callback && !data) return;
    TimeoutLists& l = lists();
    for (Timeout& t : l.pending)
        if (matches(t, callback, data)) release(t);
    for (Timeout& t : l.active)
        if (matches(t, callback, data)) release(t);
}

bool Fl::has_timeout(Fl_Timeout_Handler callback, void* data) {
    TimeoutLists& l = lists();
    for (const Timeout& t : l.pending)
        if (t.callback == callback && t.data == data) return true;
    for (const Timeout& t : l.active)
        if (t.callback == callback && t.data == data) return true;
    return false;
}

bool Fl::run_timeouts() {
    TimeoutLists& l = lists();
    const uint32_t now = frame_time;
    // Once per distinct millisecond: a nested loop in the same frame does
    // not run them again.
    if (l.ranOnce && now == l.lastRun) return false;
    l.ranOnce = true;
    l.lastRun = now;
    bool ran = false;
    // A callback may add, remove or run timeouts (a nested pass in a later
    // millisecond, from a modal loop): the list is read again after every
    // call, and the running entry is not run again by a nested pass.
    for (uint32_t i = 0; i < l.active.count(); ++i) {
        Timeout& entry = l.active[i];
        if (!entry.callback || entry.running || !entry.due(now)) continue;
        ran = true;
        entry.running = true;
        const Timeout t = entry;
        // Frees the slot when it still holds the entry that ran; a timeout
        // that a nested pass put into a slot the callback had freed stays.
        auto freeSlot = [&] {
            if (i >= l.active.count()) return;
            Timeout& inSlot = l.active[i];
            if (!inSlot.running) return;
            inSlot.running = false;
            inSlot.callback = nullptr;
        };
        try {
            t.callback(t.data);
        } catch (...) {
            freeSlot();
            throw;
        }
        freeSlot();
    }
    for (Timeout& p : l.pending) {
        if (!p.callback) continue;
        Timeout* slot = nullptr;
        for (Timeout& a : l.active) {
            if (!a.callback) {
                slot = &a;
                break;
            }
        }
        if (slot)
            *slot = p;
        else
            l.active.add(p);
        release(p);
    }
    return ran;
}

void Fl::tab_bar_timer(void* widget) {
    if (widget) static_cast<Fl_Widget*>(widget)->handle(FL_TAB_BAR_TIMER);
}
