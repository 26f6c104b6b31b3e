// Drawing icons of the image list: by id and size class, the message-box
// icons, and the toolkit hooks that reach the list from below.
#include <cstdio>

#include "core/icon_sizes.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/global_image_list.h"
#include "gui/gui_cached_image.h"
#include "gui/image_list_builtin.h"
#include "gui/paint/gui_sdl_surface.h"
#include "gui/paint/paint_painter.h"

namespace {

void drawButtonIcon(int id, int sizeClass, int x, int y, bool greyed, const Fl_Icon_Recolor* recolor) {
    if (!recolor) {
        gui::drawImageListIcon(id, sizeClass, x, y, greyed, nullptr);
        return;
    }
    SvgParameters parameters;
    for (int i = 0; i < SvgParameters::kSlotCount; ++i)
        if (recolor->colors[i] != gui::kUnsetColor) parameters.setColor(i, recolor->colors[i]);
    if (recolor->state) parameters.state = SvgParameters::State(recolor->state);
    gui::drawImageListIcon(id, sizeClass, x, y, greyed, &parameters);
}

// Cursors: a copy of the rendered icon, which the caller frees.
SDL_Surface* iconForCursor(int id, int pixels) {
    ImageList& list = ImageList::instance();
    list.registerBuiltins();
    gui::StandardImageCacheItem* item = list.getIconImage(id, pixels, false, nullptr);
    if (!item || item->surface.isEmpty()) return nullptr;
    return SDL_DuplicateSurface(item->surface.sdlSurface()->surface());
}

}  // namespace

namespace gui {

void drawImageListIcon(int id, int sizeClass, int x, int y, bool disabled, const SvgParameters* parameters) {
    ImageList& list = ImageList::instance();
    list.registerBuiltins();
    const int pixelSize = core::iconSizePixels(sizeClass) * Fl::pixel_scale;
    if (pixelSize <= 0) return;
    if (StandardImageCacheItem* item = list.getIconImage(id, pixelSize, disabled, parameters)) item->draw(x, y);
}

}  // namespace gui

void ImageList::installHooks() {
    Fl_Orvo_Button::icon_drawer = &drawButtonIcon;
    Fl_Gui_Hooks::image = &iconForCursor;
}

void ImageList::drawBuiltinIcon(int index, int x, int y, int w, int h, bool small) {
    if (index < 1 || index >= kMessageBoxIconCount) return;
    const IconDef& icon = kMessageBoxIcons[index];
    const int logical = core::iconSizePixels(small ? gui::ImageSize24 : gui::ImageSize48);
    // At pixel scale 2 the large icon has no image of its own: the
    // largest one is drawn scaled instead of nothing.
    int entry = findIcoEntry(icon.ico, icon.icoSize, logical * Fl::pixel_scale);
    if (entry < 0) {
        for (int i = 0, n = validateIco(icon.ico, icon.icoSize) ? icoEntryCount(icon.ico, icon.icoSize) : 0; i < n;
             ++i)
            if (entry < 0 || icoEntry(icon.ico, i).pixelHeight() > icoEntry(icon.ico, entry).pixelHeight())
                entry = i;
        if (entry < 0) return;
    }
    adt::MemoryBuffer pixels;
    if (!decodeIcoImage(icon.ico, icon.icoSize, entry, pixels)) return;
    const IcoEntry e = icoEntry(icon.ico, entry);
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels.Data(), e.pixelWidth(), e.pixelHeight(), 32,
                                                    e.pixelWidth() * 4, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                                    0xFF000000);
    if (!surface) {
        printf("Error: %s\n", SDL_GetError());
        return;
    }
    adt::SharedPtr<gui::SdlSurface> image = gui::SdlSurface::wrap(surface);
    image->adoptPixels(pixels);
    if (paint::Painter* painter = paint::activePainter)
        painter->drawImageScaled(image, x, y, w < 1 ? logical : w, h < 1 ? logical : h);
}
