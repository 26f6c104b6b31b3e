// Drawing text runs on scaled faces with the software painter: straight or
// rotated lines, one glyph at a time, and rotated lines rasterised into a
// coverage store for the text caches. Coverage-form glyphs are blends of
// stored spans; outline-form glyphs are rasterised on every draw, which is
// what lets them rotate and carry underline and strike-out.
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_scanline_storage_aa.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "gui/agg_font.h"
#include "gui/agg_glyph_outline.h"
#include "gui/gui_painter.h"
#include "gui/text_decode.h"

namespace gui {

namespace {

constexpr double kRadiansPerDegree = 3.1415926 / 180;

// Feeds a scanline source into a store without resetting the store (AGG's
// render_scanlines would empty it first), so glyph after glyph adds up.
template <class Source, class Scanline>
void addScanlinesToStore(Source& source, Scanline& scanline, agg::scanline_storage_aa8& store) {
    if (!source.rewind_scanlines()) return;
    scanline.reset(source.min_x(), source.max_x());
    while (source.sweep_scanline(scanline)) store.render(scanline);
}

// Rasterises outline-form glyphs and their decorations; one for the
// process, shared by every painter and face (UI thread only).
class GlyphOutlineRenderer {
public:
    using Transformed = agg::conv_transform<GlyphOutlineReader>;
    using Curves = agg::conv_curve<Transformed>;
    using DecorationPath = agg::conv_transform<agg::path_storage>;

    static GlyphOutlineRenderer& instance() {
        static GlyphOutlineRenderer renderer;
        return renderer;
    }

    agg::rasterizer_scanline_aa<>& rasterizer() { return _rasterizer; }

    // The glyph's outline, transformed and (for a weight) expanded, into
    // the rasterizer.
    void loadGlyph(const AggFont& face, const GlyphCache& glyph, double x, double y, double angle) {
        setGamma(face.options.gamma);
        _rasterizer.reset();
        if (glyph.data.Size() == 0) return;
        agg::trans_affine mtx = transformFor(face.options, x, y, angle);
        GlyphOutlineReader reader(glyph.data.Data(), glyph.data.Size());
        Transformed transformed(reader, mtx);
        Curves curves(transformed);
        curves.approximation_scale(4.0);
        const double weight = face.options.weight;
        if (std::fabs(weight) < 0.05) {
            _rasterizer.add_path(curves);
            return;
        }
        // A positive weight thickens whichever way the contours turn.
        agg::conv_contour<Curves> contour(curves);
        const double width = weight * face.lineHeight / 15.0;
        contour.width(glyph.orientation == 2 ? -width : width);
        _rasterizer.add_path(contour);
    }

    // The underline and strike-out bars of the face's style under the
    // glyph's advance, transformed as the glyph; false when there are none.
    bool loadDecorations(const AggFont& face, const GlyphCache& glyph, double x, double y, double angle) {
        const bool underline = face.style & 0x04, strikeOut = face.style & 0x08;
        _rasterizer.reset();
        if (!underline && !strikeOut) return false;
        _bars.remove_all();
        const double thickness = face.underlineThickness;
        auto bar = [&](double top) {
            _bars.move_to(0, top);
            _bars.line_to(glyph.advance, top);
            _bars.line_to(glyph.advance, top + thickness);
            _bars.line_to(0, top + thickness);
            _bars.close_polygon();
        };
        if (underline) bar(double(int(0.5 - face.underlinePosition)));
        if (strikeOut) bar(double(int(face.ascender * -2 / 5)));
        agg::trans_affine mtx = transformFor(face.options, x, y, angle);
        DecorationPath path(_bars, mtx);
        _rasterizer.add_path(path);
        return true;
    }

private:
    static agg::trans_affine transformFor(const FontRenderOptions& o, double x, double y, double angle) {
        agg::trans_affine mtx = agg::trans_affine_scaling(o.glyphHorzScale / 100.0, o.glyphVertScale);
        if (angle != 0) mtx *= agg::trans_affine_rotation(angle * kRadiansPerDegree);
        if (o.skewing != 0) mtx *= agg::trans_affine_skewing(-o.skewing / 3.0, 0.0);
        mtx *= agg::trans_affine_translation(x, y);
        return mtx;
    }

