// Rich texts as captions, cells and tooltips bring them from server data:
// parsed, laid out in boxes of several widths with and without wrapping,
// and drawn, with a fixed-width font and no painter.
#include <cstdint>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "gui/paint/paint_font.h"
#include "gui/rich_text.h"

namespace {

// Seven pixels per byte, metrics of a 14-pixel face, one font for all.
class RichFuzzFont : public Font {
public:
    RichFuzzFont() {
        _name = "system";
        _size = 10;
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

class RichFuzzTable : public FontTable {
public:
    Font* fromIndex(int) override { return &font; }
    Font* obtain(const char*, int, int) override { return &font; }
    Font* obtainPixels(const char*, double, int) override { return &font; }
    RichFuzzFont font;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RichFuzzTable table;
    Font::installTable(&table);
    if (size < 1 || size > 8192) return 0;
    const int width = data[0] % 200;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    gui::SimpleHTMLRender render;
    render.setText(adt::LongString(text.c_str(), int(text.size())));
    for (int align : {21, 21 | 0x80, 2 | 8, 0x80}) {
        int w = width, h = 60;
        render.measure(&w, &h, align);
        if (w < 0 || h < 0) __builtin_trap();
        render.draw(0, 0, width, 200, align, (data[0] & 1) != 0);
    }
    gui::isHtmlText(text.c_str());
    return 0;
}
