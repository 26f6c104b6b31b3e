#include "gui/gui_painter.h"

#include <agg_gamma_functions.h>
#include <agg_scanline_storage_aa.h>

namespace gui {

PaintBuffer::PaintBuffer(uint8_t* pixels, int width, int height, int stride)
    : _width(width),
      _height(height),
      _buffer(pixels, unsigned(width), unsigned(height), stride),
      _pixelFormat(_buffer) {}

Painter::Painter(uint8_t* pixels, int width, int height, int stride)
    : PaintBuffer(pixels, width, height, stride), PaintInfo(_pixelFormat) {
    _clip.reset_clipping(true);
    _rasterizer.gamma(agg::gamma_power(1.0));
}

Painter::~Painter() = default;

void Painter::clear() {
    static const uint8_t kTransparentWhite[4] = {0xFF, 0xFF, 0xFF, 0x00};
    for (int y = 0; y < _height; ++y) {
        uint8_t* row = _buffer.row_ptr(y);
        for (int x = 0; x < _width; ++x) std::memcpy(row + 4 * x, kTransparentWhite, 4);
    }
}

void Painter::resetClip() {
    _clip.reset_clipping(true);
}

void Painter::addClipBox(int x1, int y1, int x2, int y2) {
    _clip.add_clip_box(x1, y1, x2, y2);
}

void Painter::setColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    _solid.color(agg::rgba8(r, g, b, a));
}

void Painter::setColor(double r, double g, double b, double a) {
    _solid.color(agg::rgba8(agg::rgba(r, g, b, a)));
}

void Painter::blendBar(int x1, int y1, int x2, int y2, const agg::rgba8& colour, uint8_t cover) {
    _clip.blend_bar(x1, y1, x2, y2, colour, cover);
}

void Painter::drawCoverage(double x, double y, const uint8_t* data, unsigned size, uint8_t r, uint8_t g,
                           uint8_t b, uint8_t a) {
    if (!data || size == 0) return;
    setColor(r, g, b, a);
    agg::serialized_scanlines_adaptor_aa8 coverage(data, size, x, y);
    agg::serialized_scanlines_adaptor_aa8::embedded_scanline scanline;
    agg::render_scanlines(coverage, scanline, _solid);
}

void Painter::render() {
    agg::render_scanlines(_rasterizer, _runScanline, _solid);
    _rasterizer.reset();
}

}  // namespace gui