    void setGamma(double gamma) {
        if (gamma == _gamma) return;
        _rasterizer.gamma(agg::gamma_power(gamma));
        _gamma = gamma;
    }

    agg::rasterizer_scanline_aa<> _rasterizer;
    agg::path_storage _bars;
    double _gamma = 1.0;
};

// Sub-pixel phases per pixel of straight outline glyphs.
constexpr int kPhases = 16;

// The straight outline glyph's coverage for the phase of (x, y), made on
// first use; (wholeX, wholeY) is where that coverage is to be drawn. Null
// for positions too far out to split.
const adt::MemoryBuffer* phaseCoverage(const AggFont& face, const GlyphCache& glyph, double x, double y,
                                       double& wholeX, double& wholeY) {
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9)) return nullptr;
    wholeX = std::floor(x);
    wholeY = std::floor(y);
    int px = int((x - wholeX) * kPhases + 0.5), py = int((y - wholeY) * kPhases + 0.5);
    if (px == kPhases) {
        px = 0;
        wholeX += 1;
    }
    if (py == kPhases) {
        py = 0;
        wholeY += 1;
    }
    const uint16_t phase = uint16_t(px + kPhases * py);
    for (const GlyphCache::PhaseCoverage& c : glyph.phases)
        if (c.phase == phase) return &c.data;
    GlyphOutlineRenderer& renderer = GlyphOutlineRenderer::instance();
    renderer.loadGlyph(face, glyph, double(px) / kPhases, double(py) / kPhases, 0);
    agg::scanline_u8 scanline;
    agg::scanline_storage_aa8 store;
    agg::render_scanlines(renderer.rasterizer(), scanline, store);
    GlyphCache::PhaseCoverage& made = glyph.phases.add();
    made.phase = phase;
    // An empty store still serializes a sentinel box: nothing is kept.
    if (store.rewind_scanlines()) {
        made.data.SetSize(store.byte_size());
        store.serialize(made.data.Data());
    }
    return &made.data;
}

// Lays a rotated run out at scale 1 and calls place(glyph, x, y) for each
// glyph: the line turns about (x + 1, y).
template <class Place>
void layOutRotated(AggFont& face, const char* text, int length, double x, double y, double angle, Place place) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = runEnd(text, length);
    if (!text || p == end) return;
    face.applySize();
    face.clearKerningPair();
    const double theta = angle * kRadiansPerDegree;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double x0 = x + 1;
    const double offset = face.options.flipY ? int(face.ascender + 0.5) * face.options.glyphVertScale : 0.0;
    const bool firstGlyphRule = !face.isFixedWidth();
    const double horz = face.options.glyphHorzScale;
    double pen = 0, dy = 0;
    bool first = true;
    while (p < end) {
        const GlyphCache* g = face.glyph(1.0, decodeRunChar(p, end));
        face.addKerning(pen, dy);
        if (first && firstGlyphRule) pen -= g->x1 * horz;
        first = false;
        place(*g, x0 + cosT * pen / 100 - sinT * (offset + dy), y + sinT * pen / 100 + cosT * (offset + dy));
        pen += g->advance * horz;
        if (face.options.extraInterval != 0) pen += face.options.extraInterval;
    }
}

}  // namespace

void Painter::drawGlyph(AggFont& face, const GlyphCache& glyph, double x, double y, double angle) {
    if (glyph.isCoverage()) {
        if (glyph.data.Size() == 0) return;
        agg::serialized_scanlines_adaptor_aa8 coverage(glyph.data.Data(), glyph.data.Size(), x, y);
        agg::serialized_scanlines_adaptor_aa8::embedded_scanline scanline;
        agg::render_scanlines(coverage, scanline, _solid);
        return;
    }
    GlyphOutlineRenderer& renderer = GlyphOutlineRenderer::instance();
    double wholeX = 0, wholeY = 0;
    const adt::MemoryBuffer* straight = angle == 0 ? phaseCoverage(face, glyph, x, y, wholeX, wholeY) : nullptr;
    if (straight) {
        if (straight->Size()) {
            agg::serialized_scanlines_adaptor_aa8 coverage(straight->Data(), straight->Size(), wholeX, wholeY);
            agg::serialized_scanlines_adaptor_aa8::embedded_scanline scanline;
            agg::render_scanlines(coverage, scanline, _solid);
        }
    } else {
        renderer.loadGlyph(face, glyph, x, y, angle);
        agg::render_scanlines(renderer.rasterizer(), _scanline, _solid);
    }
    if (renderer.loadDecorations(face, glyph, x, y, angle))
        agg::render_scanlines(renderer.rasterizer(), _scanline, _solid);
}

