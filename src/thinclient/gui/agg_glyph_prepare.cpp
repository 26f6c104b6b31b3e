// Glyph preparation: a FreeType glyph turned once into the form that is
// drawn every time, its outline as points or its anti-aliased coverage as
// serialized scanlines, with its box and advance.
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "gui/agg_font.h"
#include FT_OUTLINE_H
#include "gui/agg_glyph_outline.h"

namespace gui {

namespace {

// FreeType's decomposition written as outline points.
struct Decomposer {
    GlyphOutlineWriter writer;
    double scale;
    bool flip;

    void add(const FT_Vector* p, int command) {
        const double x = double(p->x) / 64.0 * scale;
        double y = double(p->y) / 64.0 * scale;
        if (flip) y = -y;
        writer.add(x, y, command);
    }
    static Decomposer& of(void* user) { return *static_cast<Decomposer*>(user); }
    static int moveTo(const FT_Vector* to, void* user) {
        of(user).add(to, OutlineMove);
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        of(user).add(to, OutlineLine);
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        of(user).add(control, OutlineQuadratic);
        of(user).add(to, OutlineQuadratic);
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        of(user).add(c1, OutlineCubic);
        of(user).add(c2, OutlineCubic);
        of(user).add(to, OutlineCubic);
        return 0;
    }
};

int32_t orientationOf(FT_Outline* outline) {
    switch (FT_Outline_Get_Orientation(outline)) {
    case FT_ORIENTATION_TRUETYPE: return 1;
    case FT_ORIENTATION_POSTSCRIPT: return 2;
    default: return 0;
    }
}

// The outline points rasterised with the face's options into serialized
// scanlines; the data is replaced by them.
void renderCoverage(const FontRenderOptions& o, double lineHeight, int32_t orientation, adt::MemoryBuffer& data) {
    adt::MemoryBuffer points;
    points.MoveFrom(data);
    GlyphOutlineReader reader(points.Data(), points.Size());
    agg::trans_affine mtx = agg::trans_affine_scaling(o.glyphHorzScale / 100.0, o.glyphVertScale);
    if (o.skewing != 0) mtx *= agg::trans_affine_skewing(-o.skewing / 3.0, 0.0);
    agg::conv_transform<GlyphOutlineReader> transformed(reader, mtx);
    agg::conv_curve<agg::conv_transform<GlyphOutlineReader>> curves(transformed);
    curves.approximation_scale(o.curveApproximationScale);

    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.gamma(agg::gamma_power(o.gamma));
    if (std::fabs(o.weight) < 0.05) {
        rasterizer.add_path(curves);
    } else {
        agg::conv_contour<agg::conv_curve<agg::conv_transform<GlyphOutlineReader>>> contour(curves);
        const double width = o.weight * lineHeight / 15.0;
        contour.width(orientation == 2 ? -width : width);
        rasterizer.add_path(contour);
    }
    agg::scanline_u8 scanline;
    agg::scanline_storage_aa8 storage;
    agg::render_scanlines(rasterizer, scanline, storage);
    // A glyph without ink (a space) keeps no data: an empty store still
    // serializes a box of sentinel bounds that must not be drawn.
    if (!storage.rewind_scanlines()) {
        data.Clear();
        return;
    }
    data.SetSize(storage.byte_size());
    storage.serialize(data.Data());
}

}  // namespace

void AggFont::prepare(GlyphCache& g, double scale) {
    if (!face || FT_Load_Glyph(face, FT_UInt(g.glyphIndex), loadFlags) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs funcs = {&Decomposer::moveTo, &Decomposer::lineTo, &Decomposer::conicTo,
                                               &Decomposer::cubicTo, 0, 0};
        Decomposer decomposer{GlyphOutlineWriter(g.data), scale, options.flipY != 0};
        if (FT_Outline_Decompose(&slot->outline, &funcs, &decomposer) != 0) {
            // A malformed contour: the glyph stays empty.
            g.data.Clear();
            return;
        }
        const int32_t orientation = orientationOf(&slot->outline);
        if (options.outline) {
            g.orientation = orientation;
        } else {
            renderCoverage(options, lineHeight, orientation, g.data);
            g.coverage = true;
        }
    }
    const FT_Glyph_Metrics& m = slot->metrics;
    g.x1 = double(m.horiBearingX >> 6);
    g.x2 = double((m.horiBearingX + m.width + 63) >> 6);
    g.y2 = double(m.horiBearingY >> 6);
    g.y1 = g.y2 - double((m.height + 63) >> 6);
    g.advance = double(slot->linearHoriAdvance) / 65536.0;
    if (synthesizedBold()) g.advance = g.advance * boldWidthFactor + extraBoldAdvance;
    g.topOffset = ascender - g.y2;
}

}  // namespace gui
