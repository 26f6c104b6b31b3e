// GUI start-up: the one SDL window with its OpenGL ES 2 context at the
// stored placement (or only an event loop in batch mode), the window icon,
// fonts, and the listening end of the instance hand-over.
#include <SDL2/SDL.h>
#ifdef ORVO_SANITIZE
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/Gl_Texture.h"
#include "gui/fltk/fl_cursor.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_programs.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_font.h"

namespace {

// Windows never get smaller than this, in logical pixels.
const int kMinimumWindowSize = 200;
const int kIconSize = 32;

bool pointInside(int x, int y, const SDL_Rect& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

Fl_Platform_State& fl_platform() {
    static Fl_Platform_State state;
    return state;
}

void fl_reset_display_state() {
    Fl_Platform_State& p = fl_platform();
    p.haveDpi = false;
    p.displayW = p.displayH = -1;
    p.maxExtent = 0;
}

Fl_Initial_Geometry fl_initial_window_geometry(const Fl_Window_Placement& placement) {
    Fl_Initial_Geometry g;
    g.w = placement.w;
    g.h = placement.h;
    const int displays = fl_sdl.num_displays();
    const int display = placement.display >= 0 && placement.display < displays ? placement.display : 0;
    switch (placement.style) {
    case 1: {
        bool inside = false;
        for (int i = 0; i < displays && !inside; ++i) {
            SDL_Rect r{};
            if (fl_sdl.display_bounds(i, &r) == 0) inside = pointInside(placement.x, placement.y, r);
        }
        if (inside) {
            g.x = placement.x;
            g.y = placement.y;
            break;
        }
        // Off every display (one was unplugged): centred on the first,
        // and no larger than three quarters of it.
        SDL_Rect r{};
        if (fl_sdl.display_bounds(0, &r) == 0) {
            if (g.w > r.w) g.w = r.w * 3 / 4;
            if (g.h > r.h) g.h = r.h * 3 / 4;
        }
        g.x = g.y = int(SDL_WINDOWPOS_CENTERED_DISPLAY(0));
        break;
    }
    case 2:
        g.x = g.y = int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
        g.flags = SDL_WINDOW_MAXIMIZED;
        break;
    default:
        g.x = g.y = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        break;
    }
    return g;
}

SDL_Window* Fl::sdl_window() {
    return fl_platform().window;
}

int Fl::window_mode() {
    SDL_Window* w = fl_platform().window;
    if (!w) return 0;
    return (fl_sdl.window_flags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP ? 1 : 2;
}

bool Fl::gui_init(const char* title, const char* font_settings) {
    Fl_Platform_State& p = fl_platform();
    Fl_Gui_Options& o = gui_options;
    if (o.open_existing && redirect_to_running_instance()) return false;

    window_pixel_w = window_placement.w;
    window_pixel_h = window_placement.h;
    SDL_SetHint("SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR", "0");
    if (o.pixel_width > 0) pixel_scale = o.pixel_width;

    if (o.batch) {
        if (SDL_Init(SDL_INIT_EVENTS) != 0) {
            std::printf("Error: %s\n", SDL_GetError());
            std::fflush(stdout);
            return false;
        }
        init_fonts(font_settings);
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("Error: %s\n", SDL_GetError());
        std::fflush(stdout);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_EGL, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);

    const Fl_Initial_Geometry g = fl_initial_window_geometry(window_placement);
    p.window = SDL_CreateWindow(title ? title : "", g.x, g.y, g.w, g.h,
                                g.flags | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    window_pixel_w = g.w;
    window_pixel_h = g.h;
    if (!p.window) {
        adt::WriteLog(adt::LogErrorLevel,
                      (std::string("SDL error ") + "SDL_CreateWindow" + " " + SDL_GetError()).c_str());
    } else {
        SDL_SetWindowMinimumSize(p.window, kMinimumWindowSize * pixel_scale, kMinimumWindowSize * pixel_scale);
        set_window_icons();
        // Later starts hand themselves over through this.
        listen_for_instances();
    }
    p.context = p.window ? SDL_GL_CreateContext(p.window) : nullptr;
    if (!p.context) adt::WriteLog(adt::LogErrorLevel, "GLError sdl_gl_context is null");

    float dpi[3];
    if (fl_sdl.display_dpi(0, &dpi[0], &dpi[1], &dpi[2]) == 0)
        screen_dpi = int(std::lround((dpi[0] + dpi[1] + dpi[2]) / 3.0f));
    else
        screen_dpi = 96;
    fl_reset_display_state();
    check_display(0);
    init_fonts(font_settings);
    if (p.window) SDL_GL_GetDrawableSize(p.window, &gles2_drawable_w, &gles2_drawable_h);
    if (p.context && gles2_init()) return true;
    throw adt::Exception("OpenGL init error");
}

#ifdef ORVO_SANITIZE
namespace {

// Sanitizer builds: Mesa's driver holds a few blocks through its own
// globals. When the GL library unloads it at shut-down those globals go, and
// the leak check at exit reports the blocks from code it can no longer name.
// Kept mapped, the driver still reaches them.
int pinGlDriver(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace
#endif

void Fl::gui_shutdown() {
#ifdef ORVO_SANITIZE
    dl_iterate_phdr(&pinGlDriver, nullptr);
#endif
    Fl_Platform_State& p = fl_platform();
    p.channel.close();
    fl_free_cursors();
    if (p.context) {
        // The cached programs go while their context is current, so the
        // caches hold nothing to hand to GL once the context is gone.
        SDL_GL_MakeCurrent(p.window, p.context);
        gles2_release_programs();
        SDL_GL_DeleteContext(p.context);
    }
    if (p.window) SDL_DestroyWindow(p.window);
    p.context = nullptr;
    p.window = nullptr;
    fl_reset_display_state();
}

void Fl::set_window_icons() {
    SDL_Window* w = fl_platform().window;
    if (!w || !Fl_Gui_Hooks::window_icon) return;
    if (SDL_Surface* icon = Fl_Gui_Hooks::window_icon(gui_options.console_edition, kIconSize)) {
        SDL_SetWindowIcon(w, icon);
        SDL_FreeSurface(icon);
    }
}

void Fl::init_fonts(const char* font_settings) {
    fl_platform().fontSettings = font_settings ? font_settings : "";
    if (Fl_Gui_Hooks::load_font_config) Fl_Gui_Hooks::load_font_config(fl_platform().fontSettings.c_str());
    // Index 0 of the font table stands for the system font.
    if (Font::table()) fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
}

int Fl::max_screen_extent(double factor) {
    Fl_Platform_State& p = fl_platform();
    if (!p.maxExtent) {
        for (int i = 0; i < fl_sdl.num_displays(); ++i) {
            SDL_Rect r{};
            if (fl_sdl.display_bounds(i, &r) == 0) p.maxExtent = std::max({p.maxExtent, r.w, r.h});
        }
    }
    p.maxExtent = std::max({p.maxExtent, window_pixel_w, window_pixel_h});
    // The texture limit is known once a GL context is current.
    const int textureLimit = SDL_GL_GetCurrentContext() ? gles2_max_texture_size() : 0;
    if (textureLimit > 0 && p.maxExtent > textureLimit) p.maxExtent = textureLimit;
    return int(p.maxExtent * factor);
}
