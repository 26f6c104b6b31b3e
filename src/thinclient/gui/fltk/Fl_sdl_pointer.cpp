// Pointer events: mouse buttons with the toolkit's own double-click
// detection, the click that activates the window, and touch (tap, drag,
// long press as right click, pinch as wheel).
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/Fl_sdl_state.h"

namespace {

// Double clicks: both presses within this of the first.
const uint32_t kDoubleClickMs = 500;
// Moving further than this from the press is no click any more.
const int kClickSlop = 5;
// A finger held this long is a right click.
const uint32_t kLongPressMs = 850;
// A finger may wander this far (times the pixel scale) and still be held.
const int kLongPressNear = 11;
const int kLongPressFar = 22;
// Fingers coming together or apart by this many pixels make a wheel step.
const int kPinchStep = 50;

enum Step { StepDown, StepUp };

void resetClicks(Fl_Sdl_State& s) {
    s.click = CLICK_IDLE;
    Fl::double_click_request = 0;
}

// One step of the double-click detection; the double click is sent from
// here on the second release.
void clickMachine(Fl_Window* window, Step step, uint32_t time, bool activation = false) {
    Fl_Sdl_State& s = fl_sdl_state();
    const bool inTime = time - s.firstPressTime <= kDoubleClickMs;
    switch (s.click) {
    case CLICK_IDLE:
        if (step == StepDown) {
            if (Fl::double_click_request) {
                s.firstPressTime = time;
                s.click = activation ? CLICK_FIRST_RELEASE : CLICK_FIRST_PRESS;
                Fl::double_click_request = 0;
            }
            return;
        }
        break;
    case CLICK_FIRST_PRESS:
        if (step == StepUp && inTime) {
            s.click = CLICK_FIRST_RELEASE;
            return;
        }
        break;
    case CLICK_FIRST_RELEASE:
        if (step == StepDown && inTime) {
            s.click = CLICK_SECOND_PRESS;
            if (s.longPress == LONG_PRESS_ARMED) s.longPress = LONG_PRESS_NONE;
            return;
        }
        break;
    case CLICK_SECOND_PRESS:
        if (step == StepUp && inTime) {
            const int s_ = Fl::pixel_scale;
            const Fl_Widget_Tracker alive(window);
            Fl::send_pointer_event(window, Fl::POINTER_PUSH, 1, 2, SDL_BUTTON_LMASK, s.lastX * s_, s.lastY * s_);
            if (alive.exists())
                Fl::send_pointer_event(window, Fl::POINTER_RELEASE, 1, 2, 0, s.lastX * s_, s.lastY * s_);
            s.click = CLICK_IDLE;
            return;
        }
        break;
    }
    resetClicks(s);
}

int toolkitButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_RIGHT: return 3;
    default: return sdlButton;
    }
}

int fingerPixel(float fraction, int size) {
    return int(std::lround(double(fraction) * size));
}

int findFinger(const Fl_Sdl_State& s, SDL_FingerID id) {
    for (uint32_t i = 0; i < s.fingers.count(); ++i)
        if (s.fingers[i].id == id && s.fingers[i].active) return int(i);
    return -1;
}

void takePinchDistances(Fl_Sdl_State& s) {
    if (s.fingers.count() == 2) {
        s.pinchDx = std::abs(s.fingers[0].x - s.fingers[1].x);
        s.pinchDy = std::abs(s.fingers[0].y - s.fingers[1].y);
    } else {
        s.pinchDx = s.pinchDy = 0;
    }
}

}  // namespace

mouse::FingerEvent::FingerEvent() {
    ADT_ASSERT_TEXT(!Fl::fingerEevent, "!fingerEevent");
    Fl::fingerEevent = 1;
}

mouse::FingerEvent::~FingerEvent() noexcept(false) {
    ADT_ASSERT_TEXT(Fl::fingerEevent, "fingerEevent");
    Fl::fingerEevent = 0;
}

