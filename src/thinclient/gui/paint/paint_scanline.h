// The anti-aliased software painter on a 32-bit pixel buffer, as the text
// caches use it for rotated and stretched diagram text.
#pragma once

#include <cstdint>

class Font;

namespace paint {

// Integer bounding box of laid-out outlines; empty when x1 < x0 or y1 < y0.
struct OutlineBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;
};

// Lays text out as glyph outlines and fills them into attached pixels.
class ScanlinePainter {
public:
    virtual ~ScanlinePainter() = default;

    virtual void attach(uint8_t* pixels, int width, int height, int pitch) = 0;
    virtual void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
    // Lays the run out with the font's face at the size value and angle
    // (degrees) and reports the outlines' bounding box.
    virtual OutlineBox layoutText(Font* font, const char* text, int length, double value, int angle) = 0;
    // Fills the outlines of the last layout moved by (dx, dy).
    virtual void drawLayout(double dx, double dy, uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
};

// The shared instance; the painting subsystem installs it.
inline ScanlinePainter* sharedScanlinePainter = nullptr;

}  // namespace paint
