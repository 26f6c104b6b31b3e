// The SDL state the platform layer reads besides its events: pointer and
// keyboard state, displays and the window's geometry. Tests replace single
// entries to drive the layer with a state they choose; everything else
// calls SDL.
#pragma once

#include <SDL2/SDL.h>

// Every query the platform layer makes of SDL outside its event queue.
struct Fl_Sdl_Queries {
    Uint32 (*mouse_state)(int* x, int* y) = SDL_GetMouseState;
    Uint32 (*global_mouse_state)(int* x, int* y) = SDL_GetGlobalMouseState;
    const Uint8* (*keyboard_state)(int* count) = SDL_GetKeyboardState;
    SDL_Keymod (*mod_state)() = SDL_GetModState;
    void (*set_mod_state)(SDL_Keymod state) = SDL_SetModState;
    int (*num_displays)() = SDL_GetNumVideoDisplays;
    int (*display_bounds)(int index, SDL_Rect* rect) = SDL_GetDisplayBounds;
    int (*display_dpi)(int index, float* ddpi, float* hdpi, float* vdpi) = SDL_GetDisplayDPI;
    int (*desktop_mode)(int index, SDL_DisplayMode* mode) = SDL_GetDesktopDisplayMode;
    int (*window_display)(SDL_Window* window) = SDL_GetWindowDisplayIndex;
    Uint32 (*window_flags)(SDL_Window* window) = SDL_GetWindowFlags;
    void (*window_position)(SDL_Window* window, int* x, int* y) = SDL_GetWindowPosition;
    void (*window_size)(SDL_Window* window, int* w, int* h) = SDL_GetWindowSize;
    void (*set_window_position)(SDL_Window* window, int x, int y) = SDL_SetWindowPosition;
    void (*set_window_size)(SDL_Window* window, int w, int h) = SDL_SetWindowSize;
};

inline Fl_Sdl_Queries fl_sdl;