int Fl::send_pointer_event(Fl_Window* window, int kind, int button, int clicks, unsigned mask, int x, int y) {
    Fl_Sdl_State& s = fl_sdl_state();
    const int scale = pixel_scale > 0 ? pixel_scale : 1;
    if (s.longPress == LONG_PRESS_ARMED) {
        const int dx = std::abs(x - s.fingerDownX), dy = std::abs(y - s.fingerDownY);
        const bool near = (dx <= kLongPressNear * scale && dy <= kLongPressFar * scale) ||
                          (dy <= kLongPressNear * scale && dx <= kLongPressFar * scale);
        if (!near) s.longPress = LONG_PRESS_NONE;
    }
    if (scale != 1) {
        x /= scale;
        y /= scale;
    }
    previous_event_x = e_x;
    previous_event_y = e_y;
    e_x = e_x_root = x;
    e_y = e_y_root = y;
    e_state &= 0x00FFFFFF;
    if (button > 0) e_state |= 0x800000 << button;
    if (mask & SDL_BUTTON_LMASK) e_state |= FL_BUTTON1;
    if (mask & SDL_BUTTON_MMASK) e_state |= FL_BUTTON2;
    if (mask & SDL_BUTTON_RMASK) e_state |= FL_BUTTON3;
    switch (kind) {
    case POINTER_PUSH:
        e_keysym = e_raw_keysym = FL_Button + button;
        e_clicks = clicks - 1;
        e_is_click = 1;
        s.pressX = s.lastX = x;
        s.pressY = s.lastY = y;
        return handle(FL_PUSH, window);
    case POINTER_RELEASE:
        e_keysym = e_raw_keysym = FL_Button + button;
        return handle(FL_RELEASE, window);
    case POINTER_MOVE:
        if (x == s.lastX && y == s.lastY) return 1;
        s.lastX = x;
        s.lastY = y;
        if (std::abs(x - s.pressX) > kClickSlop || std::abs(y - s.pressY) > kClickSlop) {
            e_is_click = 0;
            double_click_request = 0;
            s.click = CLICK_IDLE;
        }
        return handle(FL_MOVE, window);
    case POINTER_CLICK: {
        if (!button) return 0;
        e_keysym = e_raw_keysym = FL_Button + button;
        e_clicks = 0;
        e_is_click = 1;
        s.pressX = s.lastX = x;
        s.pressY = s.lastY = y;
        const Fl_Widget_Tracker alive(window);
        if (handle(FL_PUSH, window) && alive.exists()) handle(FL_RELEASE, window);
        return 1;
    }
    default:
        return 0;
    }
}

