// Helpers of the in-app window tests: a work area of a chosen size, the
// run-state switches, a top-level window that records its cursor, and
// pointer and key events delivered as the platform layer delivers them.
#pragma once

#include <string>
#include <vector>

#include "core/core_callback.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/run_state.h"
#include "gui/gui_window.h"
#include "toolkit_fixture.h"

namespace guitest {

// Sets the SDL window's drawable size and pixel scale, and puts them back.
class WorkAreaScope {
public:
    WorkAreaScope(int w, int h, int scale = 1) {
        Fl::window_pixel_w = w * scale;
        Fl::window_pixel_h = h * scale;
        Fl::pixel_scale = scale;
    }
    WorkAreaScope(const WorkAreaScope&) = delete;
    WorkAreaScope& operator=(const WorkAreaScope&) = delete;
    ~WorkAreaScope() {
        Fl::window_pixel_w = _w;
        Fl::window_pixel_h = _h;
        Fl::pixel_scale = _scale;
    }

private:
    int _w = Fl::window_pixel_w, _h = Fl::window_pixel_h, _scale = Fl::pixel_scale;
};

// Puts the run-state record and the screen-changed flag back.
class RunStateScope {
public:
    RunStateScope() = default;
    RunStateScope(const RunStateScope&) = delete;
    RunStateScope& operator=(const RunStateScope&) = delete;
    ~RunStateScope() {
        gui::runState() = _saved;
        Fl::screen_changed = _screenChanged;
    }

private:
    gui::RunState _saved = gui::runState();
    bool _screenChanged = Fl::screen_changed;
};

// The top-level toolkit window: remembers the cursors it is asked for.
class CursorRecordingTop : public Fl_Window {
public:
    CursorRecordingTop(int w, int h) : Fl_Window(0, 0, w, h) { end(); }
    std::vector<int> cursors;
    void cursor(int kind) override { cursors.push_back(kind); }
};

// Receives modal results: every result delivered, in order.
class ModalResultLog : public core::CallbackReceiver {
public:
    std::vector<int> results;
    static int onResult(core::Callback* binding) {
        binding->receiverAs<ModalResultLog>()->results.push_back(int(binding->argument));
        return 0;
    }
};

// A work area of 1280 x 720 at scale 1 with the top-level window over it.
struct WindowScene {
    ToolkitState state;
    RunStateScope run;
    WorkAreaScope area{1280, 720};
    CursorRecordingTop top{1280, 720};

    ~WindowScene() {
        // The windows go while the scene's guards still hold.
        top.clear();
    }

    // A pointer event through the dispatcher, at work-area position x, y.
    int pointer(int event, int x, int y, int clicks = 0) {
        setPointer(x, y);
        Fl::e_clicks = clicks;
        Fl::e_keysym = FL_Button + 1;
        return Fl::handle_(event, &top);
    }
    // An event given to one widget directly, as the main window's
    // dispatcher hands the top of the modal stack what happens outside it.
    static int sendTo(Fl_Widget& w, int event, int x, int y) {
        setPointer(x, y);
        return Fl::send_event(event, &w, w.top_window());
    }
    static int keyTo(Fl_Widget& w, int key) {
        setKey(key);
        return Fl::send_event(FL_KEYBOARD, &w, w.top_window());
    }
};

}  // namespace guitest
