// Label text layout: lines split and expanded (tabs, control characters,
// the '&' shortcut marker), optionally wrapped at word boundaries, aligned
// in a box and drawn through the current driver.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_label_layout.h"

int fl_draw_shortcut = 0;
const char* fl_underline_pos = nullptr;

namespace {

// Bytes kept free at the end of every expansion buffer.
const int kBufferReserve = 4;
// How far a shared buffer grows beyond what an expansion needs.
const int kBufferGrowth = 200;

// A process-wide expansion buffer; lines in it are valid until the next
// expansion of the same family.
struct ExpansionBuffer {
    char* data = nullptr;
    int size = 0;
    ~ExpansionBuffer() { delete[] data; }
    // Room for need bytes plus the reserve, keeping the first used bytes.
    void reserve(int need, int used) {
        if (need + kBufferReserve <= size) return;
        int grown = need + kBufferReserve + kBufferGrowth;
        char* fresh = new char[size_t(grown)];
        if (used > 0) std::memcpy(fresh, data, size_t(used));
        delete[] data;
        data = fresh;
        size = grown;
    }
};

ExpansionBuffer plainBuffer;
ExpansionBuffer symbolBuffer;

bool isSymbolMarker(const char* p) {
    return p[0] == '@' && p[1] && p[1] != '@';
}

int utf8Columns(const char* s, int n) {
    int columns = 0;
    for (int i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++columns;
    return columns;
}

// One line of text into out (the shared buffer when buffer is set, else
// the caller's bufsize bytes).
const char* expandLine(const char* from, char*& line, int bufsize, int& length, double& width, int wrap,
                       double maxwidth, bool symbols, ExpansionBuffer* shared) {
    fl_underline_pos = nullptr;
    char* out = shared ? shared->data : line;
    int capacity = shared ? shared->size : bufsize;
    int o = 0;
    // Output length and width at the end of the last word the line keeps.
    int keptEnd = 0;
    double keptWidth = 0;
    bool lineHasWord = false;
    const char* wordStart = from;
    int underlineAt = -1;

    // Makes room for n more bytes; false when a caller's buffer is full.
    auto room = [&](int n) {
        if (o + n + kBufferReserve <= capacity) return true;
        if (!shared) return false;
        shared->reserve(o + n, o);
        out = shared->data;
        capacity = shared->size;
        return true;
    };

    const char* p = from;
    for (;; ++p) {
        const int c = static_cast<unsigned char>(*p);
        if (c == 0 || c == ' ' || c == '\n' || (symbols && isSymbolMarker(p))) {
            if (wrap && wordStart < p) {
                const double w = fl_width(out, o);
                if (w > maxwidth && lineHasWord) {
                    // The word goes to the next line.
                    o = keptEnd;
                    p = wordStart;
                    break;
                }
                lineHasWord = true;
                keptEnd = o;
                keptWidth = w;
            }
            if (c == 0 || (symbols && c == '@')) break;
            if (c == '\n') {
                ++p;
                break;
            }
            wordStart = p + 1;
        }
        if (c == '\r') continue;
        if (c == '\t') {
            const int column = utf8Columns(out, o);
            const int spaces = 8 - column % 8;
            if (!room(spaces)) break;
            for (int i = 0; i < spaces; ++i) out[o++] = ' ';
            continue;
        }
        if (c == '&' && fl_draw_shortcut) {
            if (p[1] == '&') {
                if (!room(1)) break;
                out[o++] = '&';
                ++p;
            } else if (fl_draw_shortcut == 1 && p[1]) {
                underlineAt = o;
            }
            continue;
        }
        if (symbols && c == '@' && p[1] == '@') {
            if (!room(1)) break;
            out[o++] = '@';
            ++p;
            continue;
        }
        if (c < ' ' || c == 127) {
            if (!room(2)) break;
            out[o++] = '^';
            out[o++] = char(c ^ 0x40);
            continue;
        }
        if (!room(1)) break;
        out[o++] = char(c);
    }
    if (capacity > 0) out[o] = 0;
    line = out;
    length = o;
    width = wrap && lineHasWord && o == keptEnd ? keptWidth : fl_width(out, o);
    if (underlineAt >= 0 && underlineAt < o) fl_underline_pos = out + underlineAt;
    return p;
}

}  // namespace

const char* fl_expand_text(const char* text, char*& line, int bufsize, int& length, double& width, int wrap,
                           double maxwidth) {
    if (bufsize == 0) {
        plainBuffer.reserve(0, 0);
        return expandLine(text, line, 0, length, width, wrap, maxwidth, false, &plainBuffer);
    }
    return expandLine(text, line, bufsize, length, width, wrap, maxwidth, false, nullptr);
}

const char* fl_expand_text_symbols(const char* text, char*& line, int& length, double& width, int wrap,
                                   double maxwidth) {
    symbolBuffer.reserve(0, 0);
    return expandLine(text, line, 0, length, width, wrap, maxwidth, true, &symbolBuffer);
}

bool fl_label_at_end(const char* p) {
    return !*p || isSymbolMarker(p);
}

void fl_layout_lines(const char* text, int x, int y, int w, int h, Fl_Align align, bool symbols,
                     double* widest) {
    const bool wrap = align & FL_ALIGN_WRAP;
    char* line = nullptr;
    int length = 0;
    double width = 0;
    auto expand = [&](const char* from) {
        return symbols ? fl_expand_text_symbols(from, line, length, width, wrap, w)
                       : fl_expand_text(from, line, 0, length, width, wrap, w);
    };

    int lines = 0;
    for (const char* p = text;;) {
        p = expand(p);
        ++lines;
        if (fl_label_at_end(p)) break;
    }
    const int H = fl_height();
    int baseline;
    if (align & FL_ALIGN_BOTTOM)
        baseline = y + h - H * (lines - 1);
    else if (align & FL_ALIGN_TOP)
        baseline = y + H;
    else
        baseline = y + H + (h - lines * H) / 2;
    baseline -= fl_descent();

    if (widest) *widest = 0;
    for (const char* p = text;;) {
        const char* next = expand(p);
        const int W = int(width + 0.5);
        if (widest && width > *widest) *widest = width;
        int X;
        if (align & FL_ALIGN_LEFT)
            X = x;
        else if (align & FL_ALIGN_RIGHT)
            X = x + w - W;
        else
            X = x + (w - W) / 2;
        fl_draw(line, length, X, baseline);
        if (fl_underline_pos && fl_underline_pos >= line && fl_underline_pos < line + length)
            fl_draw("_", 1, X + int(fl_width(line, int(fl_underline_pos - line))), baseline);
        p = next;
        if (fl_label_at_end(p)) break;
        baseline += H;
    }
}

void fl_draw_in_box(const char* str, int x, int y, int w, int h, Fl_Align align) {
    if (!str) return;
    fl_layout_lines(str, x, y, w, h, align, false, nullptr);
}

void fl_draw_clipped(const char* str, int x, int y, int w, int h, Fl_Align align, bool draw_empty) {
    if ((!str || !*str) && !draw_empty) return;
    if (w && h && !fl_not_clipped(x, y, w, h) && (align & FL_ALIGN_INSIDE)) return;
    if (align & FL_ALIGN_CLIP) fl_push_clip(x, y, w, h);
    fl_draw_in_box(str ? str : "", x, y, w, h, align);
    if (align & FL_ALIGN_CLIP) fl_pop_clip();
}

void fl_measure(const char* str, int& w, int& h) {
    if (!str || !*str) {
        w = h = 0;
        return;
    }
    const int maxwidth = w;
    char* line = nullptr;
    int length = 0, lines = 0;
    double width = 0, widest = 0;
    for (const char* p = str;;) {
        p = fl_expand_text(p, line, 0, length, width, maxwidth != 0, maxwidth);
        if (width > widest) widest = width;
        ++lines;
        if (fl_label_at_end(p)) break;
    }
    w = int(std::ceil(widest));
    h = fl_height() * lines;
}

void fl_measure_symbols(const char* str, int& w, int& h) {
    if (!str || !*str) {
        w = h = 0;
        return;
    }
    const int H = fl_height();
    const char* p = str;
    int symbols = 0;
    if (isSymbolMarker(p)) {
        ++symbols;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
        while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    }
    for (const char* q = p; *q; ++q) {
        if (q[0] == '@' && q[1] == '@') {
            ++q;
        } else if (q[0] == '@') {
            ++symbols;
            break;
        }
    }
    int maxwidth = w;
    if (maxwidth) maxwidth = std::max(maxwidth - symbols * H, 1);
    char* line = nullptr;
    int length = 0, lines = 0;
    double width = 0, widest = 0;
    for (;;) {
        p = fl_expand_text_symbols(p, line, length, width, maxwidth != 0, maxwidth);
        if (width > widest) widest = width;
        ++lines;
        if (fl_label_at_end(p)) break;
    }
    h = H * lines;
    w = int(std::ceil(widest)) + symbols * h;
}
