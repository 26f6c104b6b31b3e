// SvgIcon and the rasterizer of parsed SVG images (Anti-Grain Geometry).
#include "common/svg_icon.h"

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "common/svg_model.h"

// ------------------------------------------------------------- parameters

const char* const SvgParameters::kSlotKeys[kSlotCount] = {"color", "hover_color", "push_color",
                                                          "focus_color"};

void SvgParameters::setColor(int slot, uint32_t value) {
    if (slot < 0 || slot >= kSlotCount) return;
    colors[slot] = value;
    setMask = uint8_t(setMask | 1u << slot);
}

std::optional<uint32_t> SvgParameters::color(int slot) const {
    if (slot < 0 || slot >= kSlotCount || !(setMask & (1u << slot))) return std::nullopt;
    return colors[slot];
}

std::optional<uint32_t> SvgParameters::colorForKey(adt::StringView key) const {
    for (int i = 0; i < kSlotCount; ++i)
        if (key == adt::StringView(kSlotKeys[i])) return color(i);
    return std::nullopt;
}

// ----------------------------------------------------------------- raster

namespace svg {
namespace {

// Beyond these the geometry only slows the rasterizer down.
constexpr double kMaxCoord = 1e7;
constexpr double kMaxStrokeWidth = 1e5;
constexpr double kMaxDashes = 1e6;

using PixelFormat = agg::pixfmt_rgba32_pre;
using BaseRenderer = agg::renderer_base<PixelFormat>;
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;
using Curve = agg::conv_curve<agg::path_storage>;

inline double bounded(double v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -kMaxCoord, kMaxCoord);
}

int stateSlot(uint8_t state) {
    switch (state) {
        case SvgParameters::Normal:
            return 0;
        case SvgParameters::Hover:
            return 1;
        case SvgParameters::Pushed:
            return 2;
        case SvgParameters::Focused:
            return 3;
        default:
            return -1;
    }
}

// The paint's opacity as a factor out of 256.
uint32_t opacityFactor(double opacity) {
    if (!(opacity > 0)) return 0;
    return uint32_t(std::min(opacity, 1.0) * 256);
}

// A solid paint's colour (0xRRGGBBAA), taking the caller's colour for the
// widget state when the shape names one.
uint32_t solidColor(const Shape& shape, const Paint& paint, const SvgParameters& parameters) {
    uint32_t c = paint.color;
    bool keyed = false;
    for (const auto& key : shape.keys) keyed = keyed || !key.IsEmpty();
    int slot = stateSlot(parameters.state);
    if (keyed && slot >= 0 && !shape.keys[slot].IsEmpty()) {
        const adt::LongString& key = shape.keys[slot];
        if (auto found = parameters.colorForKey(adt::StringView(key.c_str(), key.Length())))
            c = (*found & 0xFFFFFF00u) | 0xFF;
    }
    uint32_t a = (c & 255) * opacityFactor(paint.opacity) / 256;
    return (c & 0xFFFFFF00u) | a;
}

agg::rgba8 premultiplied(uint32_t c) {
    agg::rgba8 v(c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255);
    v.premultiply();
    return v;
}

class GradientSpan {
public:
    GradientSpan(const Paint& paint, double scale) : _radial(paint.type == PaintType::RadialGradient) {
        const Gradient& g = *paint.gradient;
        _spread = g.spread;
        _map = agg::trans_affine_scaling(1 / scale);
        _map.multiply(
            agg::trans_affine(g.xform[0], g.xform[1], g.xform[2], g.xform[3], g.xform[4], g.xform[5]));
        double fx = g.fx, fy = g.fy;
        double f = std::sqrt(fx * fx + fy * fy);
        if (f > 0.99) {
            fx *= 0.99 / f;
            fy *= 0.99 / f;
        }
        _fx = std::isfinite(fx) ? fx : 0;
        _fy = std::isfinite(fy) ? fy : 0;
        buildTable(g, opacityFactor(paint.opacity));
    }

