// Copying the image view's picture to the clipboard: the pixels as
// bottom-up rows with blue, green, red first, which the clipboard offers
// to other programs as a bitmap and as image/png.
#include <SDL2/SDL.h>

#include <cstring>

#include "core/id_generator.h"
#include "core/system_clipboard.h"
#include "image_view.h"
#include "tools/proxy_clipboard.h"

namespace gui {

namespace {

// The surface's pixels as the clipboard's image store takes them: rows
// from the last to the first; pixels of 3 or 4 bytes as blue, green, red
// and then their remaining byte; narrower pixels as they are; each row
// padded with zeros to the surface's pitch.
void clipboardRowsOfView(SDL_Surface* s, adt::MemoryBuffer& out) {
    const int w = s->w, h = s->h, bpp = s->format->BytesPerPixel;
    const int padding = s->pitch - w * bpp;
    out.SetSize(uint32_t(s->pitch) * uint32_t(h));
    uint8_t* o = out.Data();
    const SDL_PixelFormat* f = s->format;
    // Byte positions of the channels within a little-endian pixel word.
    const int rByte = f->Rshift / 8, gByte = f->Gshift / 8, bByte = f->Bshift / 8;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int row = h - 1; row >= 0; --row) {
        const uint8_t* in = static_cast<const uint8_t*>(s->pixels) + size_t(row) * size_t(s->pitch);
        for (int x = 0; x < w; ++x, in += bpp) {
            if (bpp < 3) {
                std::memcpy(o, in, size_t(bpp));
                o += bpp;
                continue;
            }
            *o++ = in[bByte];
            *o++ = in[gByte];
            *o++ = in[rByte];
            for (int i = 0; i < bpp; ++i)
                if (i != rByte && i != gByte && i != bByte) *o++ = in[i];
        }
        for (int i = 0; i < padding; ++i) *o++ = 0;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace

void ScrollableImage::copyToClipboard() {
    core::ProxyClipboard& clipboard = core::ProxyClipboard::instance();
    if (!clipboard.canLoad()) return;
    clipboard.clear();
    if (tools::detectImageType(_host->data()) == tools::ImageUnknown) return;
    // Only a clipboard other programs see is worth a picture.
    if (!core::systemClipboard()) return;
    const adt::SharedPtr<SdlSurface>& source = _host->sourceSurface();
    if (!source) return;
    SDL_Surface* s = source->surface();
    SDL_Surface* converted = nullptr;
    if (s->format->BytesPerPixel == 1) {
        converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return;
        s = converted;
    }
    adt::MemoryBuffer pixels;
    if (s->w > 0 && s->h > 0) clipboardRowsOfView(s, pixels);
    if (!pixels.IsEmpty()) {
        clipboard.writeImage(pixels, s->w, s->h, s->format->BytesPerPixel);
        clipboard.storeToClipboard();
    }
    if (converted) SDL_FreeSurface(converted);
}

}  // namespace gui
