// The image view's surface operations on SDL: our two-pass bilinear
// stretch for scaling, plain blits for crops, libpng for encoding.
#include "image_view_surface.h"

#include <cmath>
#include <cstdint>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "image_view_png.h"
#include "image_view_scale.h"
#include "tools/sdl_write_stream.h"

namespace gui::surface {

namespace {

// A surface of w x h in format; null when SDL refuses.
SDL_Surface* newSurfaceLike(Uint32 format, int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
}

// The source itself when it already has 32 bits a pixel, else an ARGB copy.
SurfacePtr thirtyTwoBitSource(const SurfacePtr& source) {
    if (!source || !source->surface()) return nullptr;
    if (source->surface()->format->BitsPerPixel == 32) return source;
    return toArgb(source);
}

int truncatedProduct(int size, double factor) {
    const double v = std::trunc(double(size) * factor);
    if (!(v > 0.0)) return 0;
    return v > double(INT32_MAX) ? INT32_MAX : int(v);
}

}  // namespace

SurfacePtr toArgb(const SurfacePtr& source) {
    if (!source || !source->surface()) return nullptr;
    return SdlSurface::wrap(SDL_ConvertSurfaceFormat(source->surface(), SDL_PIXELFORMAT_ARGB8888, 0));
}

SurfacePtr scaleSurface(const SurfacePtr& source, const ImageScale& imageScale) {
    ADT_ASSERT_TEXT(imageScale.horizontalScale > 0.0 && imageScale.verticalScale > 0.0,
                    "imageScale.horizontalScale > 0.0 && imageScale.verticalScale > 0.0");
    const SurfacePtr from = thirtyTwoBitSource(source);
    if (!from) return nullptr;
    SDL_Surface* src = from->surface();
    const int w = truncatedProduct(src->w, imageScale.horizontalScale);
    const int h = truncatedProduct(src->h, imageScale.verticalScale);
    if (w <= 0 || h <= 0) return nullptr;
    // The pixels are all written below: SDL would clear them first, which
    // costs as much as a large upscale's own work.
    adt::MemoryBuffer pixels;
    const uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
    if (bytes > UINT32_MAX - 64) return nullptr;
    pixels.SetSize(uint32_t(bytes));
    SurfacePtr out = SdlSurface::wrap(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.Data(), w, h, 32, w * 4, src->format->format));
    if (!out) return nullptr;
    out->adoptPixels(pixels);
    if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
    // Shrinking both ways, SDL's vectorised linear stretch is the faster;
    // otherwise our two passes, which blend each source row across once.
    // Both place samples alike.
    const bool shrinking = imageScale.horizontalScale < 1.0 && imageScale.verticalScale < 1.0;
    if (w * 2 == src->w && h * 2 == src->h)
        halve32(src, out->surface());
    else if (!shrinking || SDL_SoftStretchLinear(src, nullptr, out->surface(), nullptr) != 0)
        stretchBilinear32(src, out->surface());
    if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
    return out;
}

SurfacePtr cropSurface(const SurfacePtr& source, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    const SurfacePtr from = thirtyTwoBitSource(source);
    if (!from) return nullptr;
    SDL_Surface* src = from->surface();
    SurfacePtr out = SdlSurface::wrap(newSurfaceLike(src->format->format, w, h));
    if (!out) return nullptr;
    // A copy, not a blend: the crop keeps the source's alpha as it is.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect area{x, y, w, h};
    SDL_BlitSurface(src, &area, out->surface(), nullptr);
    return out;
}

ImageMargins rectToMargins(const SurfacePtr& source, int x, int y, int w, int h) {
    ImageMargins m;
    const int W = source ? source->width() : 0;
    const int H = source ? source->height() : 0;
    if (W <= 0 || H <= 0) return m;
    m.left = double(x) / W;
    m.top = double(y) / H;
    m.right = double(W - (x + w)) / W;
    m.bottom = double(H - (y + h)) / H;
    return m;
}

SurfacePtr cropByMargins(const SurfacePtr& source, const ImageMargins& margins) {
    const int W = source ? source->width() : 0;
    const int H = source ? source->height() : 0;
    if (W <= 0 || H <= 0) return nullptr;
    const int x = int(std::trunc(W * margins.left));
    const int y = int(std::trunc(H * margins.top));
    const int w = int(std::trunc(W - (margins.left + margins.right) * W));
    const int h = int(std::trunc(H - (margins.top + margins.bottom) * H));
    return cropSurface(source, x, y, w, h);
}

adt::MemoryBuffer encodePng(const SurfacePtr& source) {
    if (!source || !source->surface()) throw adt::Exception("encodePng: no image to encode");
    SDL_Surface* s = source->surface();
    adt::MemoryBuffer png;
    // The first guess of the size; the stream grows past it when the image
    // does not compress.
    const uint64_t reserve = uint64_t(uint32_t(s->pitch)) * uint64_t(uint32_t(s->h)) + 54;
    SDL_RWops* sink = tools::openGrowingWriteStream(png, reserve);
    if (!sink) throw adt::Exception("SDL_RWFromMem has returned nullptr");
    const char* error = nullptr;
    const bool written = writeSurfacePng(s, sink, &error);
    SDL_RWclose(sink);
    if (!written) {
        adt::LongString text("encodePng: ");
        text += error ? error : "failed";
        throw adt::Exception(text);
    }
    return png;
}

}  // namespace gui::surface