    void prepare() {}
    void generate(agg::rgba8* span, int x, int y, unsigned len) {
        double px = x + 0.5, py = y + 0.5;
        _map.transform(&px, &py);
        for (unsigned i = 0; i < len; ++i) {
            double t = _radial ? radial(px, py) : px;
            span[i] = _table[index(t)];
            px += _map.sx;
            py += _map.shy;
        }
    }

private:
    double radial(double x, double y) const {
        if (_fx == 0 && _fy == 0) return std::sqrt(x * x + y * y);
        // The circle through the point whose rays start at the focal point.
        double dx = x - _fx, dy = y - _fy;
        double a = 1 - (_fx * _fx + _fy * _fy);
        double b = _fx * dx + _fy * dy;
        return (b + std::sqrt(b * b + a * (dx * dx + dy * dy))) / a;
    }
    int index(double t) const {
        if (!std::isfinite(t)) t = t > 0 ? 1 : 0;
        switch (_spread) {
            case Spread::Repeat:
                t -= std::floor(t);
                break;
            case Spread::Reflect:
                t = std::fmod(std::fabs(t), 2.0);
                if (t > 1) t = 2 - t;
                break;
            default:
                break;
        }
        return int(std::clamp(t, 0.0, 1.0) * 255 + 0.5);
    }
    void buildTable(const Gradient& g, uint32_t opacity) {
        const auto& stops = g.stops;
        size_t next = 0;
        for (int i = 0; i < 256; ++i) {
            double t = i / 255.0;
            while (next < stops.count() && stops[next].offset < t) ++next;
            uint32_t c;
            if (next == 0) {
                c = stops[0].color;
            } else if (next >= stops.count()) {
                c = stops[stops.count() - 1].color;
            } else {
                const GradientStop& a = stops[next - 1];
                const GradientStop& b = stops[next];
                double span = b.offset - a.offset;
                double u = span > 0 ? (t - a.offset) / span : 1;
                c = 0;
                for (int k = 24; k >= 0; k -= 8) {
                    double v = ((a.color >> k) & 255) * (1 - u) + ((b.color >> k) & 255) * u;
                    c |= uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << k;
                }
            }
            uint32_t alpha = (c & 255) * opacity / 256;
            _table[i] = premultiplied((c & 0xFFFFFF00u) | alpha);
        }
    }

    bool _radial;
    Spread _spread = Spread::Pad;
    agg::trans_affine _map;
    double _fx = 0, _fy = 0;
    agg::rgba8 _table[256];
};

template <class Source>
void paintArea(Rasterizer& rasterizer, Source& source, BaseRenderer& base, const Shape& shape,
               const Paint& paint, double scale, const SvgParameters& parameters) {
    rasterizer.add_path(source);
    agg::scanline_u8 scanline;
    if (paint.type == PaintType::Color) {
        agg::render_scanlines_aa_solid(rasterizer, scanline, base,
                                       premultiplied(solidColor(shape, paint, parameters)));
    } else if (paint.gradient && !paint.gradient->stops.isEmpty()) {
        agg::span_allocator<agg::rgba8> allocator;
        GradientSpan span(paint, scale);
        agg::render_scanlines_aa(rasterizer, scanline, base, allocator, span);
    }
}

template <class Source>
void strokeWith(Source& source, Rasterizer& rasterizer, BaseRenderer& base, const Shape& shape, double width,
                double scale, const SvgParameters& parameters) {
    agg::conv_stroke<Source> stroke(source);
    stroke.width(width);
    stroke.miter_limit(shape.miterLimit);
    stroke.line_join(shape.join == LineJoin::Round   ? agg::round_join
                     : shape.join == LineJoin::Bevel ? agg::bevel_join
                                                     : agg::miter_join);
    stroke.line_cap(shape.cap == LineCap::Round    ? agg::round_cap
                    : shape.cap == LineCap::Square ? agg::square_cap
                                                   : agg::butt_cap);
    paintArea(rasterizer, stroke, base, shape, shape.stroke, scale, parameters);
}

void drawShape(const Shape& shape, double scale, Rasterizer& rasterizer, BaseRenderer& base,
               const SvgParameters& parameters) {
    agg::path_storage storage;
    double length = 0;  // of the control polygon, for the dash count
    for (const Path& path : shape.paths) {
        const auto& p = path.points;
        if (p.count() < 2) continue;
        double lx = bounded(p[0] * scale), ly = bounded(p[1] * scale);
        storage.move_to(lx, ly);
        for (size_t i = 2; i + 6 <= p.count(); i += 6) {
            double v[6];
            for (int k = 0; k < 6; ++k) v[k] = bounded(p[i + k] * scale);
            storage.curve4(v[0], v[1], v[2], v[3], v[4], v[5]);
            length += std::hypot(v[0] - lx, v[1] - ly) + std::hypot(v[2] - v[0], v[3] - v[1]) +
                      std::hypot(v[4] - v[2], v[5] - v[3]);
            lx = v[4];
            ly = v[5];
        }
        if (path.closed) storage.close_polygon();
    }
    Curve curve(storage);

    if (shape.fill.type != PaintType::None) {
        rasterizer.reset();
        rasterizer.filling_rule(shape.fillRule == FillRule::EvenOdd ? agg::fill_even_odd
                                                                    : agg::fill_non_zero);
        paintArea(rasterizer, curve, base, shape, shape.fill, scale, parameters);
    }

    double width = shape.strokeWidth * scale;
    if (shape.stroke.type == PaintType::None || !(width > 0)) return;
    width = std::min(width, kMaxStrokeWidth);
    rasterizer.reset();
    rasterizer.filling_rule(agg::fill_non_zero);

    double pattern = 0;
    bool validDashes = !shape.dashes.isEmpty();
    for (double d : shape.dashes) {
        validDashes = validDashes && d >= 0 && std::isfinite(d);
        pattern += d;
    }
    pattern *= scale * (shape.dashes.count() % 2 ? 2 : 1);
    if (validDashes && pattern > 0 && length / pattern <= kMaxDashes) {
        agg::conv_dash<Curve> dash(curve);
        size_t n = shape.dashes.count();
        size_t total = n % 2 ? 2 * n : n;
        for (size_t i = 0; i + 1 < total; i += 2)
            dash.add_dash(shape.dashes[i % n] * scale, shape.dashes[(i + 1) % n] * scale);
        double offset = std::fmod(shape.dashOffset * scale, pattern);
        if (offset < 0) offset += pattern;
        dash.dash_start(std::isfinite(offset) ? offset : 0);
        strokeWith(dash, rasterizer, base, shape, width, scale, parameters);
    } else {
        strokeWith(curve, rasterizer, base, shape, width, scale, parameters);
    }
}

}  // namespace

