// Measuring and fitting text runs on scaled faces. The pen runs in
// hundredths of a pixel; measuring starts it at 100 (one pixel before the
// first glyph), as drawing starts at x + 1.
#include "gui/text_runs.h"

#include <cstring>

#include "gui/agg_font.h"
#include "gui/fltk/fl_draw.h"
#include "gui/text_decode.h"

namespace gui {

void AggFont::addKerning(double& pen, double& dy) {
    if (!previousGlyph || !lastGlyph) return;
    double dx = 0;
    if (face && FT_HAS_KERNING(face)) {
        FT_Vector delta = {0, 0};
        if (FT_Get_Kerning(face, FT_UInt(previousGlyph->glyphIndex), FT_UInt(lastGlyph->glyphIndex),
                           FT_KERNING_DEFAULT, &delta) == 0) {
            dx = double(delta.x) / 64.0;
            pen += dx;
            dy += double(delta.y) / 64.0;
        }
    }
    if (options.autoKerning && dx == 0) {
        const double gap = previousGlyph->advance - previousGlyph->x2;
        if (gap > 0 && gap < lastGlyph->x1) pen -= (lastGlyph->x1 - gap) * 0.5;
    }
}

double AggFont::overhang() const {
    if (options.skewing > 0) return options.skewing * lineHeight / 3.0 * 100.0;
    if (style & 0x02) return lineHeight * 0.03 * 100.0;
    return 0;
}

bool AggFont::hasMissingGlyphs(const char* text, int length) {
    if (!text || length <= 0 || !face) return false;
    applySize();
    clearKerningPair();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = runEnd(text, length);
    while (p < end)
        if (glyph(1.0, decodeRunChar(p, end))->glyphIndex == 0) return true;
    return false;
}

void AggFont::measureText(const char* text, int length, int mode, double scale, double& width, double& height) {
    height = adjustedLineHeight * options.glyphVertScale * scale;
    width = 0;
    if (!text || length <= 0) return;
    applySize();
    clearKerningPair();
    const bool firstGlyphRule = mode == 1 && !isFixedWidth();
    const double horz = options.glyphHorzScale * scale;
    double pen = 100, dy = 0;
    bool first = true;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = runEnd(text, length);
    while (p < end) {
        const GlyphCache* g = glyph(scale, decodeRunChar(p, end));
        addKerning(pen, dy);
        if (first && firstGlyphRule) pen -= g->x1 * horz;
        first = false;
        pen += g->advance * horz;
        if (options.extraInterval != 0) pen += options.extraInterval;
    }
    width = (pen + overhang()) / 100.0;
}

void AggFont::measureTextRounded(const char* text, int length, int mode, double scale, int& width, int& height) {
    double w, h;
    measureText(text, length, mode, scale, w, h);
    width = int(w + 0.5);
    height = int(h + 0.5);
}

double AggFont::advanceText(const char* text, int length, double& total, double& pen, bool restart) {
    const double penIn = pen;
    if (restart) {
        clearKerningPair();
        total = 0;
        pen = 100;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = runEnd(text, length);
    if (p == end) return 0;
    applySize();
    const double horz = options.glyphHorzScale;
    double dy = 0;
    while (p < end) {
        const GlyphCache* g = glyph(1.0, decodeRunChar(p, end));
        addKerning(pen, dy);
        pen += g->advance * horz;
        if (options.extraInterval != 0) pen += options.extraInterval;
    }
    const double hang = overhang();
    total = (hang + pen) / 100.0;
    return (hang + pen - penIn) / 100.0;
}

bool AggFont::fitWithEllipsis(char* buffer, int& length, double maxWidth) {
    if (length <= 0 || !face || !buffer || buffer[0] == 0) return false;
    applySize();
    clearKerningPair();
    const uint8_t* start = reinterpret_cast<const uint8_t*>(buffer);
    const uint8_t* p = start;
    const uint8_t* end = runEnd(buffer, length);
    const uint8_t* lastFit = nullptr;
    double pen = 100, dy = 0;
    bool overflow = false;
    while (p < end) {
        const uint8_t* charStart = p;
        const GlyphCache* g = glyph(1.0, decodeRunChar(p, end));
        addKerning(pen, dy);
        pen += g->advance;
        if (pen > maxWidth * 100) {
            overflow = true;
            break;
        }
        pen += options.extraInterval;
        lastFit = charStart;
    }
    if (!overflow || !lastFit || lastFit == start) return false;
    const long offset = lastFit - start;
    if (offset + 3 > kTextLineBufferSize) return false;
    std::memcpy(buffer + offset, "\xE2\x80\xA6", 3);
    length = int(offset + 3);
    return true;
}

int truncateUtf8(adt::LongString& text, int count) {
    const uint8_t* start = reinterpret_cast<const uint8_t*>(text.c_str());
    const uint8_t* end = start + text.Length();
    const uint8_t* p = start;
    for (int i = 0; i <= count && p < end; ++i) decodeRunChar(p, end);
    if (p >= end) return count;
    adt::StringBuffer cut;
    cut.Append(text.c_str(), int(p - start)).Append("...");
    text = adt::LongString(cut);
    return count;
}

void fitTextToWidth(const adt::LongString& text, adt::LongString& out, double maxWidth) {
    const uint8_t* start = reinterpret_cast<const uint8_t*>(text.c_str());
    const uint8_t* end = start + text.Length();
    const uint8_t* p = start;
    const uint8_t* fits = start;
    int characters = 0;
    while (p < end) {
        decodeRunChar(p, end);
        if (fl_width(text.c_str(), int(p - start)) > maxWidth) break;
        fits = p;
        ++characters;
    }
    if (fits == end) {
        out = text;
    } else if (characters >= 4) {
        out = text;
        truncateUtf8(out, characters - 3);
    } else {
        out = adt::LongString(text.c_str(), int(fits - start));
    }
}

}  // namespace gui
