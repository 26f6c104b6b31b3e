// The SDL queue drained into the toolkit once a frame: pointer and key
// events, the wheel, window events that keep the stored placement, quit
// requests and file drops.
#include <SDL2/SDL.h>

#include <cstdlib>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/Fl_sdl_state.h"

namespace {

// A half-finished double click is forgotten after this.
const uint32_t kClickForgetMs = 750;
// Frames drawn after a key event.
const int kKeyActivityFrames = 4;

bool fullScreen(SDL_Window* w) {
    return (fl_sdl.window_flags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The display the window is on; the stored one while SDL cannot tell.
int windowDisplay() {
    const int d = fl_sdl.window_display(fl_platform().window);
    return d >= 0 ? d : Fl::window_placement.display;
}

void windowEvent(const SDL_WindowEvent& e) {
    Fl_Window_Placement& p = Fl::window_placement;
    SDL_Window* window = fl_platform().window;
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
        if (!fullScreen(window)) {
            p.prev_x = p.x;
            p.prev_y = p.y;
            p.x = e.data1;
            p.y = e.data2;
            p.style = 1;
            p.display = windowDisplay();
        }
        Fl::check_display(2);
        break;
    case SDL_WINDOWEVENT_RESIZED:
        if (!fullScreen(window)) {
            p.prev_w = p.w;
            p.prev_h = p.h;
            p.w = e.data1;
            p.h = e.data2;
            p.style = 1;
            p.display = windowDisplay();
        }
        Fl::window_pixel_w = e.data1;
        Fl::window_pixel_h = e.data2;
        Fl::window_size_changed = true;
        Fl::screen_changed = true;
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The move and resize that came with maximizing are undone in the
        // placement: restoring returns to the size before.
        p.x = p.prev_x;
        p.y = p.prev_y;
        p.w = p.prev_w;
        p.h = p.prev_h;
        p.style = 2;
        p.display = windowDisplay();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        p.style = 1;
        p.display = windowDisplay();
        break;
    case SDL_WINDOWEVENT_ENTER:
        fl_sdl_state().mouseInside = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        fl_sdl_state().mouseInside = false;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Fl::quit_requested = true;
        break;
    default:
        break;
    }
}

// A quit request shows a minimized window again, so that the user sees
// what follows (a question about unsaved work).
void quitRequested() {
    Fl::quit_requested = true;
    SDL_Window* window = fl_platform().window;
    if (!window || Fl::gui_options.batch || !(fl_sdl.window_flags(window) & SDL_WINDOW_MINIMIZED)) return;
    if (Fl::window_placement.style == 2)
        SDL_MaximizeWindow(window);
    else
        SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

void dropComplete(Fl_Window* window) {
    Fl_Sdl_State& s = fl_sdl_state();
    int mx = 0, my = 0, wx = 0, wy = 0;
    fl_sdl.global_mouse_state(&mx, &my);
    fl_sdl.window_position(fl_platform().window, &wx, &wy);
    const int scale = Fl::pixel_scale > 0 ? Fl::pixel_scale : 1;
    Fl::e_x = Fl::e_x_root = (mx - wx) / scale;
    Fl::e_y = Fl::e_y_root = (my - wy) / scale;
    Fl::e_text = s.dropText.data();
    Fl::e_length = int(s.dropText.size());
    if (window && s.dropping && Fl::e_x >= 0 && Fl::e_y >= 0 && Fl_Gui_Hooks::drop_target_at) {
        if (Fl_Widget* target = Fl_Gui_Hooks::drop_target_at(Fl::e_x, Fl::e_y))
            if (Fl_Gui_Hooks::accept_drop) Fl_Gui_Hooks::accept_drop(target);
    }
    s.dropping = false;
}

void wheel(Fl_Window* window, const SDL_MouseWheelEvent& w) {
    Fl_Sdl_State& s = fl_sdl_state();
    Fl::e_dx = -w.x;
    Fl::e_dy = 0;
    const int d = -w.y;
    if (!d) return;
    // Wheels that report many units per notch step one line per notch.
    if (!s.wheelUnit || s.wheelUnit > std::abs(d)) s.wheelUnit = std::abs(d);
    Fl::e_dy = d / s.wheelUnit;
    if (Fl::e_dy) Fl::handle(FL_MOUSEWHEEL, window);
}

}  // namespace


void fl_reset_sdl_state() {
    Fl_Sdl_State& s = fl_sdl_state();
    s.click = CLICK_IDLE;
    s.firstPressTime = 0;
    s.pressX = s.pressY = s.lastX = s.lastY = 0;
    s.longPress = LONG_PRESS_NONE;
    s.fingerDownTime = 0;
    s.fingerDownX = s.fingerDownY = 0;
    s.fingers.clear();
    s.pinchDx = s.pinchDy = 0;
    s.wheelUnit = 0;
    s.mouseInside = false;
    s.keyDownFocus = nullptr;
    s.dropping = false;
    s.dropText.clear();
    Fl::double_click_request = 0;
    Fl::chord_pending = false;
    Fl::chord_key = 0;
    Fl::fingerEevent = 0;
}

bool Fl::process_sdl_events(Fl_Window* window) {
    Fl_Sdl_State& s = fl_sdl_state();
    if ((s.click == CLICK_FIRST_PRESS || s.click == CLICK_FIRST_RELEASE) &&
        frame_time - s.firstPressTime > kClickForgetMs)
        s.click = CLICK_IDLE;
    fl_check_long_press(window);
    bool keyHandled = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (fl_pointer_filter(window, e)) {
            ++input_activity;
        } else {
            switch (e.type) {
            case SDL_MOUSEMOTION: {
                if (s.longPress == LONG_PRESS_ARMED) s.longPress = LONG_PRESS_NONE;
                int x = 0, y = 0;
                const Uint32 mask = fl_sdl.mouse_state(&x, &y);
                send_pointer_event(window, POINTER_MOVE, 0, 0, mask, x, y);
                break;
            }
            case SDL_MOUSEWHEEL:
                wheel(window, e.wheel);
                break;
            case SDL_FINGERMOTION:
                fl_finger_motion(window, e.tfinger);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
                fl_handle_key_event(window, e, keyHandled);
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window);
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested();
                break;
            case SDL_QUIT:
                quitRequested();
                break;
            case SDL_DROPBEGIN:
                s.dropText.clear();
                s.dropping = true;
                break;
            case SDL_DROPFILE:
                if (s.dropping && e.drop.file) {
                    if (!s.dropText.empty()) s.dropText += "\n";
                    s.dropText += e.drop.file;
                }
                SDL_free(e.drop.file);
                break;
            case SDL_DROPTEXT:
                // Dropped text is not taken, but SDL's copy is ours to free.
                SDL_free(e.drop.file);
                break;
            case SDL_DROPCOMPLETE:
                dropComplete(window);
                break;
            default:
                break;
            }
        }
        if (display_changed) {
            ++input_activity;
            display_changed = false;
            break;
        }
    }
    if (window_size_changed) {
        ++input_activity;
        window_size_changed = false;
    }
    if (screen_changed) ++input_activity;
    input_activity = keyHandled ? kKeyActivityFrames : std::min(input_activity, 1);
    return keyHandled;
}

void Fl::discard_mouse_clicks() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0)
        SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
}
