// The pixels of one icon at one size: its SVG rendered or its ICO image
// decoded, and the grey of the disabled look.
#include <cstring>

#include "gui/global_image_list.h"

namespace {

// Disabled icons: the luminance, lifted halfway towards white. redShift
// says where red sits in the word: ICO words are 0xAARRGGBB, SVG output is
// R, G, B, A bytes (0xAABBGGRR).
void greyIconPixels(adt::MemoryBuffer& pixels, int redShift) {
    const int blueShift = 16 - redShift;
    for (uint32_t at = 0; at + 4 <= pixels.Size(); at += 4) {
        uint32_t word;
        std::memcpy(&word, pixels.Data() + at, 4);
        const uint32_t r = (word >> redShift) & 255, g = (word >> 8) & 255, b = (word >> blueShift) & 255;
        uint32_t l = uint32_t(0.299 * r + 0.587 * g + 0.114 * b);
        l = l + (255 - l) / 2;
        word = (word & 0xFF000000u) | l << 16 | l << 8 | l;
        std::memcpy(pixels.Data() + at, &word, 4);
    }
}

}  // namespace

bool ImageList::iconDefToPixelsUnchecked(const IconDef& definition, const SvgIcon* svg, int size,
                                         adt::MemoryBuffer& destination, const SvgParameters& parameters,
                                         bool grey) {
    if (!destination.IsEmpty()) return true;
    if (size <= 0 || size > 4096) return false;
    if (svg) {
        destination.SetSize(uint32_t(size) * uint32_t(size) * 4);
        std::memset(destination.Data(), 0, destination.Size());
        if (!svg->render(destination.Data(), size, size, size * 4, parameters)) {
            destination.SetSize(0);
            return false;
        }
        if (grey) greyIconPixels(destination, 0);
        return true;
    }
    const int index = definition.ico ? findIcoEntry(definition.ico, definition.icoSize, size) : -1;
    if (index < 0 || !decodeIcoImage(definition.ico, definition.icoSize, index, destination)) return false;
    if (grey) greyIconPixels(destination, 16);
    return true;
}
