// The painting library's part of the GUI start.
#pragma once

namespace gui {

// Before the first draw: the GL painter becomes the active painter (when
// none is installed), the window's frame and the toolkit's pixel-scale
// change get the cached images' hooks, new icons redraw the whole
// interface, and the image kind detector learns ICO data. Safe to call
// more than once.
void installPainting();

}  // namespace gui