bool fl_pointer_filter(Fl_Window* window, const SDL_Event& e) {
    Fl_Sdl_State& s = fl_sdl_state();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        int x = 0, y = 0;
        const Uint32 mask = fl_sdl.mouse_state(&x, &y);
        if (e.button.button == SDL_BUTTON_LEFT) {
            Fl::send_pointer_event(window, Fl::POINTER_PUSH, 1, 1, mask, x, y);
            clickMachine(window, StepDown, e.button.timestamp);
        } else {
            Fl::send_pointer_event(window, Fl::POINTER_PUSH, toolkitButton(e.button.button), e.button.clicks, mask, x,
                                   y);
            resetClicks(s);
        }
        return true;
    }
    case SDL_MOUSEBUTTONUP: {
        int x = 0, y = 0;
        const Uint32 mask = fl_sdl.mouse_state(&x, &y);
        if (e.button.button == SDL_BUTTON_LEFT) {
            // The second release of a double click goes out with it.
            if (s.click != CLICK_SECOND_PRESS) Fl::send_pointer_event(window, Fl::POINTER_RELEASE, 1, 1, mask, x, y);
            clickMachine(window, StepUp, e.button.timestamp);
        } else {
            Fl::send_pointer_event(window, Fl::POINTER_RELEASE, toolkitButton(e.button.button), e.button.clicks, mask,
                                   x, y);
            resetClicks(s);
        }
        return true;
    }
    case SDL_WINDOWEVENT: {
        if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED || !s.mouseInside) return false;
        // The click that brought the window to the front.
        int x = 0, y = 0;
        const Uint32 mask = fl_sdl.global_mouse_state(nullptr, nullptr);
        fl_sdl.mouse_state(&x, &y);
        if (mask & SDL_BUTTON_LMASK) {
            Fl::send_pointer_event(window, Fl::POINTER_CLICK, 1, 1, mask, x, y);
            clickMachine(window, StepDown, e.window.timestamp, true);
        } else if (mask & (SDL_BUTTON_MMASK | SDL_BUTTON_RMASK)) {
            Fl::send_pointer_event(window, Fl::POINTER_CLICK, (mask & SDL_BUTTON_MMASK) ? 2 : 3, 1, mask, x, y);
            resetClicks(s);
        } else {
            return false;
        }
        return true;
    }
    case SDL_FINGERDOWN: {
        mouse::Finger f;
        f.id = e.tfinger.fingerId;
        f.x = fingerPixel(e.tfinger.x, Fl::window_pixel_w);
        f.y = fingerPixel(e.tfinger.y, Fl::window_pixel_h);
        f.active = 1;
        s.fingers.add(f);
        takePinchDistances(s);
        {
            mouse::FingerEvent finger;
            Fl::send_pointer_event(window, Fl::POINTER_PUSH, 1, 1, SDL_BUTTON_LMASK, f.x, f.y);
        }
        s.longPress = LONG_PRESS_ARMED;
        s.fingerDownTime = e.tfinger.timestamp;
        s.fingerDownX = f.x;
        s.fingerDownY = f.y;
        clickMachine(window, StepDown, e.tfinger.timestamp);
        return true;
    }
    case SDL_FINGERUP: {
        const int i = findFinger(s, e.tfinger.fingerId);
        if (i >= 0) s.fingers.deleteAt(uint32_t(i));
        s.pinchDx = s.pinchDy = 0;
        if (s.longPress == LONG_PRESS_FIRED) {
            // The right click went out already; this lift ends it.
            s.longPress = LONG_PRESS_NONE;
            resetClicks(s);
            return true;
        }
        if (s.click != CLICK_SECOND_PRESS) {
            mouse::FingerEvent finger;
            Fl::send_pointer_event(window, Fl::POINTER_RELEASE, 1, 1, 0, fingerPixel(e.tfinger.x, Fl::window_pixel_w),
                                   fingerPixel(e.tfinger.y, Fl::window_pixel_h));
        }
        s.longPress = LONG_PRESS_NONE;
        clickMachine(window, StepUp, e.tfinger.timestamp);
        return true;
    }
    default:
        return false;
    }
}

void fl_finger_motion(Fl_Window* window, const SDL_TouchFingerEvent& t) {
    Fl_Sdl_State& s = fl_sdl_state();
    const int i = findFinger(s, t.fingerId);
    const int x = fingerPixel(t.x, Fl::window_pixel_w), y = fingerPixel(t.y, Fl::window_pixel_h);
    if (i >= 0) {
        s.fingers[uint32_t(i)].x = x;
        s.fingers[uint32_t(i)].y = y;
    }
    if (s.fingers.count() == 2) {
        const int dx = std::abs(s.fingers[0].x - s.fingers[1].x);
        const int dy = std::abs(s.fingers[0].y - s.fingers[1].y);
        if (std::abs(dx - s.pinchDx) < kPinchStep && std::abs(dy - s.pinchDy) < kPinchStep) return;
        // Fingers closer: scroll down, as the wheel turned towards the user.
        if (dx < s.pinchDx || dy < s.pinchDy)
            Fl::e_dy = 1;
        else if (dx > s.pinchDx || dy > s.pinchDy)
            Fl::e_dy = -1;
        if (!s.wheelUnit || s.wheelUnit > 1) s.wheelUnit = 1;
        Fl::e_dx = 0;
        Fl::handle(FL_MOUSEWHEEL, window);
        s.pinchDx = dx;
        s.pinchDy = dy;
    } else if (s.fingers.count() == 1) {
        mouse::FingerEvent finger;
        Fl::send_pointer_event(window, Fl::POINTER_MOVE, 1, 1, SDL_BUTTON_LMASK, x, y);
    }
}

void fl_check_long_press(Fl_Window* window) {
    Fl_Sdl_State& s = fl_sdl_state();
    if (s.longPress != LONG_PRESS_ARMED || Fl::frame_time - s.fingerDownTime <= kLongPressMs ||
        s.fingers.count() == 2)
        return;
    s.longPress = LONG_PRESS_FIRED;
    Fl::send_pointer_event(window, Fl::POINTER_CLICK, 3, 1, SDL_BUTTON_RMASK, s.fingerDownX, s.fingerDownY);
}
