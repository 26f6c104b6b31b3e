// State shared by the platform layer's files: the SDL window and its GL
// context, the instance channel, the display and DPI last seen, and the
// frame clock. UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "gui/fltk/Fl.h"
#include "platform/instance_channel.h"

struct Fl_Platform_State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Other instances reach this one here (not in batch mode).
    platform::InstanceChannel channel;
    // The display's DPI triple and size at the last check.
    float dpi[3] = {0, 0, 0};
    bool haveDpi = false;
    int displayW = -1;
    int displayH = -1;
    // Largest display extent, computed once.
    int maxExtent = 0;
    // Frame time of the last drawn frame.
    uint32_t lastFrame = 0;
    std::string fontSettings;
};

Fl_Platform_State& fl_platform();

// Where and how the SDL window opens for the placement: position, size and
// window flags besides OpenGL and resizable.
struct Fl_Initial_Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    Uint32 flags = 0;
};
Fl_Initial_Geometry fl_initial_window_geometry(const Fl_Window_Placement& placement);

// Forgets the DPI and display size seen (a new window, or tests).
void fl_reset_display_state();
