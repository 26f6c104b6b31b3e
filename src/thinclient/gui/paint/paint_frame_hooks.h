// Calls between the toolkit's window and the painting library, which lies
// above it: plain function pointers, null until the GUI start installs them.
// UI thread only.
#pragma once

namespace paint {

// What the window's frame and the toolkit's global state need of the
// painting library (installed by gui::installPainting), and the one thing
// the painting library needs of the toolkit (installed by the toolkit).
struct FrameHooks {
    // The frame step, right after the GL buffers are swapped: the cached
    // images not drawn in this frame let their GL textures go.
    void (*afterSwap)() = nullptr;
    // The GL textures of every cached image are freed (the context went,
    // or everything is to be drawn anew); the images keep their pixels.
    void (*dropImageTextures)() = nullptr;
    // The pixel scale changed: the rendered icons are thrown away.
    void (*clearImageCache)() = nullptr;
    // Installed by the toolkit: marks the whole user interface for redrawing.
    void (*redrawAll)() = nullptr;
};

inline FrameHooks frameHooks;

// The frame step's call; nothing before the GUI start.
inline void runAfterSwap() {
    if (frameHooks.afterSwap) frameHooks.afterSwap();
}

}  // namespace paint
