// Rich texts as captions, cells and tooltips bring them from server data:
// parsed, laid out in boxes of several widths with and without wrapping,
// and drawn, with a fixed-width font and no painter.
#include <cstdint>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "fuzz_fixed_font.h"
#include "gui/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::installFixedWidthFont();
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
