// Labels with symbols: a leading and a trailing "@name" drawn in squares
// beside the text, and the parsing and placing of one symbol string.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_label_layout.h"
#include "gui/fltk/fl_symbol_table.h"

namespace {

// A symbol string is copied into a local buffer of this size.
const int kSymbolBuffer = 255;
// Squares smaller than this are enlarged around their centre.
const int kMinimumSymbolSide = 10;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int squareY(int y, int h, int side, Fl_Align align) {
    if (align & FL_ALIGN_TOP) return y;
    if (align & FL_ALIGN_BOTTOM) return y + h - side;
    return y + (h - side) / 2;
}

}  // namespace

int fl_draw_symbol(const char* label, int x, int y, int w, int h, Fl_Color color) {
    const char* p = label;
    if (*p == '@') ++p;
    bool keepSquare = false;
    if (*p == '#') {
        keepSquare = true;
        ++p;
    }
    if ((*p == '-' || *p == '+') && p[1] >= '1' && p[1] <= '9') {
        const int d = p[1] - '0';
        if (*p == '-') {
            x += d;
            y += d;
            w -= 2 * d;
            h -= 2 * d;
        } else {
            x -= d;
            y -= d;
            w += 2 * d;
            h += 2 * d;
        }
        p += 2;
    }
    bool mirrorX = false, mirrorY = false;
    if (*p == '$') {
        mirrorX = true;
        ++p;
    }
    if (*p == '%') {
        mirrorY = true;
        ++p;
    }
    double angle = 0;
    if (*p >= '0' && *p <= '9') {
        if (*p == '0' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9' && p[3] >= '0' && p[3] <= '9') {
            angle = (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
            p += 4;
        } else {
            static const int kDirections[10] = {0, 225, 270, 315, 180, 0, 0, 135, 90, 45};
            angle = kDirections[*p - '0'];
            ++p;
        }
    }
    const Fl_Symbol* symbol = fl_find_symbol(p);
    if (!symbol) return 0;
    if (keepSquare) {
        if (w < h) {
            y += (h - w) / 2;
            h = w;
        } else {
            x += (w - h) / 2;
            w = h;
        }
    }
    if (w < kMinimumSymbolSide) {
        x -= (kMinimumSymbolSide - w) / 2;
        w = kMinimumSymbolSide;
    }
    if (h < kMinimumSymbolSide) {
        y -= (kMinimumSymbolSide - h) / 2;
        h = kMinimumSymbolSide;
    }
    if (!symbol->drawit) return 1;
    fl_push_matrix();
    fl_translate(x + w / 2.0, y + h / 2.0);
    fl_scale(w / 2.0 * (mirrorX ? -1 : 1), h / 2.0 * (mirrorY ? -1 : 1));
    fl_rotate(angle);
    symbol->drawit(color);
    fl_pop_matrix();
    return 1;
}

void fl_draw_with_symbols(const char* str, int x, int y, int w, int h, Fl_Align align) {
    if (!str) return;
    char leading[kSymbolBuffer + 1] = "";
    char trailing[kSymbolBuffer + 1] = "";
    int leadingSide = 0, trailingSide = 0;
    const char* text = str;
    if (text[0] == '@' && text[1] && text[1] != '@') {
        int n = 0;
        while (*text && !isSpace(*text) && n < kSymbolBuffer) leading[n++] = *text++;
        leading[n] = 0;
        while (*text && !isSpace(*text)) ++text;
        while (isSpace(*text)) ++text;
        leadingSide = std::min(w, h);
    }
    if (const char* at = std::strrchr(text, '@'); at && at > text && at[-1] != '@') {
        std::strncpy(trailing, at, kSymbolBuffer);
        trailing[kSymbolBuffer] = 0;
        trailingSide = std::min(w, h);
    }

    double widest = 0;
    const int textWidth = w - leadingSide - trailingSide;
    if (*text && !fl_label_at_end(text)) {
        int textX = x + leadingSide;
        if (align & FL_ALIGN_RIGHT) textX = x + w - trailingSide - textWidth;
        fl_layout_lines(text, textX, y, textWidth, h, align, true, &widest);
    }
    const int block = int(widest + 0.5);
    int leadingX;
    if (align & FL_ALIGN_LEFT)
        leadingX = x;
    else if (align & FL_ALIGN_RIGHT)
        leadingX = x + (w - block - leadingSide - trailingSide);
    else
        leadingX = x + (w - block - leadingSide - trailingSide) / 2;
    const Fl_Color colour = fl_color();
    if (leadingSide)
        fl_draw_symbol(leading, leadingX, squareY(y, h, leadingSide, align), leadingSide, leadingSide, colour);
    if (trailingSide)
        fl_draw_symbol(trailing, leadingX + leadingSide + block, squareY(y, h, trailingSide, align), trailingSide,
                       trailingSide, colour);
}
