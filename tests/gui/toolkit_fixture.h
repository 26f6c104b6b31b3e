// Helpers of the widget-tree tests: a guard that leaves the toolkit's global
// event state as it found it, and probe widgets that log what they are sent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/Fl_Widget.h"

namespace guitest {

// Saves the dispatcher's globals, clears them for the test and puts them
// back afterwards, so that no test sees another's focus or pushed widget.
class ToolkitState {
public:
    ToolkitState() : _saved(capture()) { clear(); }
    ToolkitState(const ToolkitState&) = delete;
    ToolkitState& operator=(const ToolkitState&) = delete;
    ~ToolkitState() { restore(_saved); }

    static void clear() {
        restore(Snapshot{});
    }

private:
    struct Snapshot {
        Fl_Widget* focus = nullptr;
        Fl_Widget* below = nullptr;
        Fl_Widget* pushed = nullptr;
        Fl_Widget* xfocus = nullptr;
        Fl_Widget* xmouse = nullptr;
        Fl_Widget* oldfocus = nullptr;
        Fl_Group* current = nullptr;
        Fl_Event_Dispatch dispatch = nullptr;
        int state = 0, keysym = 0, x = 0, y = 0, xr = 0, yr = 0, length = 0, damage = 0;
        uint32_t frame = 0;
        uchar dnd = 0;
        void (*enter)(Fl_Widget*) = nullptr;
        void (*exit)(Fl_Widget*) = nullptr;
        bool (*isCurrent)(Fl_Widget*) = nullptr;
        void (*current_)(Fl_Widget*) = nullptr;
    };
    static Snapshot capture() {
        Snapshot s;
        s.focus = Fl::focus_;
        s.below = Fl::belowmouse_;
        s.pushed = Fl::pushed_;
        s.xfocus = fl_xfocus;
        s.xmouse = fl_xmousewin;
        s.oldfocus = fl_oldfocus;
        s.current = Fl_Group::current();
        s.dispatch = Fl::event_dispatch();
        s.state = Fl::e_state;
        s.keysym = Fl::e_keysym;
        s.x = Fl::e_x;
        s.y = Fl::e_y;
        s.xr = Fl::e_x_root;
        s.yr = Fl::e_y_root;
        s.length = Fl::e_length;
        s.damage = Fl::damage_;
        s.frame = Fl::frame_time;
        s.dnd = Fl::dnd_flag;
        s.enter = Fl_Tooltip_Hooks::enter;
        s.exit = Fl_Tooltip_Hooks::exit;
        s.isCurrent = Fl_Tooltip_Hooks::is_current;
        s.current_ = Fl_Tooltip_Hooks::current;
        return s;
    }
    static void restore(const Snapshot& s) {
        Fl::focus_ = s.focus;
        Fl::belowmouse_ = s.below;
        Fl::pushed_ = s.pushed;
        fl_xfocus = s.xfocus;
        fl_xmousewin = s.xmouse;
        fl_oldfocus = s.oldfocus;
        Fl_Group::current(s.current);
        Fl::event_dispatch(s.dispatch);
        Fl::e_state = s.state;
        Fl::e_keysym = s.keysym;
        Fl::e_x = s.x;
        Fl::e_y = s.y;
        Fl::e_x_root = s.xr;
        Fl::e_y_root = s.yr;
        Fl::e_text = Fl::e_text_buffer;
        Fl::e_text_buffer[0] = 0;
        Fl::e_length = s.length;
        Fl::damage_ = s.damage;
        Fl::frame_time = s.frame;
        Fl::dnd_flag = s.dnd;
        Fl_Tooltip_Hooks::enter = s.enter;
        Fl_Tooltip_Hooks::exit = s.exit;
        Fl_Tooltip_Hooks::is_current = s.isCurrent;
        Fl_Tooltip_Hooks::current = s.current_;
    }
    Snapshot _saved;
};

// Names events for readable logs.
inline const char* eventName(int e) {
    switch (e) {
    case FL_PUSH: return "PUSH";
    case FL_RELEASE: return "RELEASE";
    case FL_ENTER: return "ENTER";
    case FL_LEAVE: return "LEAVE";
    case FL_DRAG: return "DRAG";
    case FL_FOCUS: return "FOCUS";
    case FL_UNFOCUS: return "UNFOCUS";
    case FL_KEYBOARD: return "KEYBOARD";
    case FL_KEYUP: return "KEYUP";
    case FL_CLOSE: return "CLOSE";
    case FL_MOVE: return "MOVE";
    case FL_SHORTCUT: return "SHORTCUT";
    case FL_DEACTIVATE: return "DEACTIVATE";
    case FL_ACTIVATE: return "ACTIVATE";
    case FL_HIDE: return "HIDE";
    case FL_SHOW: return "SHOW";
    case FL_PASTE: return "PASTE";
    case FL_MOUSEWHEEL: return "WHEEL";
    case FL_DND_ENTER: return "DND_ENTER";
    case FL_DND_DRAG: return "DND_DRAG";
    case FL_DND_LEAVE: return "DND_LEAVE";
    case FL_DND_RELEASE: return "DND_RELEASE";
    case FL_TAB_BAR_TIMER: return "TIMER";
    case FL_CHORD: return "CHORD";
    default: return "?";
    }
}

// Every probe appends "name:EVENT" here.
struct EventLog {
    std::vector<std::string> lines;
    void add(const std::string& who, int event) { lines.push_back(who + ":" + eventName(event)); }
    std::string joined() const {
        std::string s;
        for (const std::string& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    void clear() { lines.clear(); }
};

// A widget that logs the events it gets and answers them as told; a hook
// may act on an event (delete something, move focus) before it answers.
class Probe : public Fl_Widget {
public:
    Probe(EventLog& log, std::string name, int x, int y, int w, int h)
        : Fl_Widget(x, y, w, h), _log(log), _name(std::move(name)) {}

    // Events the probe accepts (returns 1 for).
    std::vector<int> accepts;
    std::function<void(int event)> onEvent;
    // Runs when the probe is told to cancel its drag (may delete it).
    std::function<void()> onCancel;
    int cancelDrags = 0;
    int lastCancelReason = 0;
    int lastX = 0, lastY = 0;

    void draw() override { draw_box(); }
    int handle(int event) override {
        _log.add(_name, event);
        lastX = Fl::event_x();
        lastY = Fl::event_y();
        bool accept = false;
        for (int e : accepts) accept = accept || e == event;
        if (onEvent) onEvent(event);  // may delete this probe: touch nothing after
        return accept ? 1 : 0;
    }
    void cancel_drag(int reason) override {
        ++cancelDrags;
        lastCancelReason = reason;
        _log.lines.push_back(_name + ":CANCEL");
        if (onCancel) onCancel();
    }

private:
    EventLog& _log;
    std::string _name;
};

// A group that logs what it gets before handling it as a group does.
class ProbeGroup : public Fl_Group {
public:
    ProbeGroup(EventLog& log, std::string name, int x, int y, int w, int h)
        : Fl_Group(x, y, w, h), _log(log), _name(std::move(name)) {}

    std::function<void(int event)> onEvent;
    void draw() override { Fl_Group::draw(); }
    int handle(int event) override {
        _log.add(_name, event);
        Fl_Widget_Tracker self(this);
        if (onEvent) onEvent(event);  // may delete this group
        if (self.deleted()) return 1;
        return Fl_Group::handle(event);
    }

private:
    EventLog& _log;
    std::string _name;
};

// A plain widget for tests that only need geometry and flags.
class PlainWidget : public Fl_Widget {
public:
    PlainWidget(int x, int y, int w, int h, const char* l = nullptr) : Fl_Widget(x, y, w, h, l) {}
    void draw() override { draw_box(); }
    int handle(int event) override { return event == FL_FOCUS ? 1 : 0; }
};

// Sets the event as the platform layer would: position, key and text.
inline void setPointer(int x, int y) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
}
inline void setKey(int key, const char* text = "", int state = 0) {
    Fl::e_keysym = Fl::e_raw_keysym = key;
    Fl::e_state = state;
    Fl::e_text = Fl::e_text_buffer;
    int n = 0;
    for (; text[n] && n < 31; ++n) Fl::e_text_buffer[n] = text[n];
    Fl::e_text_buffer[n] = 0;
    Fl::e_length = n;
}

}  // namespace guitest
