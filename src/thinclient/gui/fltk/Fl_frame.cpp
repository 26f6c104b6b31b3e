// The frame: SDL events into the toolkit, then, when something asks for it,
// layout, drawing of the whole window and the buffer swap, followed by the
// caches' per-frame upkeep.
#include <SDL2/SDL.h>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/fltk/gles2_render.h"

namespace {

// Without input a frame is still drawn about this often.
const uint32_t kIdleFrameMs = 500;

}  // namespace

bool Fl::present_frame(bool& drawn, bool& input_handled) {
    drawn = false;
    input_handled = false;
    if (!frames_enabled) return false;
    if (gui_options.batch) return true;
    Fl_Platform_State& p = fl_platform();
    Fl_Window* window = first_window();
    input_handled = process_sdl_events(window);
    serve_instances();
    window = first_window();
    if (input_activity > 0) {
        --input_activity;
    } else {
        if (!input_handled && frame_time - p.lastFrame > kIdleFrameMs) ++input_activity;
        return true;
    }
    if (!window) return true;

    const int s = pixel_scale > 0 ? pixel_scale : 1;
    const int lw = window_pixel_w / s, lh = window_pixel_h / s;
    if (lw != window->w() || lh != window->h()) window->resize(0, 0, lw, lh);
    gles2_drawable_w = window_pixel_w;
    gles2_drawable_h = window_pixel_h;
    gles2_start_frame();
    const bool wasInFrame = in_frame;
    in_frame = true;
    damage(FL_DAMAGE_CHILD);
    window->damage(FL_DAMAGE_ALL | FL_DAMAGE_EXPOSE, 0, 0, window->w(), window->h());
    flush_windows();
    screen_changed = false;
    if ((damage() || window->layout_damage()) && input_activity == 0) input_activity = 1;
    window->clear_damage();
    if (p.window) SDL_GL_SwapWindow(p.window);
    drawn = true;
    p.lastFrame = frame_time;
    if (Fl_Gui_Hooks::frame_swapped) Fl_Gui_Hooks::frame_swapped();
    trimTextCaches();
    in_frame = wasInFrame;
    return true;
}