void rasterize(const Image& image, double scale, uint8_t* pixels, int width, int height, int stride,
               const SvgParameters& parameters) {
    if (!pixels || width <= 0 || height <= 0) return;
    agg::rendering_buffer buffer(pixels, unsigned(width), unsigned(height), stride);
    for (int y = 0; y < height; ++y) std::memset(buffer.row_ptr(y), 0, size_t(width) * 4);
    PixelFormat format(buffer);
    BaseRenderer base(format);
    Rasterizer rasterizer;
    rasterizer.clip_box(0, 0, width, height);
    if (!(scale > 0) || !std::isfinite(scale)) return;
    for (const auto& shape : image.shapes) drawShape(*shape, scale, rasterizer, base, parameters);

    // The output is not premultiplied.
    for (int y = 0; y < height; ++y) {
        uint8_t* p = buffer.row_ptr(y);
        for (int x = 0; x < width; ++x, p += 4) {
            unsigned a = p[3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
}

}  // namespace svg

// ---------------------------------------------------------------- SvgIcon

class SvgIcon::Internal {
public:
    // The parsed image; its access asserts "_ptr" when there is none.
    using SvgImage = adt::UniquePtr<svg::Image>;
    SvgImage image;
};

SvgIcon::SvgIcon() : _internal(new Internal) {}

SvgIcon::~SvgIcon() = default;

bool SvgIcon::parse(const adt::LongString& text) {
    _internal->image.reset();
    _errorText = adt::LongString();
    try {
        _internal->image = svg::parse(adt::StringView(text.c_str(), text.Length()));
    } catch (const adt::Exception& e) {
        _errorText = e.message();
        adt::WriteLog(adt::LogWarning, e.message());
        return false;
    }
    return true;
}

bool SvgIcon::hasImage() const {
    return _internal->image != nullptr;
}

double SvgIcon::width() const {
    return hasImage() ? _internal->image->width : 0;
}

double SvgIcon::height() const {
    return hasImage() ? _internal->image->height : 0;
}

bool SvgIcon::render(void* pixels, int width, int height, int stride, const SvgParameters& parameters) const {
    if (!hasImage()) return false;
    const svg::Image& image = *_internal->image;
    double scale;
    if (image.height > height)
        scale = height / image.height;
    else
        scale = image.width > 0 ? width / image.width : 1;
    svg::rasterize(image, scale, static_cast<uint8_t*>(pixels), width, height, stride, parameters);
    return true;
}
