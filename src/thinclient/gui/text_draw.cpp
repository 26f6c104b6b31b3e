// Text in a box: lines from the toolkit's line breaker, aligned in the box,
// each cut with "…" by the current font's own fitting routine when asked.
#include "gui/text_draw.h"

#include <cstring>

#include "gui/agg_font.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_file_cache.h"
#include "gui/font_table.h"
#include "gui/raster_font.h"
#include "gui/text_runs.h"

namespace gui {

namespace {

constexpr char kTextDrawEllipsis[] = "\xE2\x80\xA6";
constexpr int kTextDrawEllipsisBytes = 3;

// Pushes a clip rectangle for the life of a scope, when asked to.
class TextClipScope {
public:
    TextClipScope(bool active, int x, int y, int w, int h) : _active(active) {
        if (_active) fl_push_clip(x, y, w, h);
    }
    TextClipScope(const TextClipScope&) = delete;
    TextClipScope& operator=(const TextClipScope&) = delete;
    ~TextClipScope() {
        if (_active) fl_pop_clip();
    }

private:
    bool _active;
};

// Cuts the line to maxWidth device pixels with the fitting routine of the
// face the current font draws with (the raster font where there is one).
bool fitTextLineWithEllipsis(char* buffer, int& length, double maxWidth) {
    auto* font = dynamic_cast<TableFont*>(fl_current_font());
    if (!font || !font->file()) return false;
    if (RasterFont* raster = font->file()->raster) return raster->fitEllipsis(buffer, length, maxWidth);
    if (AggFont* vector = font->file()->vector) return vector->fitWithEllipsis(buffer, length, maxWidth);
    return false;
}

// Bytes of the UTF-8 character at the start of a line of length bytes.
int firstCharacterBytes(const char* line, int length) {
    if (length <= 0) return 0;
    const auto lead = static_cast<unsigned char>(line[0]);
    int n = 1;
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    return n < length ? n : length;
}

int roundedTextWidth(double width) {
    return int(width + 0.5);
}

}  // namespace

void drawText(const char* text, int x, int y, int w, int h, int flags, bool ellipsis, int clipX, int clipY,
              int clipW, int clipH) {
    if (!text || !*text) return;
    if ((flags & TextSkipClipped) && w != 0 && h != 0 && !fl_not_clipped(clipX, clipY, clipW, clipH)) return;
    const TextClipScope clip((flags & TextClip) != 0, clipX, clipY, clipW, clipH);

    char buffer[kTextLineBufferSize];
    const int wrap = (flags & TextWrap) ? 1 : 0;
    // The breaker writes each line into buffer and returns where the next
    // one starts; it always moves on, but a line that does not is the end.
    auto nextLine = [&](const char* from, int& length, double& width) {
        char* line = buffer;
        const char* next = fl_expand_text(from, line, int(sizeof buffer), length, width, wrap, w);
        return next == from ? from + std::strlen(from) : next;
    };

    int lines = 0;
    for (const char* p = text; *p;) {
        int length = 0;
        double width = 0;
        p = nextLine(p, length, width);
        ++lines;
    }

    const int H = fl_height();
    const int D = fl_descent();
    int baseline;
    if (flags & TextAlignBottom)
        baseline = y + h - (lines - 1) * H - D;
    else if (flags & TextAlignTop)
        baseline = y + H - D;
    else
        baseline = y + (h - lines * H) / 2 + H - D;

    for (const char* p = text; *p; baseline += H) {
        int length = 0;
        double width = 0;
        p = nextLine(p, length, width);
        bool cut = false;
        if (ellipsis) {
            cut = fitTextLineWithEllipsis(buffer, length, double(w) * Fl::pixel_scale);
            if (!cut) {
                if (fl_width(kTextDrawEllipsis, kTextDrawEllipsisBytes) > w) continue;
                char probe[4 + kTextDrawEllipsisBytes];
                const int first = firstCharacterBytes(buffer, length);
                std::memcpy(probe, buffer, size_t(first));
                std::memcpy(probe + first, kTextDrawEllipsis, kTextDrawEllipsisBytes);
                if (fl_width(probe, first + kTextDrawEllipsisBytes) > w) {
                    std::memcpy(buffer, kTextDrawEllipsis, kTextDrawEllipsisBytes);
                    length = kTextDrawEllipsisBytes;
                }
            }
        }
        int X;
        if (cut) {
            // A cut line fills the box; centring it would only shift it by
            // rounding, so it stays at the left unless right-aligned.
            X = (flags & TextAlignRight) ? x + w - roundedTextWidth(fl_width(buffer, length)) : x;
        } else if (flags & TextAlignLeft) {
            X = x;
        } else if (flags & TextAlignRight) {
            X = x + w - roundedTextWidth(width);
        } else {
            X = x + (w - roundedTextWidth(width)) / 2;
        }
        fl_draw(buffer, length, X, baseline);
    }
}

}  // namespace gui
