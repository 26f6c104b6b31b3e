// Bitmaps held in memory re-encoded as PNG (the program stores and shows
// PNG) and back: the clipboard keeps copied images as a device-independent
// bitmap, while other programs here exchange them as image/png.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"

namespace tools {

// A BMP file as PNG bytes. False when the BMP cannot be read or has no
// pixels; the PNG is as long as it comes out (no size guess limits it).
bool convertBmpToPng(const void* data, uint32_t length, adt::MemoryBuffer& png);
// False for an empty buffer.
bool convertBmpToPng(const adt::MemoryBuffer& bmp, adt::MemoryBuffer& png);

// A PNG (or any picture SDL2_image reads) as a device-independent bitmap:
// a 40-byte info header (32 bits a pixel, uncompressed, rows bottom-up,
// image size set) and the pixels in blue, green, red, alpha order.
bool convertPictureToDib(const void* data, uint32_t length, adt::MemoryBuffer& dib);
// The same picture as a BMP file (file header, then the DIB).
bool convertPictureToBmp(const void* data, uint32_t length, adt::MemoryBuffer& bmp);

// The BMP file of a DIB with a 40-byte header: the colour table (colours
// used × 4 bytes) and the pixels follow the header. An image size of 0 is
// taken as the rest of the data, which must then be exactly bytes-per-pixel
// × width × height. False (nothing appended) for 40 bytes or fewer and for
// sizes that do not fit.
bool appendDibAsBmp(const uint8_t* dib, uint32_t size, adt::MemoryBuffer& out);

}  // namespace tools
