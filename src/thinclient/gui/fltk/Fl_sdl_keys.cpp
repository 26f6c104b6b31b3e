// Keys: state bits and key codes from SDL key events, delivery with the
// two-key chords, and the input method's place.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/Fl_sdl_state.h"
#include "gui/fltk/gui_paste_input_receiver.h"

namespace {

struct KeyRow {
    SDL_Keycode sdl;
    int key;
};
// Keys whose code is not their character.
const KeyRow kKeys[] = {
    {SDLK_BACKSPACE, FL_BackSpace}, {SDLK_TAB, FL_Tab},           {SDLK_RETURN, FL_Enter},
    {SDLK_RETURN2, FL_Enter},       {SDLK_ESCAPE, FL_Escape},     {SDLK_DELETE, FL_Delete},
    {SDLK_CAPSLOCK, FL_Caps_Lock},  {SDLK_PRINTSCREEN, FL_Print}, {SDLK_SCROLLLOCK, FL_Scroll_Lock},
    {SDLK_PAUSE, FL_Pause},         {SDLK_INSERT, FL_Insert},     {SDLK_HOME, FL_Home},
    {SDLK_PAGEUP, FL_Page_Up},      {SDLK_END, FL_End},           {SDLK_PAGEDOWN, FL_Page_Down},
    {SDLK_RIGHT, FL_Right},         {SDLK_LEFT, FL_Left},         {SDLK_DOWN, FL_Down},
    {SDLK_UP, FL_Up},               {SDLK_NUMLOCKCLEAR, FL_Num_Lock}, {SDLK_APPLICATION, FL_Menu},
    {SDLK_MENU, FL_Menu},           {SDLK_HELP, FL_Help},         {SDLK_LCTRL, FL_Control_L},
    {SDLK_LSHIFT, FL_Shift_L},      {SDLK_LALT, FL_Alt_L},        {SDLK_LGUI, FL_Meta_L},
    {SDLK_RCTRL, FL_Control_R},     {SDLK_RSHIFT, FL_Shift_R},    {SDLK_RALT, FL_Alt_R},
    {SDLK_RGUI, FL_Meta_R},         {SDLK_AC_BACK, FL_AC_Back},
};

// The keypad: raw code (digits at 0xFF80 + the digit), the key with Num
// Lock and without it.
struct PadRow {
    SDL_Keycode sdl;
    int raw;
    int withNumLock;
    int withoutNumLock;
};
const PadRow kPad[] = {
    {SDLK_KP_DIVIDE, FL_KP + '/', '/', '/'},     {SDLK_KP_MULTIPLY, FL_KP + '*', '*', '*'},
    {SDLK_KP_MINUS, FL_KP + '-', '-', '-'},      {SDLK_KP_PLUS, FL_KP + '+', '+', '+'},
    {SDLK_KP_ENTER, FL_KP_Enter, FL_Enter, FL_Enter},
    {SDLK_KP_1, 0xFF81, '1', FL_End},       {SDLK_KP_2, 0xFF82, '2', FL_Down},
    {SDLK_KP_3, 0xFF83, '3', FL_Page_Down}, {SDLK_KP_4, 0xFF84, '4', FL_Left},
    {SDLK_KP_5, 0xFF85, '5', 0xFF85},  {SDLK_KP_6, 0xFF86, '6', FL_Right},
    {SDLK_KP_7, 0xFF87, '7', FL_Home},      {SDLK_KP_8, 0xFF88, '8', FL_Up},
    {SDLK_KP_9, 0xFF89, '9', FL_Page_Up},   {SDLK_KP_0, 0xFF80, '0', FL_Insert},
    {SDLK_KP_PERIOD, FL_KP + '.', '.', FL_Delete},
};

const SDL_Keymod kAltMods = SDL_Keymod(KMOD_LALT | KMOD_RALT);
// Where the candidate window goes when nothing takes text: out of sight.
const int kFallbackDesktopW = 3840;
const int kFallbackDesktopH = 2160;

}  // namespace

