// Label layout of arbitrary text (labels and captions come from server
// data): expansion into the shared and a caller's small buffer, wrapping,
// measuring, and symbol strings, with a fixed-width font and no painter.
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "fuzz_fixed_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::installFixedWidthFont();
    if (size < 2 || size > 4096) return 0;
    // The first byte picks width and alignment, the second the shortcut mode.
    const int width = data[0] % 120;
    const Fl_Align align = Fl_Align(data[0]) | (data[1] & 0x80 ? FL_ALIGN_WRAP : 0);
    fl_draw_shortcut = data[1] % 3;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const char* s = text.c_str();
    fl_font(0, 14);

    char small[12];
    for (const char* p = s; *p;) {
        char* line = small;
        int length = 0;
        double w = 0;
        const char* next = fl_expand_text(p, line, sizeof small, length, w, align & FL_ALIGN_WRAP, width);
        if (length < 0 || length > int(sizeof small) - 4) __builtin_trap();
        // A full buffer still moves on by at least one byte, or the text
        // would never end.
        p = next > p ? next : p + 1;
    }
    int w = width, h = 0;
    fl_measure(s, w, h);
    w = width;
    fl_measure_symbols(s, w, h);
    fl_draw_in_box(s, 0, 0, width, 40, align);
    fl_draw_with_symbols(s, 0, 0, width, 40, align);
    fl_draw_symbol(s, 0, 0, width, width, FL_BLACK);
    fl_draw_shortcut = 0;
    return 0;
}
