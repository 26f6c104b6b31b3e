// PNG encoding of 32-bit surfaces with libpng, reading the rows where they
// lie: ARGB8888 and XRGB8888 are B, G, R, A in memory and need only the
// library's BGR order; ABGR8888 (R, G, B, A) needs nothing. Other formats
// are converted to ARGB8888 first. libpng reports errors by longjmp, so
// the function that calls it holds nothing with a destructor.
#include "image_view_png.h"

#include <png.h>

#include <csetjmp>

namespace gui::surface {

namespace {

void writeToPngStream(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWwrite(sink, data, 1, length) != length) png_error(png, "the PNG stream is full");
}

void flushPngStream(png_structp) {}

// Only POD locals: a longjmp out of libpng skips every destructor here.
bool encodeRowsAsPng(const SDL_Surface* s, SDL_RWops* sink, bool bgrOrder, bool withAlpha, const char** error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        *error = "libpng has no memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "libpng has no memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "the PNG writer failed";
        return false;
    }
    png_set_write_fn(png, sink, writeToPngStream, flushPngStream);
    png_set_IHDR(png, info, png_uint_32(s->w), png_uint_32(s->h), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (bgrOrder) png_set_bgr(png);
    // Pixels without alpha still take four bytes; the fourth is dropped.
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < s->h; ++y)
        png_write_row(png, static_cast<png_const_bytep>(s->pixels) + size_t(y) * size_t(s->pitch));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writeSurfacePng(SDL_Surface* surface, SDL_RWops* sink, const char** error) {
    *error = nullptr;
    SDL_Surface* converted = nullptr;
    SDL_Surface* s = surface;
    Uint32 format = s->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_XRGB8888 &&
        format != SDL_PIXELFORMAT_ABGR8888) {
        converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) {
            *error = "the picture cannot be converted";
            return false;
        }
        s = converted;
        format = SDL_PIXELFORMAT_ARGB8888;
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const bool written = encodeRowsAsPng(s, sink, format != SDL_PIXELFORMAT_ABGR8888,
                                         format != SDL_PIXELFORMAT_XRGB8888, error);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (converted) SDL_FreeSurface(converted);
    return written;
}

}  // namespace gui::surface
