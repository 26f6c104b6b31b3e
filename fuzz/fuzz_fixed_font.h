// A font stand-in for fuzz targets that lay out text without a painter:
// seven pixels per byte with the metrics of a 14-pixel face, so layouts are
// deterministic and no font file is read.
#pragma once

#include <cstdint>

#include "gui/paint/paint_font.h"

namespace fuzzing {

// One fixed-width face answering every font request of a fuzz run.
class FixedWidthFont : public Font {
public:
    FixedWidthFont() {
        _name = "fixed";
        _size = 14;
        _pixelSize = 14;
        _ascent = 11;
        _descent = 3;
        _height = 16;
    }
    uint32_t hashCode() const override { return 0; }
    SDL_Surface* renderText(const char*, uint8_t, uint8_t, uint8_t, uint8_t, int, double, bool, int,
                            int) override {
        return nullptr;
    }
    int textWidth(const char*, int length, double factor) override { return int(7 * length * factor); }
    double textWidthShaped(const char* text, int length) override { return textWidth(text, length, 1.0); }
};

// Font table handing out the one fixed-width face.
class FixedWidthFontTable : public FontTable {
public:
    Font* fromIndex(int) override { return &font; }
    Font* obtain(const char*, int, int) override { return &font; }
    Font* obtainPixels(const char*, double, int) override { return &font; }
    FixedWidthFont font;
};

// Installs the table once per process; every target calls it first.
inline void installFixedWidthFont() {
    static FixedWidthFontTable table;
    Font::installTable(&table);
}

}  // namespace fuzzing
