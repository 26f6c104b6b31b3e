// The global image list: icons by id from the server's collection, the
// built-in table and local files, drawn through the standard image cache.
// Today it holds the ICO decoding the surfaces need; the list itself (its
// items, the icon request, drawing by id) joins it later. UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

// One icon of a set: its ICO data (any number of square images) and/or its
// SVG text; null and 0 for a part it lacks.
struct IconDef {
    int32_t id = 0;
    const uint8_t* ico = nullptr;
    uint32_t icoSize = 0;
    const char* svg = nullptr;
    uint32_t svgLength = 0;
};

// One directory entry of an ICO file, as stored (16 bytes, little-endian).
struct IcoEntry {
    uint8_t width = 0;   // 0 means 256
    uint8_t height = 0;  // 0 means 256
    uint8_t colorCount = 0;
    uint8_t reserved = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t imageSize = 0;
    uint32_t imageOffset = 0;

    int pixelWidth() const { return width ? width : 256; }
    int pixelHeight() const { return height ? height : 256; }
};

class ImageList {
public:
    // ICO data is the 6-byte header (reserved 0, type 1, count) and count
    // 16-byte directory entries, each image a DIB (40-byte header, colour
    // table, rows bottom-up) or a PNG file.
    static constexpr uint32_t kIcoHeaderSize = 6;
    static constexpr uint32_t kIcoEntrySize = 16;

    // Whether data is ICO: longer than 21 bytes, reserved 0, type 1, and at
    // least as long as header, directory and the images' sizes together.
    // With diagnostics, entries of a non-standard size are described there.
    // The entries' offsets are not checked here: every read of an image is.
    static bool validateIco(const void* data, uint32_t size, adt::LongString* diagnostics = nullptr);
    // Makes the image kind detector recognise ICO data by validateIco.
    static void installIconFileCheck();
    // Entry count of data that passed validateIco.
    static int icoEntryCount(const void* data, uint32_t size);
    // Entry index of valid data (0 when out of range: check the count).
    static IcoEntry icoEntry(const void* data, int index);
    // The first entry whose width and height are edge; -1 when there is none.
    static int findIcoEntry(const void* data, uint32_t size, int edge);

    // Decodes the DIB of an entry into 32-bit words 0xAARRGGBB, rows
    // top-down, appended to destination. A destination that already holds
    // pixels is left alone (true). False for a PNG image, an image whose
    // bytes lie outside data, or rows that would be read past its end.
    static bool decodeIcoImage(const void* data, uint32_t size, int index, adt::MemoryBuffer& destination);
    // The image of height wantedHeight (0 read as 256), else the tallest
    // (of equal heights the later): a 256-pixel PNG image decoded by
    // SDL2_image, a DIB decoded into pixels and a 32-bit surface made over
    // them, so pixels must outlive out. out is null for invalid data or an
    // image that does not decode.
    static void icoToSurface(SDL_Surface*& out, const void* data, uint32_t size, adt::MemoryBuffer& pixels,
                             int wantedHeight);
    // The tallest image as a PNG file appended to out; false (out unchanged)
    // when there is none or it does not encode.
    static bool icoToPng(const void* data, uint32_t size, adt::MemoryBuffer& out);
};
