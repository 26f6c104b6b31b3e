#include "tools/image_convert.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "tools/sdl_allocation_limit.h"
#include "tools/sdl_write_stream.h"

namespace tools {

namespace {

uint32_t imageLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void imagePutLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Pictures come from other programs: their headers may claim any size, so
// they are decoded under the ceiling on SDL's allocations.
SDL_Surface* decodeOutsidePicture(const void* data, uint32_t length, const char* type) {
    if (!data || length == 0 || length > uint32_t(INT32_MAX)) return nullptr;
    SdlAllocationLimit limit;
    SDL_RWops* in = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!in) return nullptr;
    return type ? IMG_LoadTyped_RW(in, 1, type) : IMG_Load_RW(in, 1);
}

// The PNG goes into a buffer that grows as it is written: a picture that
// does not compress needs more than its raw pixels and the BMP header.
bool encodePngGrowing(SDL_Surface* surface, adt::MemoryBuffer& out) {
    out.SetSize(0);
    SDL_RWops* sink = openGrowingWriteStream(out, uint64_t(surface->pitch) * uint64_t(surface->h) + 54);
    // Closed here: SDL2_image leaves the stream open on some failure paths
    // even when asked to close it.
    const bool written = sink && IMG_SavePNG_RW(surface, sink, 0) == 0;
    if (sink) SDL_RWclose(sink);
    return written && !out.IsEmpty();
}

}  // namespace

bool convertBmpToPng(const void* data, uint32_t length, adt::MemoryBuffer& png) {
    if (!data || length == 0 || length > 0x7FFFFFFF) return false;
    SDL_Surface* surface = decodeOutsidePicture(data, length, "BMP");
    if (!surface) return false;
    bool ok = false;
    if (uint64_t(surface->pitch) * uint64_t(surface->h) != 0) {
        adt::MemoryBuffer written;
        ok = encodePngGrowing(surface, written);
        if (ok) png = std::move(written);
    }
    SDL_FreeSurface(surface);
    return ok;
}

bool convertBmpToPng(const adt::MemoryBuffer& bmp, adt::MemoryBuffer& png) {
    if (bmp.Size() == 0) return false;
    return convertBmpToPng(bmp.Data(), bmp.Size(), png);
}

bool convertPictureToDib(const void* data, uint32_t length, adt::MemoryBuffer& dib) {
    if (!data || length == 0 || length > 0x7FFFFFFF) return false;
    SDL_Surface* picture = decodeOutsidePicture(data, length, nullptr);
    if (!picture) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(picture);
    if (!argb) return false;
    const uint32_t w = static_cast<uint32_t>(argb->w), h = static_cast<uint32_t>(argb->h);
    const uint64_t pixelBytes = uint64_t(w) * h * 4;
    bool ok = w > 0 && h > 0 && pixelBytes + 40 < 0x7FFF0000u;
    if (ok) {
        dib.SetSize(static_cast<uint32_t>(40 + pixelBytes));
        uint8_t* p = dib.Data();
        std::memset(p, 0, 40);
        imagePutLe32(p, 40);
        imagePutLe32(p + 4, w);
        imagePutLe32(p + 8, h);
        p[12] = 1;   // planes
        p[14] = 32;  // bits a pixel
        imagePutLe32(p + 20, static_cast<uint32_t>(pixelBytes));
        // ARGB8888 lies in memory as blue, green, red, alpha: the DIB's own
        // order. Rows go bottom-up.
        SDL_LockSurface(argb);
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(argb->pixels) + size_t(h - 1 - y) * argb->pitch;
            std::memcpy(p + 40 + size_t(y) * w * 4, row, size_t(w) * 4);
        }
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return ok;
}

bool convertPictureToBmp(const void* data, uint32_t length, adt::MemoryBuffer& bmp) {
    adt::MemoryBuffer dib;
    if (!convertPictureToDib(data, length, dib)) return false;
    bmp.SetSize(0);
    return appendDibAsBmp(dib.Data(), dib.Size(), bmp);
}

bool appendDibAsBmp(const uint8_t* dib, uint32_t size, adt::MemoryBuffer& out) {
    if (!dib || size <= 40) return false;
    const uint32_t headerSize = imageLe32(dib);
    const int32_t width = static_cast<int32_t>(imageLe32(dib + 4));
    const int32_t height = static_cast<int32_t>(imageLe32(dib + 8));
    const uint32_t bitCount = uint32_t(dib[14]) | uint32_t(dib[15]) << 8;
    const uint64_t colours = imageLe32(dib + 32);
    uint64_t imageSize = imageLe32(dib + 20);
    uint8_t header[40];
    std::memcpy(header, dib, 40);
    if (imageSize == 0) {
        imageSize = size - 40;
        const uint64_t bytesPerPixel = bitCount % 8 == 0 ? bitCount / 8 : 0;
        const uint64_t expected = bytesPerPixel * uint64_t(int64_t(width)) * uint64_t(int64_t(height));
        if (imageSize == 0 || imageSize != expected) return false;
        imagePutLe32(header + 20, static_cast<uint32_t>(imageSize));
    }
    // Every part must lie inside the item.
    if (colours > (size - 40) / 4 || imageSize > size - 40 - colours * 4) return false;
    const uint64_t offset = uint64_t(headerSize) + colours * 4 + 14;
    const uint64_t fileSize = offset + imageSize;
    if (fileSize > 0x7FFF0000u) return false;
    uint8_t fileHeader[14] = {'B', 'M'};
    imagePutLe32(fileHeader + 2, static_cast<uint32_t>(fileSize));
    imagePutLe32(fileHeader + 10, static_cast<uint32_t>(offset));
    out.Append(fileHeader, 14);
    out.Append(header, 40);
    out.Append(dib + 40, static_cast<uint32_t>(colours * 4));
    out.Append(dib + 40 + colours * 4, static_cast<uint32_t>(imageSize));
    return true;
}

}  // namespace tools
