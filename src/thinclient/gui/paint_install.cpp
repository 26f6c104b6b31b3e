#include "gui/paint_install.h"

#include "gui/global_image_list.h"
#include "gui/gui_cached_image.h"
#include "gui/paint/paint_frame_hooks.h"
#include "gui/paint_webgl.h"

namespace gui {

void installPainting() {
    // A static initialiser in this library would not be linked into a
    // program that names nothing else of its file, so the start does it.
    if (!paint::activePainter) paint::activePainter = &paint::WebGL::instance();
    paint::frameHooks.afterSwap = &StandardImageCache::sweep;
    paint::frameHooks.dropImageTextures = &StandardImageCache::dropTextures;
    paint::frameHooks.clearImageCache = &StandardImageCache::clear;
    ImageList::installIconFileCheck();
}

}  // namespace gui
