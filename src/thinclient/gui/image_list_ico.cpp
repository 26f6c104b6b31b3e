// ICO decoding of the global image list. ICO data comes from the server,
// from local files and from pictures in documents, so every read of an
// image is checked against the entry's bytes, and the entry's bytes against
// the data: damage gives no image, never a read outside the data.
#include <SDL2/SDL_image.h>

#include <cstring>
#include <vector>

#include "core/id_generator.h"
#include "gui/global_image_list.h"
#include "tools/sdl_allocation_limit.h"
#include "tools/sdl_write_stream.h"

namespace {

constexpr uint32_t kDibHeaderSize = 40;
constexpr Uint32 kMaskR = 0x00FF0000, kMaskG = 0x0000FF00, kMaskB = 0x000000FF, kMaskA = 0xFF000000;

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isPng(const uint8_t* p, uint32_t n) {
    return n >= 4 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G';
}

bool isStandardSize(const IcoEntry& e) {
    if (e.width != e.height) return false;
    switch (e.width) {
        case 16:
        case 24:
        case 32:
        case 48:
        case 64:
        case 128:
        case 0:
            return true;
        default:
            return false;
    }
}

// The bytes of an entry's image, when they lie inside the data.
bool imageBytes(const uint8_t* data, uint32_t size, const IcoEntry& e, const uint8_t*& image, uint32_t& n) {
    if (uint64_t(e.imageOffset) + e.imageSize > size) return false;
    image = data + e.imageOffset;
    n = e.imageSize;
    return true;
}

// Table colours are blue, green, red, reserved; they become opaque.
uint32_t tableColour(const uint8_t* entry) {
    return 0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
}

}  // namespace

bool ImageList::validateIco(const void* data, uint32_t size, adt::LongString* diagnostics) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size <= 21) return false;
    if (le16(p) != 0 || le16(p + 2) != 1) return false;
    const uint32_t count = le16(p + 4);
    // The directory must be there before its entries are read.
    const uint64_t directoryEnd = kIcoHeaderSize + uint64_t(kIcoEntrySize) * count;
    if (directoryEnd > size) return false;
    uint64_t needed = directoryEnd;
    for (uint32_t i = 0; i < count; ++i) {
        const IcoEntry e = icoEntry(p, int(i));
        needed += e.imageSize;
        if (diagnostics && !isStandardSize(e)) {
            adt::StringBuffer text;
            if (!diagnostics->IsEmpty()) text.Append(", ");
            text.Append("Нестандартный размер (").Append(int(e.width)).Append("x").Append(int(e.height));
            text.Append(") иконки");
            *diagnostics += text.c_str();
        }
    }
    return size >= needed;
}

void ImageList::installIconFileCheck() {
    // Once: other threads may be asking the detector meanwhile.
    static const bool installed = [] {
        tools::setIconFileCheck(
            [](const void* data, uint32_t size, adt::LongString* remarks) { return validateIco(data, size, remarks); });
        return true;
    }();
    (void)installed;
}

int ImageList::icoEntryCount(const void* data, uint32_t size) {
    if (!data || size < kIcoHeaderSize) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    const uint32_t count = le16(p + 4);
    const uint64_t room = (size - kIcoHeaderSize) / kIcoEntrySize;
    return int(count < room ? count : room);
}

IcoEntry ImageList::icoEntry(const void* data, int index) {
    const auto* p = static_cast<const uint8_t*>(data) + kIcoHeaderSize + size_t(index) * kIcoEntrySize;
    IcoEntry e;
    e.width = p[0];
    e.height = p[1];
    e.colorCount = p[2];
    e.reserved = p[3];
    e.planes = le16(p + 4);
    e.bitCount = le16(p + 6);
    e.imageSize = le32(p + 8);
    e.imageOffset = le32(p + 12);
    return e;
}

int ImageList::findIcoEntry(const void* data, uint32_t size, int edge) {
    if (!validateIco(data, size)) return -1;
    for (int i = 0, n = icoEntryCount(data, size); i < n; ++i) {
        const IcoEntry e = icoEntry(data, i);
        if (e.pixelWidth() == edge && e.pixelHeight() == edge) return i;
    }
    return -1;
}

