// ICO data as it comes from the server, local icon files and documents:
// validation, every entry decoded, the surface of each wanted height read
// whole, and the PNG conversion.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

#include "gui/global_image_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto n = uint32_t(size);
    adt::LongString diagnostics;
    ImageList::validateIco(data, n, &diagnostics);
    const int count = ImageList::icoEntryCount(data, n);
    for (int i = 0; i < count && i < 8; ++i) {
        adt::MemoryBuffer pixels;
        ImageList::decodeIcoImage(data, n, i, pixels);
    }
    for (int wanted : {-1, 16, 32, 256}) {
        adt::MemoryBuffer pixels;
        SDL_Surface* surface = nullptr;
        ImageList::icoToSurface(surface, data, n, pixels, wanted);
        if (!surface) continue;
        // Every row of the image, so a surface larger than its memory shows.
        volatile uint8_t sink = 0;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w * surface->format->BytesPerPixel; ++x) sink = sink ^ row[x];
        }
        SDL_FreeSurface(surface);
    }
    adt::MemoryBuffer png;
    ImageList::icoToPng(data, n, png);
    return 0;
}
