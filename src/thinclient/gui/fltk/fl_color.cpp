// The colour map and the colour helpers.
#include <cmath>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"

namespace {

constexpr unsigned rgb(unsigned r, unsigned g, unsigned b) {
    return (r << 24) | (g << 16) | (b << 8);
}

// 0-15 system colours, 16-31 the box and frame shades, 32-55 a grey ramp
// of 24 steps, 56-255 a colour cube (index 56 + 40*B + 8*R + G with five
// levels of red and blue and eight of green).
//
// The ramp is 255*(i/23)^g rounded, with g chosen so that 49, the
// background grey, is 0xC0: a straight i*255/23 would make it 0xBC.
struct ColourMap {
    unsigned entries[256];

    constexpr ColourMap() : entries() {
        const unsigned fixed[32] = {
            0x00000000, 0xFF000000, 0x00FF0000, 0xFFFF0000, 0x0000FF00, 0xFF00FF00, 0x00FFFF00, 0xFFFFFF00,
            0x55555500, 0xC6717100, 0x71C67100, 0x8E8E3800, 0x7171C600, 0x8E388E00, 0x388E8E00, 0x00008000,
            0xA8A89800, 0xE8E8D800, 0x68685800, 0x98A8A800, 0xD8E8E800, 0x58686800, 0x9C9CA800,
            0xDCDCE800, 0x5C5C6800, 0x9CA89C00, 0xDCE8DC00, 0x5C685C00, 0x90909000, 0xC0C0C000, 0x50505000,
            0xA0A0A000,
        };
        for (int i = 0; i < 32; ++i) entries[i] = fixed[i];
        const unsigned ramp[24] = {0x00, 0x0D, 0x1A, 0x26, 0x31, 0x3D, 0x48, 0x53, 0x5F, 0x6A, 0x75, 0x80,
                                   0x8A, 0x95, 0xA0, 0xAB, 0xB5, 0xC0, 0xCB, 0xD5, 0xE0, 0xEA, 0xF5, 0xFF};
        for (int i = 0; i < 24; ++i) entries[32 + i] = rgb(ramp[i], ramp[i], ramp[i]);
        const unsigned redBlue[5] = {0x00, 0x3F, 0x7F, 0xBF, 0xFF};
        const unsigned green[8] = {0x00, 0x24, 0x48, 0x6D, 0x91, 0xB6, 0xDA, 0xFF};
        for (int b = 0; b < 5; ++b)
            for (int r = 0; r < 5; ++r)
                for (int g = 0; g < 8; ++g) entries[56 + 40 * b + 8 * r + g] = rgb(redBlue[r], green[g], redBlue[b]);
    }
};

constexpr ColourMap kColourMap;

inline unsigned mapped(Fl_Color c) {
    return c < 256 ? fl_cmap[c] : c;
}

}  // namespace

// Start-up may change entries (Fl::set_color); everything maps through
// this table, so a change reaches every later drawing.
unsigned fl_cmap[256] = {
#define E(i) kColourMap.entries[i]
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
#define E64(i) E8(i), E8(i + 8), E8(i + 16), E8(i + 24), E8(i + 32), E8(i + 40), E8(i + 48), E8(i + 56)
    E64(0), E64(64), E64(128), E64(192)
#undef E64
#undef E8
#undef E
};

void Fl::set_color(Fl_Color i, unsigned rgb) {
    if (i < 256) fl_cmap[i] = rgb;
}

unsigned Fl::get_color(Fl_Color i) {
    return mapped(i);
}

void Fl::get_color(Fl_Color c, uchar& r, uchar& g, uchar& b) {
    unsigned v = mapped(c);
    r = uchar(v >> 24);
    g = uchar(v >> 16);
    b = uchar(v >> 8);
}

Fl_Color fl_color_average(Fl_Color color1, Fl_Color color2, float weight) {
    unsigned c1 = mapped(color1), c2 = mapped(color2);
    auto channel = [&](int shift) {
        float a = float((c1 >> shift) & 255), b = float((c2 >> shift) & 255);
        return unsigned(a * weight + b * (1 - weight)) & 255;
    };
    unsigned r = channel(24), g = channel(16), b = channel(8);
    if (!r && !g && !b) return FL_BLACK;
    return rgb(r, g, b);
}

Fl_Color fl_contrast(Fl_Color fg, Fl_Color bg) {
    unsigned c1 = mapped(fg), c2 = mapped(bg);
    auto luminance = [](unsigned c) {
        return int((30 * ((c >> 24) & 255) + 59 * ((c >> 16) & 255) + 11 * ((c >> 8) & 255)) / 100);
    };
    int l1 = luminance(c1), l2 = luminance(c2);
    if (l1 - l2 >= 100 || l2 - l1 >= 100) return fg;
    return l2 >= 128 ? FL_BLACK : FL_WHITE;
}
