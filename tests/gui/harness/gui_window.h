// The GUI tests' window: one SDL window with an OpenGL ES 2.0 context for
// the whole test process (under Xvfb, or SDL's offscreen driver), the
// toolkit's GL layer started on it, the GL painter active and the
// program's font table started on the built-in fonts.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace guitest {

class GlWindow {
public:
    // Device pixels of the drawable; sheets at pixel scale 2 must fit.
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // Opens the window on first use; throws std::runtime_error when SDL or
    // GL cannot start.
    static GlWindow& instance();

    // Starts a frame at a pixel scale: a changed scale empties the text
    // caches and rebuilds the font table; the drawable is cleared to white,
    // the clip and alpha reset.
    void beginFrame(int scale);
    // The block (toolkit units) as PNG bytes, read before the swap.
    std::string screenshot(int x, int y, int w, int h);
    // Swaps and trims the text caches, as the frame does.
    void endFrame();

    SDL_Window* window() const { return _window; }

private:
    GlWindow();
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

}  // namespace guitest
