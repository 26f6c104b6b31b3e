#include "gui/gui_surface.h"

#include <SDL2/SDL_image.h>
#include <tiffio.h>

#include <cstring>
#include <vector>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "core/id_generator.h"
#include "gui/global_image_list.h"
#include "gui/paint/paint_painter.h"
#include "tools/sdl_allocation_limit.h"
#include "tools/tiff_to_png.h"

namespace gui {

namespace {

// Masks of the 32-bit surfaces painters and textures take (B, G, R, A in
// memory on a little-endian machine).
constexpr Uint32 kMaskR = 0x00FF0000, kMaskG = 0x0000FF00, kMaskB = 0x000000FF, kMaskA = 0xFF000000;

SDL_Surface* loadTyped(SDL_RWops*& rw, const uint8_t* data, uint32_t size, const char* type) {
    rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return nullptr;
    return type ? IMG_LoadTyped_RW(rw, 0, type) : IMG_Load_RW(rw, 0);
}

// An 8- or 16-bit BMP is transparent where it has its top-left pixel's
// value; deeper ones are not keyed.
void keyByTopLeftPixel(SDL_Surface* s) {
    if (s->w < 1 || s->h < 1) return;
    const int bytes = s->format->BytesPerPixel;
    if (bytes != 1 && bytes != 2) return;
    if (SDL_LockSurface(s) != 0) return;
    Uint32 key = 0;
    if (bytes == 1)
        key = *static_cast<const Uint8*>(s->pixels);
    else
        std::memcpy(&key, s->pixels, 2);
    SDL_UnlockSurface(s);
    SDL_SetColorKey(s, SDL_TRUE, key);
}

}  // namespace

void bindTiffLibrary() {
    // The TIFF library is linked (the one SDL2_image decodes with), so its
    // handler entries are always there; only the once matters.
    static const bool bound = [] {
        TIFFSetWarningHandler(&tools::tiffWarning);
        TIFFSetErrorHandler(&tools::tiffError);
        return true;
    }();
    (void)bound;
}

Surface::~Surface() {
    clear();
}

void Surface::clear() {
    adt::SharedPtr<SdlSurface> image = static_cast<adt::SharedPtr<SdlSurface>&&>(_image);
    // Another holder still draws the image made over the store: the store
    // goes with that image instead, after its SDL surface.
    if (image && _pixels.IsOwned() && image->refCount() > 1) image->adoptPixels(_pixels);
    image.reset();
    _pixels.Clear();
}

void Surface::setSdlSurface(adt::SharedPtr<SdlSurface> image) {
    if (!image) return;
    clear();
    _image = static_cast<adt::SharedPtr<SdlSurface>&&>(image);
}

void Surface::loadFromMemory(adt::MemoryBuffer& data, bool colorKey) {
    clear();
    // The kind detector knows ICO only through the icon file check, which
    // decoding needs even before the GUI start.
    ImageList::installIconFileCheck();
    const uint8_t* bytes = data.Data();
    const uint32_t size = data.Data() ? data.Size() : 0;
    if (size > uint32_t(INT32_MAX)) return;
    // The readers allocate what the picture's header claims.
    tools::SdlAllocationLimit limit;
    SDL_RWops* rw = nullptr;
    closeRWops closeStream(rw);
    SDL_Surface* decoded = nullptr;
    switch (tools::detectImageType(bytes, size)) {
        case tools::ImageBmp:
            rw = SDL_RWFromConstMem(bytes, int(size));
            decoded = rw ? SDL_LoadBMP_RW(rw, 0) : nullptr;
            if (decoded && colorKey) keyByTopLeftPixel(decoded);
            break;
        case tools::ImageIco:
            ImageList::icoToSurface(decoded, bytes, size, _pixels, -1);
            break;
        case tools::ImageGif:
            decoded = loadTyped(rw, bytes, size, "GIF");
            break;
        case tools::ImageJpeg:
            decoded = loadTyped(rw, bytes, size, "JPG");
            break;
        case tools::ImagePng:
            decoded = loadTyped(rw, bytes, size, "PNG");
            break;
        case tools::ImageTiff: {
            bindTiffLibrary();
            adt::SharedPtr<SdlSurface> converted;
            if (tools::convertTiffToPng(data, converted)) {
                _image = converted;
                return;
            }
            adt::WriteLog(adt::LogErrorLevel, "Ошибка загрузки Tiff");
            return;
        }
        case tools::ImageWmf:
        case tools::ImageEmf:
            // No metafile decoder: the picture stays empty.
            return;
        default:
            decoded = loadTyped(rw, bytes, size, nullptr);
            break;
    }
    _image = SdlSurface::wrap(decoded);
}

void Surface::setImageEx(unsigned char* pixels, int w, int h, int bytesPerPixel, const unsigned* rMask,
                         const unsigned* gMask, const unsigned* bMask, const unsigned* aMask, bool flipRows) {
    if (!pixels) throw adt::Exception("The pixel data is empty! ");
    const int bits = 8 * bytesPerPixel;
    Uint32 r = 0x000000FF, g = 0x0000FF00, b = 0x00FF0000, a = 0;
    if (rMask && gMask && bMask && aMask) {
        r = *rMask;
        g = *gMask;
        b = *bMask;
        a = *aMask;
    } else if (bits == 32) {
        r = 0x0000FF00;
        g = 0x00FF0000;
        b = 0xFF000000;
        a = 0x000000FF;
    }
    SDL_Surface* sdlSurface = SDL_CreateRGBSurface(0, w, h, bits, r, g, b, a);
    if (!sdlSurface) {
        adt::StringBuffer text;
        text.Append("The surface isn't created: ").Append(SDL_GetError());
        throw adt::Exception(text.c_str());
    }
    adt::SharedPtr<SdlSurface> image = SdlSurface::wrap(sdlSurface);

    const uint64_t mPitch = uint64_t(w) * uint64_t(bytesPerPixel);
    uint64_t appBytes = 4 - mPitch % 4;
    if (appBytes == 4) appBytes = 0;
    const uint64_t rows = uint64_t(h);
    std::vector<unsigned char> gathered;
    gathered.reserve(size_t(rows * (mPitch + appBytes)));
    if (appBytes == 0 && !flipRows) {
        gathered.insert(gathered.end(), pixels, pixels + rows * mPitch);
    } else {
        for (uint64_t i = 0; i < rows; ++i) {
            const unsigned char* row = pixels + (flipRows ? rows - 1 - i : i) * mPitch;
            gathered.insert(gathered.end(), row, row + mPitch);
            gathered.insert(gathered.end(), size_t(appBytes), 0);
        }
    }
    const uint64_t sizePixelBytes = gathered.size();
    ADT_ASSERT_TEXT(sizePixelBytes == rows * (mPitch + appBytes),
                    "sizePixelBytes == h * (mPitch + appBytes)");
    ADT_ASSERT_TEXT(static_cast<Uint64>(sdlSurface->h) * sdlSurface->pitch == rows * (mPitch + appBytes),
                    "static_cast<Uint64>(sdlSurface->h) * sdlSurface->pitch == h * (mPitch + appBytes)");
    if (sizePixelBytes) std::memcpy(sdlSurface->pixels, gathered.data(), size_t(sizePixelBytes));
    clear();
    _image = image;
}

void Surface::draw(int x, int y, int w, int h) const {
    if (isEmpty()) return;
    if (paint::Painter* painter = paint::activePainter) painter->drawImageScaled(_image, x, y, w, h);
}

void Surface::drawAt(int x, int y) const {
    if (isEmpty()) return;
    if (paint::Painter* painter = paint::activePainter) painter->drawImageRotated(_image, x, y, 0);
}

void Surface::drawPart(int x, int y, int sx, int sy, int sw, int sh) const {
    if (isEmpty() || sw <= 0 || sh <= 0) return;
    SDL_Surface* part = SDL_CreateRGBSurface(0, sw, sh, 32, kMaskR, kMaskG, kMaskB, kMaskA);
    if (!part) return;
    SDL_Rect source{sx, sy, sw, sh};
    SDL_UpperBlit(sdl(), &source, part, nullptr);
    if (paint::Painter* painter = paint::activePainter)
        painter->drawImageScaled(SdlSurface::wrap(part), x, y, sw, sh);
    else
        SDL_FreeSurface(part);
}

int Surface::scale(int w, int h) {
    if (isEmpty()) return 1;
    SDL_Surface* source = sdl();
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &blendMode);
    SDL_Surface* scaled = nullptr;
    int result;
    if (source->format->BitsPerPixel > 8) {
        const SDL_PixelFormat* f = source->format;
        scaled = SDL_CreateRGBSurface(0, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
        if (!scaled) return -1;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        result = SDL_UpperBlitScaled(source, nullptr, scaled, nullptr);
    } else {
        SDL_PixelFormat* argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* copy = argb ? SDL_ConvertSurface(source, argb, 0) : nullptr;
        if (argb) SDL_FreeFormat(argb);
        if (!copy) return -1;
        scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, copy->format->format);
        if (!scaled) {
            SDL_FreeSurface(copy);
            return -1;
        }
        SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
        result = SDL_UpperBlitScaled(copy, nullptr, scaled, nullptr);
        SDL_FreeSurface(copy);
    }
    if (result != 0) {
        SDL_SetSurfaceBlendMode(source, blendMode);
        SDL_FreeSurface(scaled);
        return result;
    }
    clear();
    SDL_SetSurfaceBlendMode(scaled, blendMode);
    _image = SdlSurface::wrap(scaled);
    return 0;
}

}  // namespace gui