void Fl::translate_key(const SDL_KeyboardEvent& key) {
    int count = 0;
    const Uint8* down = fl_sdl.keyboard_state(&count);
    auto held = [&](SDL_Scancode a, SDL_Scancode b) {
        return down && ((int(a) < count && down[a]) || (int(b) < count && down[b]));
    };
    const Uint16 mod = key.keysym.mod;
    int state = e_state & int(0xFF000000u);
    if (held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT)) state |= FL_SHIFT;
    if (mod & KMOD_CAPS) state |= FL_CAPS_LOCK;
    if (held(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL) || (mod & KMOD_CTRL)) state |= FL_CTRL;
    if (held(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT)) state |= FL_ALT;
    if (mod & KMOD_NUM) state |= FL_NUM_LOCK;
    if (held(SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI)) state |= FL_META;
    e_state = state;

    const SDL_Keycode sym = key.keysym.sym;
    for (const PadRow& p : kPad) {
        if (p.sdl == sym) {
            e_raw_keysym = p.raw;
            e_keysym = (state & FL_NUM_LOCK) ? p.withNumLock : p.withoutNumLock;
            return;
        }
    }
    int code = int(sym);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        code = FL_F + 1 + int(sym - SDLK_F1);
    } else {
        bool tabled = false;
        for (const KeyRow& k : kKeys) {
            if (k.sdl == sym) {
                code = k.key;
                tabled = true;
                break;
            }
        }
        // Command keys name the letter at the key's place, whatever the
        // layout: Ctrl with the key of C on a Cyrillic layout is Ctrl+C.
        const SDL_Scancode sc = key.keysym.scancode;
        if (!tabled && (state & FL_COMMAND_KEYS) && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
            code = 'a' + int(sc - SDL_SCANCODE_A);
    }
    e_keysym = e_raw_keysym = code;
}

int Fl::dispatch_key(Fl_Widget* window) {
    if (!chord_pending) return handle(FL_KEYBOARD, window);
    // Function, navigation and modifier keys wait: the chord's second key is
    // a character.
    if (e_keysym & 0xFF00) return 0;
    const int r = chord_key ? handle(FL_CHORD, window) : 0;
    chord_pending = false;
    chord_key = 0;
    return r;
}

void fl_place_text_input() {
    SDL_Rect r{};
    auto* receiver = dynamic_cast<gui::IPasteInputReceiver*>(Fl::focus());
    if (receiver) {
        int x = 0, y = 0, w = 0, h = 0, caret = 0, dy = 0;
        receiver->textInputArea(x, y, w, h, caret, dy);
        caret = std::clamp(caret, 0, std::max(w, 0));
        r = {x + caret, y + dy, w - caret, h};
    } else {
        SDL_DisplayMode mode{};
        if (fl_sdl.desktop_mode(0, &mode) == 0)
            r = {mode.w, mode.h, 0, 0};
        else
            r = {kFallbackDesktopW, kFallbackDesktopH, 0, 0};
    }
    SDL_SetTextInputRect(&r);
}

void fl_handle_key_event(Fl_Window* window, const SDL_Event& e, bool& keyHandled) {
    Fl_Widget* w = window;
    Fl_Sdl_State& s = fl_sdl_state();
    switch (e.type) {
    case SDL_KEYDOWN:
        keyHandled = true;
        Fl::translate_key(e.key);
        Fl::e_text = Fl::e_text_buffer;
        Fl::e_text_buffer[0] = 0;
        Fl::e_length = 0;
        s.keyDownFocus = Fl::focus();
        Fl::dispatch_key(w);
        Fl::e_text_buffer[0] = 0;
        Fl::e_length = 0;
        if (e.key.keysym.sym == SDLK_LGUI || e.key.keysym.sym == SDLK_RGUI) fl_place_text_input();
        break;
    case SDL_KEYUP:
        keyHandled = true;
        Fl::translate_key(e.key);
        Fl::e_text = Fl::e_text_buffer;
        Fl::e_text_buffer[0] = 0;
        Fl::e_length = 0;
        Fl::handle(FL_KEYUP, w);
        // Alt never stays held after the window was left with Alt+Tab.
        fl_sdl.set_mod_state(SDL_Keymod(fl_sdl.mod_state() & ~kAltMods));
        break;
    case SDL_TEXTINPUT: {
        keyHandled = true;
        // Text typed before the focus moved is not for the new focus.
        if (Fl::focus() != s.keyDownFocus) break;
        const size_t n = strnlen(e.text.text, sizeof Fl::e_text_buffer - 1);
        std::copy(e.text.text, e.text.text + n, Fl::e_text_buffer);
        Fl::e_text_buffer[n] = 0;
        Fl::e_text = Fl::e_text_buffer;
        Fl::e_length = int(n);
        Fl::dispatch_key(w);
        break;
    }
    default:
        break;
    }
}
