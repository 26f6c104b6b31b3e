// Displays and the pixel scale: the display under the window, its size and
// DPI, the scale that follows from them, and the window's move between
// displays of different sizes.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "adt/adt_log.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/fl_cursor.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/paint/paint_font.h"

namespace {

const int kBaseDpi = 96;

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void logScale(const char* head, int dpi, const float* triple, int scale, int display) {
    adt::WriteLog(adt::LogInfo, (std::string(head) + std::to_string(dpi) + "(" + number(triple[0]) + ", " +
                                 number(triple[1]) + ", " + number(triple[2]) + "), pixel width: " +
                                 std::to_string(scale) + " index: " + std::to_string(display))
                                    .c_str());
}

// Window size and position follow a display that changed size: the size
// in proportion, the position towards the pointer when it shrank.
void followDisplay(SDL_Window* window, int oldW, int oldH, int newW, int newH) {
    int mx = 0, my = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    fl_sdl.global_mouse_state(&mx, &my);
    fl_sdl.window_position(window, &wx, &wy);
    fl_sdl.window_size(window, &ww, &wh);
    if (newW != oldW && oldW > 0) {
        ww = int(int64_t(newW) * ww / oldW);
        if (newW < oldW) wx = int(int64_t(mx - wx) * newW / oldW) + wx;
    }
    if (newH != oldH && oldH > 0) {
        wh = int(int64_t(newH) * wh / oldH);
        if (newH < oldH) wy = int(int64_t(my - wy) * newH / oldH) + wy;
    }
    ww = std::min(ww, newW);
    wh = std::min(wh, newH);
    fl_sdl.set_window_size(window, ww, wh);
    fl_sdl.set_window_position(window, wx, wy);
    Fl::window_pixel_w = ww;
    Fl::window_pixel_h = wh;
}

}  // namespace

int Fl::scale_for_dpi(float diagonal, float horizontal, float vertical, int* dpi_per_pixel) {
    const float dpi = std::max({float(kBaseDpi), diagonal, horizontal, vertical});
    int scale = int(std::lround(dpi * 1.05f / float(kBaseDpi)));
    // A plain 5 % margin would call 230 DPI three; such displays get two.
    if (scale == 3) scale = int(std::lround(dpi / float(kBaseDpi)));
    scale = std::max(scale, 1);
    if (dpi_per_pixel) *dpi_per_pixel = std::max(kBaseDpi, int(std::lround(dpi / float(scale))));
    return scale;
}

void Fl::check_display(int mode) {
    Fl_Platform_State& p = fl_platform();
    SDL_Window* window = p.window;
    const int display = window ? fl_sdl.window_display(window) : 0;
    SDL_Rect bounds{};
    const bool haveBounds = display >= 0 && fl_sdl.display_bounds(display, &bounds) == 0;
    if (mode == 0) {
        if (haveBounds) {
            p.displayW = bounds.w;
            p.displayH = bounds.h;
        }
        if (gui_options.verbose) log_displays();
    }
    if (mode == 2) {
        if (haveBounds && window && p.displayW > 0 && (bounds.w != p.displayW || bounds.h != p.displayH))
            followDisplay(window, p.displayW, p.displayH, bounds.w, bounds.h);
        if (haveBounds) {
            p.displayW = bounds.w;
            p.displayH = bounds.h;
        }
        display_changed = true;
        window_size_changed = true;
    }
    if (gui_options.pixel_width > 0) return;
    float triple[3];
    if (display < 0 || fl_sdl.display_dpi(display, &triple[0], &triple[1], &triple[2]) != 0) return;
    if (p.haveDpi && std::equal(triple, triple + 3, p.dpi)) return;
    std::copy(triple, triple + 3, p.dpi);
    p.haveDpi = true;
    const int dpi = int(std::max({float(kBaseDpi), triple[0], triple[1], triple[2]}));
    const int scale = scale_for_dpi(triple[0], triple[1], triple[2], &screen_dpi);
    if (gui_options.verbose && mode == 0) logScale("[verbose]Autodetect pixel width - dpi: ", dpi, triple, scale, display);
    if (scale == pixel_scale || gui_options.freeze_scale) return;
    pixel_scale = scale;
    if (gui_options.verbose && mode != 0)
        logScale("[verbose]Autodetect change pixel width - dpi: ", dpi, triple, scale, display);
    // Text and fonts were rendered for the old scale.
    clearTextCaches();
    if (Fl_Gui_Hooks::pixel_scale_changed) Fl_Gui_Hooks::pixel_scale_changed();
    if (Font::table()) {
        // Obtained again: the font at the same index and size is another
        // one at the new scale.
        const Fl_Font face = fl_font();
        const Fl_Fontsize size = fl_size();
        auto* driver = static_cast<Fl_SDL_Graphics_Driver*>(Fl_Display_Device::display_device()->driver());
        driver->set_scaled_font(nullptr, face);
        fl_font(face, size);
    }
    ++dpi_generation;
    display_changed = true;
    window_size_changed = true;
    fl_free_cursors();
}

void Fl::log_displays() {
    if (!gui_options.verbose) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const int count = fl_sdl.num_displays();
    std::string s = std::string("[verbose] SDL Video info driver: ") + (driver ? driver : "") +
                    " numDisplays: " + std::to_string(count);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetDisplayName(i);
        s += "\n\ndisplay: " + std::to_string(i) + " ---------------" + "\nname: " + (name ? name : "");
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(i, &mode) != 0)
            s += "\nSDL_GetCurrentDisplayMode error: " + std::string(SDL_GetError());
        else
            s += "\nformat: " + std::to_string(mode.format) + " w: " + std::to_string(mode.w) +
                 " h: " + std::to_string(mode.h) + " refresh_rate: " + std::to_string(mode.refresh_rate);
        float d = 0, h = 0, v = 0;
        fl_sdl.display_dpi(i, &d, &h, &v);
        s += "\nddpi: " + number(d) + " hdpi: " + number(h) + " vdpi: " + number(v);
        SDL_Rect r{};
        fl_sdl.display_bounds(i, &r);
        s += "\nbounds: " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
             std::to_string(r.h) + " ";
    }
    s += "\n";
    adt::WriteLog(adt::LogInfo, s.c_str());
}