bool ImageList::decodeIcoImage(const void* data, uint32_t size, int index, adt::MemoryBuffer& destination) {
    if (!destination.IsEmpty()) return true;
    if (index < 0 || index >= icoEntryCount(data, size)) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    const IcoEntry e = icoEntry(p, index);
    const uint8_t* image;
    uint32_t n;
    if (!imageBytes(p, size, e, image, n) || isPng(image, n)) return false;

    const int bits =
        e.bitCount == 1 || e.bitCount == 4 || e.bitCount == 8 || e.bitCount == 24 ? e.bitCount : 32;
    const uint32_t tableEntries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const uint32_t width = uint32_t(e.pixelWidth()), height = uint32_t(e.pixelHeight());
    // DIB rows are padded to whole 4-byte words; 1-bit icons of 16, 24 or
    // 48 pixels and odd-width 4-bit ones have padding.
    const uint64_t rowBytes = (uint64_t(width) * uint32_t(bits) + 31) / 32 * 4;
    const uint64_t tableStart = kDibHeaderSize;
    const uint64_t rowsStart = tableStart + 4ull * tableEntries;
    if (rowsStart + rowBytes * height > n) return false;
    const uint8_t* table = image + tableStart;

    std::vector<uint32_t> words(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = image + rowsStart + rowBytes * y;
        uint32_t* out = &words[size_t(y) * width];
        for (uint32_t x = 0; x < width; ++x) {
            switch (bits) {
                case 1:
                    out[x] = tableColour(table + 4 * ((row[x / 8] >> (7 - x % 8)) & 1));
                    break;
                case 4:
                    out[x] = tableColour(table + 4 * ((row[x / 2] >> (x % 2 ? 0 : 4)) & 15));
                    break;
                case 8:
                    out[x] = tableColour(table + 4 * row[x]);
                    break;
                case 24: {
                    const uint8_t* px = row + 3 * x;
                    out[x] = 0xFF000000u | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
                    break;
                }
                default:
                    out[x] = le32(row + 4 * x);
                    break;
            }
        }
    }
    // The first pixel of the data (bottom left) keys the transparent colour
    // of 4-, 8- and 24-bit images; the AND mask is not read.
    if ((bits == 4 || bits == 8 || bits == 24) && !words.empty()) {
        const uint32_t key = words[0] & 0x00FFFFFF;
        for (uint32_t& w : words)
            if ((w & 0x00FFFFFF) == key) w = 0;
    }
    const uint32_t rowOut = width * 4;
    destination.SetSize(rowOut * height);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(destination.Data() + size_t(y) * rowOut, &words[size_t(height - 1 - y) * width], rowOut);
    return true;
}

void ImageList::icoToSurface(SDL_Surface*& out, const void* data, uint32_t size, adt::MemoryBuffer& pixels,
                             int wantedHeight) {
    out = nullptr;
    if (size > uint32_t(INT32_MAX) || !validateIco(data, size)) return;
    const int count = icoEntryCount(data, size);
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
        if (icoEntry(data, i).pixelHeight() == wantedHeight) chosen = i;
    if (chosen < 0) {
        int tallest = 0;
        for (int i = 0; i < count; ++i) {
            const int h = icoEntry(data, i).pixelHeight();
            if (h >= tallest) {
                tallest = h;
                chosen = i;
            }
        }
    }
    if (chosen < 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    const IcoEntry e = icoEntry(p, chosen);
    const uint8_t* image;
    uint32_t n;
    if (!imageBytes(p, size, e, image, n)) return;
    if (e.width == 0 && e.height == 0 && isPng(image, n)) {
        // The PNG's header, not the entry, says how large it is.
        tools::SdlAllocationLimit limit;
        if (SDL_RWops* rw = SDL_RWFromConstMem(image, int(n))) out = IMG_LoadTyped_RW(rw, 1, "PNG");
        return;
    }
    if (!decodeIcoImage(p, size, chosen, pixels)) return;
    const int width = e.pixelWidth(), height = e.pixelHeight();
    // A store that already held pixels of another size is not drawn over.
    if (pixels.Size() != uint32_t(width * height * 4)) return;
    out =
        SDL_CreateRGBSurfaceFrom(pixels.Data(), width, height, 32, width * 4, kMaskR, kMaskG, kMaskB, kMaskA);
}

bool ImageList::icoToPng(const void* data, uint32_t size, adt::MemoryBuffer& out) {
    adt::MemoryBuffer pixels;
    SDL_Surface* surface = nullptr;
    icoToSurface(surface, data, size, pixels, 256);
    if (!surface) return false;
    // The PNG grows as it is written: an image that does not compress needs
    // more than its raw pixels.
    adt::MemoryBuffer png;
    SDL_RWops* sink =
        tools::openGrowingWriteStream(png, uint64_t(surface->pitch) * uint64_t(surface->h) + 54);
    // Closed here: SDL2_image leaves it open on some failure paths.
    const bool written = sink && IMG_SavePNG_RW(surface, sink, 0) == 0;
    if (sink) SDL_RWclose(sink);
    SDL_FreeSurface(surface);
    if (!written || png.IsEmpty()) return false;
    out.Append(png.Data(), png.Size());
    return true;
}