void Painter::drawText(AggFont& face, const char* text, int length, double x, double y, int mode, double scale,
                       uint8_t r, uint8_t g, uint8_t b, uint8_t a, int flags) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = runEnd(text, length);
    if (!text || p == end) return;
    face.applySize();
    face.clearKerningPair();
    const double x0 = x + 1;
    const double y0 = face.options.flipY ? y + int(face.ascender + 0.5) * face.options.glyphVertScale * scale : y;
    setColor(r, g, b, a);
    const bool firstGlyphRule = mode == 1 && !face.isFixedWidth();
    const double horz = face.options.glyphHorzScale * scale;
    double pen = 0, dy = 0;
    bool first = true;
    while (p < end) {
        const uint16_t code = decodeRunChar(p, end);
        const GlyphCache* glyph = face.glyph(scale, code);
        face.addKerning(pen, dy);
        if (first && firstGlyphRule) pen -= glyph->x1 * horz;
        // Decoration lines end with the last visible character.
        const bool bareSpace = (flags & 1) && code == ' ' && !first && p == end && (face.style & 0x0C);
        first = false;
        if (bareSpace) {
            const uint32_t style = face.style;
            face.style &= ~0x0Cu;
            drawGlyph(face, *glyph, x0 + pen / 100, y0 + dy, 0);
            face.style = style;
        } else {
            drawGlyph(face, *glyph, x0 + pen / 100, y0 + dy, 0);
        }
        pen += glyph->advance * horz;
        if (face.options.extraInterval != 0) pen += face.options.extraInterval;
    }
}

void Painter::drawTextRotated(AggFont& face, const char* text, int length, double x, double y, double angle,
                              uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    setColor(r, g, b, a);
    layOutRotated(face, text, length, x, y, angle,
                  [&](const GlyphCache& glyph, double gx, double gy) { drawGlyph(face, glyph, gx, gy, angle); });
}

void Painter::rasterizeText(AggFont& face, const char* text, int length, double angle,
                            agg::scanline_storage_aa8& store) {
    layOutRotated(face, text, length, 0, 0, angle, [&](const GlyphCache& glyph, double gx, double gy) {
        if (glyph.isCoverage()) {
            if (glyph.data.Size() == 0) return;
            agg::serialized_scanlines_adaptor_aa8 coverage(glyph.data.Data(), glyph.data.Size(), gx, gy);
            agg::serialized_scanlines_adaptor_aa8::embedded_scanline scanline;
            addScanlinesToStore(coverage, scanline, store);
            return;
        }
        GlyphOutlineRenderer& renderer = GlyphOutlineRenderer::instance();
        double wholeX = 0, wholeY = 0;
        const adt::MemoryBuffer* straight = angle == 0 ? phaseCoverage(face, glyph, gx, gy, wholeX, wholeY) : nullptr;
        if (straight) {
            if (straight->Size()) {
                agg::serialized_scanlines_adaptor_aa8 coverage(straight->Data(), straight->Size(), wholeX, wholeY);
                agg::serialized_scanlines_adaptor_aa8::embedded_scanline scanline;
                addScanlinesToStore(coverage, scanline, store);
            }
        } else {
            renderer.loadGlyph(face, glyph, gx, gy, angle);
            addScanlinesToStore(renderer.rasterizer(), _scanline, store);
        }
        if (renderer.loadDecorations(face, glyph, gx, gy, angle))
            addScanlinesToStore(renderer.rasterizer(), _scanline, store);
    });
}

}  // namespace gui
