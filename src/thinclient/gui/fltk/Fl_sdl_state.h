// State of the SDL event translation that lives across frames: the click
// machine, touch fingers and the long press, the wheel unit, the key-down
// focus and a drop in progress. UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "adt/adt_array.h"
#include "gui/fltk/Fl.h"

namespace mouse {

// One finger on the touch screen.
struct Finger {
    int64_t id = 0;
    // Window pixels.
    int32_t x = 0;
    int32_t y = 0;
    int32_t active = 0;
};

// Marks one finger-driven dispatch (tab bars, grids and form tabs behave
// as touch while it lasts); never nested.
class FingerEvent {
public:
    FingerEvent();
    FingerEvent(const FingerEvent&) = delete;
    FingerEvent& operator=(const FingerEvent&) = delete;
    ~FingerEvent() noexcept(false);
};

}  // namespace mouse

// Double-click detection, per press and release of the left button or a
// finger.
enum Fl_Click_State : int { CLICK_IDLE = 0, CLICK_FIRST_PRESS = 1, CLICK_FIRST_RELEASE = 2, CLICK_SECOND_PRESS = 3 };
enum Fl_Long_Press : int { LONG_PRESS_NONE = 0, LONG_PRESS_ARMED = 1, LONG_PRESS_FIRED = 2 };

struct Fl_Sdl_State {
    int click = CLICK_IDLE;
    uint32_t firstPressTime = 0;
    // Logical positions of the last press and the last pointer event.
    int pressX = 0, pressY = 0;
    int lastX = 0, lastY = 0;
    int longPress = LONG_PRESS_NONE;
    uint32_t fingerDownTime = 0;
    // Window pixels: the long press is measured and fired there.
    int fingerDownX = 0, fingerDownY = 0;
    adt::Array<mouse::Finger> fingers;
    // Distances between two fingers when the second came down or at the
    // last pinch step.
    int pinchDx = 0, pinchDy = 0;
    // Smallest vertical wheel amount seen; 0 before the first.
    int wheelUnit = 0;
    bool mouseInside = false;
    Fl_Widget* keyDownFocus = nullptr;
    bool dropping = false;
    std::string dropText;
};

inline Fl_Sdl_State fl_sdl_state_data;
inline Fl_Sdl_State& fl_sdl_state() {
    return fl_sdl_state_data;
}
// Back to a fresh start (tests).
void fl_reset_sdl_state();

// Pointer events: true when the event was consumed.
bool fl_pointer_filter(Fl_Window* window, const SDL_Event& e);
// A finger moved: drag with one finger, pinch with two.
void fl_finger_motion(Fl_Window* window, const SDL_TouchFingerEvent& t);
// Fires the long press as a right click once the finger was held long enough.
void fl_check_long_press(Fl_Window* window);
// The keyboard, text and window events the pointer filter left.
void fl_handle_key_event(Fl_Window* window, const SDL_Event& e, bool& keyHandled);
// The IME candidate window's place for the focus widget.
void fl_place_text_input();
