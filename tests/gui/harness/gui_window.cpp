#include "harness/gui_window.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <stdexcept>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Device.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/fltk/gles2_programs.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "gui/paint_install.h"
#include "adt/adt_file.h"
#include "gui/font_table.h"

namespace guitest {

GlWindow& GlWindow::instance() {
    static GlWindow window;
    return window;
}

GlWindow::GlWindow() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _window = SDL_CreateWindow("gui tests", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!_window) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    _context = SDL_GL_CreateContext(_window);
    if (!_context) throw std::runtime_error(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(_window, &gles2_drawable_w, &gles2_drawable_h);
    if (!gles2_init()) throw std::runtime_error("OpenGL init error");
    Fl_Display_Device::display_device();
    gui::installPainting();
    Fl::pixel_scale = 1;
    // The program's fonts, from the built-in files beside the test program
    // (a font test may have started them already).
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string folder(path, size_t(n > 0 ? n : 0));
    gui::installFonts(adt::LongString(folder.substr(0, folder.rfind('/')).c_str()));
    if (!Font::table()) Fl::init_fonts("");
    // GL objects go while the context still exists. The context and window
    // stay to the end of the process: tearing them down unloads GL driver
    // code whose allocations the leak checker then cannot name.
    std::atexit([] {
        clearTextCaches();
        gles2_release_programs();
    });
}

void GlWindow::beginFrame(int scale) {
    if (scale != Fl::pixel_scale) gui::changePixelScale(scale);
    SDL_GL_GetDrawableSize(_window, &gles2_drawable_w, &gles2_drawable_h);
    gles2_start_frame();
    while (fl_graphics_driver->clip_depth() > 0) fl_pop_clip();
    paint::activePainter->clearClip();
    fl_set_alpha(255);
    fl_color(FL_BLACK);
}

std::string GlWindow::screenshot(int x, int y, int w, int h) {
    return gles2_read_pixels_png(x, y, w, h);
}

void GlWindow::endFrame() {
    SDL_GL_SwapWindow(_window);
    trimTextCaches();
}

}  // namespace guitest
