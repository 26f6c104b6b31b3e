// The software painter: anti-aliased coverage blended into 32-bit pixels in
// memory (B, G, R, A, straight alpha) through Anti-Grain Geometry, with a
// list of clip boxes. It owns no pixels: whoever made the memory (as a rule
// an SDL surface with masks R 0x00FF0000, G 0x0000FF00, B 0x000000FF,
// A 0xFF000000) keeps it valid and large enough (height rows of |stride|
// bytes) while the painter lives. One thread draws with a painter; it is
// never shared or copied.
#pragma once

#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_mclip.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_u.h>

#include <cstdint>

#include "gui/gui_pixel_format.h"

namespace gui {

class AggFont;
class GlyphCache;

// The pixel memory a painter draws into and its pixel format. A negative
// stride means bottom-up rows: row 0 is then the one at the highest address
// (pixels points at the lowest).
class PaintBuffer {
public:
    PaintBuffer(uint8_t* pixels, int width, int height, int stride);
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;
    virtual ~PaintBuffer() = default;

    int width() const { return _width; }
    int height() const { return _height; }
    agg::rendering_buffer& renderingBuffer() { return _buffer; }
    PixelFormat& pixelFormat() { return _pixelFormat; }

protected:
    int _width;
    int _height;
    agg::rendering_buffer _buffer;
    PixelFormat _pixelFormat;
};

// The AGG machinery over a pixel format: clip renderer, solid renderer,
// scanline and rasterizer, made once and reused by every drawing.
class PaintInfo {
public:
    using ClipRenderer = agg::renderer_mclip<PixelFormat>;
    using SolidRenderer = agg::renderer_scanline_aa_solid<ClipRenderer>;
    using Scanline = agg::scanline32_u8;
    using Rasterizer = agg::rasterizer_scanline_aa<>;

    explicit PaintInfo(PixelFormat& pixelFormat) : _clip(pixelFormat), _solid(_clip) {}
    PaintInfo(const PaintInfo&) = delete;
    PaintInfo& operator=(const PaintInfo&) = delete;

    ClipRenderer& clipRenderer() { return _clip; }
    SolidRenderer& solidRenderer() { return _solid; }
    Scanline& scanline() { return _scanline; }
    Rasterizer& rasterizer() { return _rasterizer; }

protected:
    ClipRenderer _clip;
    SolidRenderer _solid;
    Scanline _scanline;
    Rasterizer _rasterizer;
};

// Draws anti-aliased shapes, coverage and bars into pixel memory. Callers
// feed paths into rasterizer() and render them with render(); every drawing
// goes through the solid renderer and so through the clip boxes, in the
// order they were added (overlapping boxes blend twice where they overlap).
class Painter : public PaintBuffer, public PaintInfo {
public:
    // Attaches the memory; draws nothing. Coverage is linear (gamma 1.0).
    Painter(uint8_t* pixels, int width, int height, int stride);
    ~Painter() override;

    // Every pixel of every row becomes transparent white (B, G, R 255, A 0);
    // the clip boxes are ignored.
    void clear();

    // No clip boxes: the clip is the whole buffer.
    void resetClip();
    // Normalises the inclusive box, cuts it to the buffer and lists what is
    // left; a box wholly outside is dropped.
    void addClipBox(int x1, int y1, int x2, int y2);

    void setColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Channels in 0..1, each times 255 rounded.
    void setColor(double r, double g, double b, double a);
    agg::rgba8 color() const { return _solid.color(); }

    // The inclusive rectangle blended with colour and coverage, once per
    // clip box.
    void blendBar(int x1, int y1, int x2, int y2, const agg::rgba8& colour, uint8_t cover);
    // Serialized coverage (AGG's serialized anti-aliased scanlines) moved
    // by (x, y) rounded half away from zero, in the colour.
    void drawCoverage(double x, double y, const uint8_t* data, unsigned size, uint8_t r, uint8_t g, uint8_t b,
                      uint8_t a);
    // What the rasterizer holds, in the solid colour; the rasterizer is
    // empty afterwards. Runs of one coverage (the inside of a fill) are
    // blended as whole runs, not pixel by pixel; the pixels come out the
    // same.
    void render();

    // Text runs on scaled faces (text_run_drawing.cpp). Positions are
    // pixels of this buffer; y is the top of the line.

    // One line of UTF-8 at a text scale. mode 1 starts at the first glyph's
    // ink; flags bit 0 keeps underline and strike-out off a trailing space.
    void drawText(AggFont& face, const char* text, int length, double x, double y, int mode, double scale,
                  uint8_t r, uint8_t g, uint8_t b, uint8_t a, int flags);
    // The line at scale 1 rotated by angle degrees about (x + 1, y).
    void drawTextRotated(AggFont& face, const char* text, int length, double x, double y, double angle,
                         uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The rotated line laid out at (0, 0), its coverage added to store
    // instead of blended.
    void rasterizeText(AggFont& face, const char* text, int length, double angle,
                       agg::scanline_storage_aa8& store);
    // One prepared glyph in the solid colour; coverage-form glyphs ignore
    // the angle.
    void drawGlyph(AggFont& face, const GlyphCache& glyph, double x, double y, double angle);

private:
    // The scanline render() sweeps into: runs of one coverage stay one span.
    agg::scanline32_p8 _runScanline;
};

}  // namespace gui
