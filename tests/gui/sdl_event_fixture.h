// Synthetic SDL events for the event-translation tests: events queued with
// the timestamps the test chooses, pointer and keyboard state the test
// sets, and a shown window with a logging widget inside.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/Fl_sdl_state.h"
#include "toolkit_fixture.h"

namespace guitest {

// The pointer and keyboard as SDL would report them.
struct FakeInput {
    int x = 0, y = 0;
    Uint32 buttons = 0;
    int globalX = 0, globalY = 0;
    Uint8 keys[SDL_NUM_SCANCODES] = {};
    SDL_Keymod mods = KMOD_NONE;
    Uint32 windowFlags = SDL_WINDOW_SHOWN;
    int display = 0;
    int windowX = 0, windowY = 0;
    static FakeInput*& current() {
        static FakeInput* c = nullptr;
        return c;
    }
};

// Installs the fake input and a clean translation state; puts everything
// back afterwards.
class SdlEventScope {
public:
    SdlEventScope() : _queries(fl_sdl) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        FakeInput::current() = &input;
        fl_sdl.mouse_state = [](int* x, int* y) {
            FakeInput* f = FakeInput::current();
            if (x) *x = f->x;
            if (y) *y = f->y;
            return f->buttons;
        };
        fl_sdl.global_mouse_state = [](int* x, int* y) {
            FakeInput* f = FakeInput::current();
            if (x) *x = f->globalX;
            if (y) *y = f->globalY;
            return f->buttons;
        };
        fl_sdl.keyboard_state = [](int* n) -> const Uint8* {
            if (n) *n = SDL_NUM_SCANCODES;
            return FakeInput::current()->keys;
        };
        fl_sdl.mod_state = [] { return FakeInput::current()->mods; };
        fl_sdl.set_mod_state = [](SDL_Keymod m) { FakeInput::current()->mods = m; };
        fl_sdl.window_flags = [](SDL_Window*) { return FakeInput::current()->windowFlags; };
        fl_sdl.window_display = [](SDL_Window*) { return FakeInput::current()->display; };
        fl_sdl.window_position = [](SDL_Window*, int* x, int* y) {
            *x = FakeInput::current()->windowX;
            *y = FakeInput::current()->windowY;
        };
        // No display to measure unless a test sets one up.
        fl_sdl.num_displays = [] { return 1; };
        fl_sdl.display_bounds = [](int, SDL_Rect*) { return -1; };
        fl_sdl.display_dpi = [](int, float*, float*, float*) { return -1; };
        fl_reset_sdl_state();
        fl_reset_display_state();
        _scale = Fl::pixel_scale;
        _placement = Fl::window_placement;
        _pw = Fl::window_pixel_w;
        _ph = Fl::window_pixel_h;
        Fl::window_pixel_w = 800;
        Fl::window_pixel_h = 600;
        Fl::quit_requested = false;
        Fl::input_activity = 0;
    }
    SdlEventScope(const SdlEventScope&) = delete;
    SdlEventScope& operator=(const SdlEventScope&) = delete;
    ~SdlEventScope() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        fl_sdl = _queries;
        fl_reset_sdl_state();
        fl_reset_display_state();
        FakeInput::current() = nullptr;
        Fl::pixel_scale = _scale;
        Fl::window_placement = _placement;
        Fl::window_pixel_w = _pw;
        Fl::window_pixel_h = _ph;
        Fl::quit_requested = false;
        Fl::input_activity = 0;
        Fl::display_changed = Fl::window_size_changed = false;
    }

    FakeInput input;

private:
    Fl_Sdl_Queries _queries;
    Fl_Window_Placement _placement;
    int _scale, _pw, _ph;
};

// Queues one event with its timestamp (SDL_PushEvent would stamp it with
// the real clock).
inline void queue(SDL_Event e, Uint32 timestamp) {
    e.common.timestamp = timestamp;
    SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0);
}

inline void queueButton(bool down, Uint8 button, Uint32 t, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    queue(e, t);
}

inline void queueMotion(Uint32 t) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    queue(e, t);
}

inline void queueFinger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 t) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    queue(e, t);
}

inline void queueKey(bool down, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod, Uint32 t) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    queue(e, t);
}

inline void queueText(const char* text, Uint32 t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    queue(e, t);
}

inline void queueWindow(Uint8 event, int data1, int data2, Uint32 t) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    queue(e, t);
}

inline void queueWheel(int x, int y, Uint32 t) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    queue(e, t);
}

// One pass of the frame's event pump at a frame time. A pass that stopped
// early (a display change) leaves SDL's end-of-poll marker queued before
// the events the test adds next; it goes first, as the next frame's empty
// pass would take it.
inline bool pump(Fl_Window& w, Uint32 frameTime) {
    SDL_FlushEvent(SDL_POLLSENTINEL);
    Fl::frame_time = frameTime;
    return Fl::process_sdl_events(&w);
}

// A window with one widget that logs pointer events with the event state,
// asks for double clicks and takes presses, keys and text.
struct EventScene {
    ToolkitState state;
    std::vector<std::string> events;
    EventLog log;
    bool wantDoubleClicks = true;
    Fl_Window window{800, 600};
    Probe* target;

    EventScene() {
        target = new Probe(log, "t", 0, 0, 400, 300);
        target->accepts = {FL_PUSH, FL_RELEASE, FL_DRAG, FL_MOVE, FL_KEYBOARD, FL_MOUSEWHEEL, FL_FOCUS, FL_ENTER};
        target->onEvent = [this](int e) {
            std::string s = eventName(e);
            if (e == FL_PUSH) {
                s += "(clicks=" + std::to_string(Fl::event_clicks()) + ",button=" + std::to_string(Fl::event_button()) +
                     ")";
                if (wantDoubleClicks) Fl::double_click_request = 1;
            }
            if (e == FL_DRAG || e == FL_MOVE || e == FL_RELEASE)
                s += "(is_click=" + std::to_string(Fl::event_is_click()) + ")";
            if (e == FL_KEYBOARD) s += "(key=" + std::to_string(Fl::event_key()) + ",text=" + Fl::event_text() + ")";
            if (e == FL_MOUSEWHEEL) s += "(dx=" + std::to_string(Fl::e_dx) + ",dy=" + std::to_string(Fl::e_dy) + ")";
            if (e == FL_PUSH || e == FL_RELEASE || e == FL_KEYBOARD || e == FL_MOUSEWHEEL || e == FL_DRAG ||
                e == FL_CHORD)
                events.push_back(s);
        };
        window.end();
        window.show();
    }
    ~EventScene() { target->onEvent = nullptr; }
    std::string joined() const {
        std::string s;
        for (const std::string& e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

}  // namespace guitest
