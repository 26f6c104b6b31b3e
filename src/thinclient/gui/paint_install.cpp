#include "gui/paint_install.h"

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/global_image_list.h"
#include "gui/gui_cached_image.h"
#include "gui/paint/paint_frame_hooks.h"
#include "gui/paint_webgl.h"
#include "tools/theme_hooks.h"

namespace gui {

namespace {

// New icons or cleared images: every window is drawn again in the next frame.
void redrawWholeInterface() {
    if (Fl_Window* main = Fl::first_window()) main->redraw();
}

}  // namespace

void installPainting() {
    // A static initialiser in this library would not be linked into a
    // program that names nothing else of its file, so the start does it.
    if (!paint::activePainter) paint::activePainter = &paint::WebGL::instance();
    paint::frameHooks.afterSwap = &StandardImageCache::sweep;
    paint::frameHooks.dropImageTextures = &StandardImageCache::dropTextures;
    paint::frameHooks.clearImageCache = &StandardImageCache::clear;
    paint::frameHooks.redrawAll = &redrawWholeInterface;
    // Icons of a newly read collection are drawn anew.
    theme::ThemeHooks hooks = theme::themeHooks();
    hooks.dropImageTextures = &dropImageTextures;
    theme::setThemeHooks(hooks);
    ImageList::installIconFileCheck();
}

}  // namespace gui
