// Helpers of the image list tests: small ICO files of solid squares, a
// scope that leaves the list, the collection and the pixel scale as they
// were, and the pixels of rendered icons.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/global_image_list.h"
#include "gui/gui_cached_image.h"
#include "tools/collection_icons.h"

namespace guitest {

// A 32-bit ICO with one square image per {edge, 0xAARRGGBB colour}.
inline std::string solidIco(const std::vector<std::pair<int, uint32_t>>& images) {
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string head, body;
    put(head, 0, 2);
    put(head, 1, 2);
    put(head, uint32_t(images.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const auto& [edge, colour] : images) {
        std::string dib;
        put(dib, 40, 4);
        put(dib, uint32_t(edge), 4);
        put(dib, uint32_t(edge * 2), 4);
        put(dib, 1, 2);
        put(dib, 32, 2);
        dib.append(40 - dib.size(), '\0');
        for (int i = 0; i < edge * edge; ++i) put(dib, colour, 4);
        head += char(edge % 256);
        head += char(edge % 256);
        head += '\0';
        head += '\0';
        put(head, 1, 2);
        put(head, 32, 2);
        put(head, uint32_t(dib.size()), 4);
        put(head, offset, 4);
        offset += uint32_t(dib.size());
        body += dib;
    }
    return head + body;
}

inline std::string squareSvg(const char* fill) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"") +
           fill + "\"/></svg>";
}

// Empties the image list, the collection and the rendered icons before
// and after; the pixel scale goes back to 1.
class ImageListScope {
public:
    ImageListScope() { reset(); }
    ~ImageListScope() {
        Fl::pixel_scale = 1;
        reset();
    }
    ImageListScope(const ImageListScope&) = delete;
    ImageListScope& operator=(const ImageListScope&) = delete;

    static void addCollectionIcon(int id, const std::string& ico, const std::string& svg) {
        adt::MemoryBuffer data;
        data.Assign(ico.data(), uint32_t(ico.size()));
        theme::CollectionIcons::instance().addIcon(id, data, adt::LongString(svg.c_str(), int(svg.size())));
    }

private:
    static void reset() {
        ImageList::instance().resetForTesting();
        theme::CollectionIcons::instance().resetForTesting();
    }
};

// The 32-bit word of a rendered icon's pixel.
inline uint32_t iconWord(gui::StandardImageCacheItem* item, int x, int y) {
    SDL_Surface* s = item->surface.sdlSurface()->surface();
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + 4 * x, 4);
    return v;
}

// R, G, B, A of a rendered icon's pixel, whatever its masks.
inline std::vector<int> iconRgba(gui::StandardImageCacheItem* item, int x, int y) {
    SDL_Surface* s = item->surface.sdlSurface()->surface();
    uint8_t r, g, b, a;
    SDL_GetRGBA(iconWord(item, x, y), s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

}  // namespace guitest
