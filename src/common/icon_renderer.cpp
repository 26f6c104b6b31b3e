#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_compound_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adt/adt_log.h"
#include "common/icon_renderer_internal.h"

using Internal = QumoRenderer::Internal;

namespace {

// Bounds that keep absurd descriptions (huge or non-finite numbers) away
// from the integer arithmetic of the rasterizer and the curve flattener.
constexpr double kMaxPathCoord = 1e6;
constexpr double kMaxStageCoord = 1e12;
constexpr double kMaxDeviceCoord = 1e6;
// Outline extent times flattening scale: about 2000 points per curve at most.
constexpr double kMaxFlattening = 1e6;
constexpr double kMinFlattening = 1e-3;
// The chain's enlargement counts in curve flattening up to this factor: at
// the largest icon size (256 px) a curve is then cut into pieces that stray
// from it by less than 1/128 of a pixel, finer than any bitmap shows, while
// stacked wide strokes multiply their widths to astronomic factors.
constexpr double kMaxChainFactor = 64;

inline double clampCoord(double v, double limit) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -limit, limit);
}

inline void clampVertex(unsigned cmd, double* x, double* y, double limit) {
    if (agg::is_vertex(cmd)) {
        *x = clampCoord(*x, limit);
        *y = clampCoord(*y, limit);
    }
}

// Feeds a stage that has no source yet.
class NullSource : public Internal::VertexSource {
public:
    void rewind(unsigned) override {}
    unsigned vertex(double*, double*) override { return agg::path_cmd_stop; }
};

NullSource& nullSource() {
    static NullSource source;
    return source;
}

agg::line_join_e lineJoinOf(int32_t v) {
    if (v < 0 || v > 4) return agg::miter_join;
    return static_cast<agg::line_join_e>(v);
}
agg::line_cap_e lineCapOf(int32_t v) {
    if (v < 0 || v > 2) return agg::butt_cap;
    return static_cast<agg::line_cap_e>(v);
}

}  // namespace

// ------------------------------------------------------------------ renderer

QumoRenderer::QumoRenderer() : _internal(new Internal) {}

QumoRenderer::~QumoRenderer() = default;

bool QumoRenderer::render(void* pixels, int size, int stride) {
    if (_internal->render(pixels, size, stride)) {
        _renderErrorText = adt::LongString();
        return true;
    }
    adt::StringBuffer text;
    text.Append("Icon \"").Append(_name.IsEmpty() ? adt::LongString("(unnamed)") : _name);
    text.Append("\" is too complex to draw: it needs more than ");
    text.Append(static_cast<unsigned long long>(_internal->workLimit)).Append(" steps at ").Append(size);
    text.Append(" px; only its part within them is drawn");
    _renderErrorText = text.ToString();
    // One line per icon: an icon list draws its icons again and again.
    if (!_renderErrorLogged) {
        _renderErrorLogged = true;
        adt::WriteLog(adt::LogWarning, _renderErrorText);
    }
    return false;
}

Internal::~Internal() {
    shapes.clear();
    paths.clear();
    styles.clear();
}

// ------------------------------------------------------------ vertex stages

void Internal::PathTransformer::rewind(unsigned pathId) {
    if (_source) _source->rewind(pathId);
}

unsigned Internal::PathTransformer::vertex(double* x, double* y) {
    return _source ? _source->vertex(x, y) : unsigned(agg::path_cmd_stop);
}

bool Internal::PathTransformer::keepsOpenPaths() const {
    return _source && _source->keepsOpenPaths();
}

double Internal::PathTransformer::approximationScale() const {
    return sourceScale();
}

double Internal::scaleEstimate(double sx, double shy, double shx, double sy) {
    double a = (sx + shx) * 0.7071067811865476;
    double b = (shy + sy) * 0.7071067811865476;
    return std::sqrt(a * a + b * b);
}

Internal::AffineTransformer::AffineTransformer(const agg::trans_affine& m)
    : _matrix(m), _conv(nullSource(), _matrix) {}

Internal::Transformer* Internal::AffineTransformer::clone() const {
    auto* t = new AffineTransformer(_matrix);
    t->setSource(_source);
    return t;
}

void Internal::AffineTransformer::setSource(VertexSource* source) {
    PathTransformer::setSource(source);
    _conv.attach(source ? *source : nullSource());
}

void Internal::AffineTransformer::rewind(unsigned pathId) {
    _conv.rewind(pathId);
}

unsigned Internal::AffineTransformer::vertex(double* x, double* y) {
    if (!spend()) return agg::path_cmd_stop;
    unsigned cmd = _conv.vertex(x, y);
    clampVertex(cmd, x, y, kMaxStageCoord);
    return cmd;
}

double Internal::AffineTransformer::approximationScale() const {
    return std::fabs(sourceScale() * scaleEstimate(_matrix.sx, _matrix.shy, _matrix.shx, _matrix.sy));
}

void Internal::PerspectiveMatrix::transform(double* px, double* py) const {
    double x = *px, y = *py;
    double m = 1.0 / (x * w0 + y * w1 + w2);
    *px = m * (x * sx + y * shx + tx);
    *py = m * (x * shy + y * sy + ty);
}

void Internal::PerspectiveMatrix::invert() {
    double d0 = sy * w2 - w1 * ty;
    double d1 = w0 * ty - shy * w2;
    double d2 = shy * w1 - w0 * sy;
    double d = sx * d0 + shx * d1 + tx * d2;
    if (d == 0.0) {
        *this = PerspectiveMatrix{0, 0, 0, 0, 0, 0, 0, 0, 0};
        return;
    }
    d = 1.0 / d;
    PerspectiveMatrix a = *this;
    sx = d * d0;
    shy = d * d1;
    w0 = d * d2;
    shx = d * (a.w1 * a.tx - a.shx * a.w2);
    sy = d * (a.sx * a.w2 - a.w0 * a.tx);
    w1 = d * (a.w0 * a.shx - a.sx * a.w1);
    tx = d * (a.shx * a.ty - a.sy * a.tx);
    ty = d * (a.shy * a.tx - a.sx * a.ty);
    w2 = d * (a.sx * a.sy - a.shy * a.shx);
}

Internal::PerspectiveTransformer::PerspectiveTransformer(const PerspectiveMatrix& m)
    : _matrix(m), _conv(nullSource(), _matrix) {}

Internal::Transformer* Internal::PerspectiveTransformer::clone() const {
    auto* t = new PerspectiveTransformer(_matrix);
    t->setSource(_source);
    return t;
}

Internal::StyleTransformer* Internal::PerspectiveTransformer::cloneStyle() const {
    return static_cast<PerspectiveTransformer*>(clone());
}

void Internal::PerspectiveTransformer::setSource(VertexSource* source) {
    PathTransformer::setSource(source);
    _conv.attach(source ? *source : nullSource());
}

void Internal::PerspectiveTransformer::rewind(unsigned pathId) {
    _conv.rewind(pathId);
}

unsigned Internal::PerspectiveTransformer::vertex(double* x, double* y) {
    if (!spend()) return agg::path_cmd_stop;
    unsigned cmd = _conv.vertex(x, y);
    clampVertex(cmd, x, y, kMaxStageCoord);
    return cmd;
}

double Internal::PerspectiveTransformer::approximationScale() const {
    return sourceScale() * scaleEstimate(_matrix.sx, _matrix.shy, _matrix.shx, _matrix.sy);
}

Internal::ContourTransformer::ContourTransformer(double width, int32_t lineJoin, uint8_t miterLimit)
    : _width(width), _lineJoin(lineJoin), _miterLimit(miterLimit), _conv(nullSource()) {
    _conv.width(width);
    _conv.line_join(lineJoinOf(lineJoin));
    _conv.miter_limit(miterLimit);
}

Internal::Transformer* Internal::ContourTransformer::clone() const {
    auto* t = new ContourTransformer(_width, _lineJoin, _miterLimit);
    t->setSource(_source);
    return t;
}

void Internal::ContourTransformer::setSource(VertexSource* source) {
    PathTransformer::setSource(source);
    _conv.attach(source ? *source : nullSource());
}

void Internal::ContourTransformer::rewind(unsigned pathId) {
    _conv.rewind(pathId);
}

unsigned Internal::ContourTransformer::vertex(double* x, double* y) {
    if (!spend()) return agg::path_cmd_stop;
    unsigned cmd = _conv.vertex(x, y);
    clampVertex(cmd, x, y, kMaxStageCoord);
    return cmd;
}

double Internal::ContourTransformer::approximationScale() const {
    double w = std::fabs(_width);
    return w > 1 ? sourceScale() * w : sourceScale();
}

Internal::StrokeTransformer::StrokeTransformer(double width, int32_t lineJoin, int32_t lineCap,
                                               uint8_t miterLimit)
    : _width(width), _lineJoin(lineJoin), _lineCap(lineCap), _miterLimit(miterLimit), _conv(nullSource()) {
    _conv.width(width);
    _conv.line_join(lineJoinOf(lineJoin));
    _conv.line_cap(lineCapOf(lineCap));
    _conv.miter_limit(miterLimit);
}

Internal::Transformer* Internal::StrokeTransformer::clone() const {
    auto* t = new StrokeTransformer(_width, _lineJoin, _lineCap, _miterLimit);
    t->setSource(_source);
    return t;
}

void Internal::StrokeTransformer::setSource(VertexSource* source) {
    PathTransformer::setSource(source);
    _conv.attach(source ? *source : nullSource());
}

void Internal::StrokeTransformer::rewind(unsigned pathId) {
    _conv.rewind(pathId);
}

unsigned Internal::StrokeTransformer::vertex(double* x, double* y) {
    if (!spend()) return agg::path_cmd_stop;
    unsigned cmd = _conv.vertex(x, y);
    clampVertex(cmd, x, y, kMaxStageCoord);
    return cmd;
}

double Internal::StrokeTransformer::approximationScale() const {
    double w = std::fabs(_width);
    return w > 1 ? sourceScale() * w : sourceScale();
}

// --------------------------------------------------------- style transforms

void Internal::CompoundStyleTransformer::transform(double& x, double& y) const {
    for (const auto& item : _items) item->transform(x, y);
}

bool Internal::CompoundStyleTransformer::isLinear() const {
    for (const auto& item : _items)
        if (!item->isLinear()) return false;
    return true;
}

void Internal::CompoundStyleTransformer::invert() {
    size_t n = _items.count();
    for (size_t i = 0; i < n / 2; ++i) _items.swapItems(i, n - 1 - i);
    for (auto& item : _items) item->invert();
}

Internal::StyleTransformer* Internal::CompoundStyleTransformer::cloneStyle() const {
    auto* copy = new CompoundStyleTransformer;
    for (const auto& item : _items) copy->add(item->cloneStyle());
    return copy;
}

bool Internal::CompoundStyleTransformer::affine(agg::trans_affine& out) const {
    out.reset();
    for (const auto& item : _items) {
        auto* m = dynamic_cast<const Transformable*>(item.get());
        if (!m) return false;
        out.multiply(*m);
    }
    return true;
}

void Internal::Transformable::invert() {
    if (!is_identity()) agg::trans_affine::invert();
}

// -------------------------------------------------------------------- model

Internal::Gradient::Gradient(int32_t type, const Transform* matrix, const GradientStop* list, size_t count)
    : type(type) {
    if (matrix) {
        sx = matrix->sx;
        shy = matrix->shy;
        shx = matrix->shx;
        sy = matrix->sy;
        tx = matrix->tx;
        ty = matrix->ty;
    }
    for (size_t i = 0; i < count; ++i) {
        size_t at = stops.count();
        for (size_t j = 0; j < stops.count(); ++j) {
            if (stops[j].offset > list[i].offset) {
                at = j;
                break;
            }
        }
        stops.insert(at, list[i]);
    }
}

bool Internal::addStyle(adt::UniquePtr<Style> style) {
    return styles.insert(std::move(style));
}

bool Internal::addPath(adt::UniquePtr<Path> path) {
    return paths.insert(std::move(path));
}

Internal::Style* Internal::findStyle(adt::StringView name) {
    auto* item = styles.find(name);
    return item ? item->get() : nullptr;
}

Internal::Path* Internal::findPath(adt::StringView name) {
    auto* item = paths.find(name);
    return item ? item->get() : nullptr;
}

bool Internal::addShape(ShapeDescription& d) {
    Style* style = findStyle(adt::StringView(d.style.c_str(), d.style.Length()));
    if (!style) return false;
    adt::Array<Path*> shapePaths;
    for (const auto& name : d.paths) {
        Path* p = findPath(adt::StringView(name.c_str(), name.Length()));
        if (!p) return false;
        shapePaths.add(p);
    }
    adt::UniquePtr<Shape> shape(new Shape);
    if (d.hasTransform) {
        shape->sx = d.transform.sx;
        shape->shy = d.transform.shy;
        shape->shx = d.transform.shx;
        shape->sy = d.transform.sy;
        shape->tx = d.transform.tx;
        shape->ty = d.transform.ty;
    }
    if (d.hasTranslation) shape->translate(d.translation[0], d.translation[1]);
    shape->hinting = d.hinting;
    if (d.hasLod) {
        shape->lodMin = d.lod[0];
        shape->lodMax = d.lod[1];
    }
    shape->style = style;
    shape->paths = std::move(shapePaths);
    for (const auto& t : d.transformers) {
        switch (t->kind) {
            case QumoRenderer::Transformer::Affine: {
                auto& a = static_cast<const QumoRenderer::AffineTransformer&>(*t);
                shape->addTransformer(
                    new AffineTransformer(agg::trans_affine(a.sx, a.shy, a.shx, a.sy, a.tx, a.ty)));
                break;
            }
            case QumoRenderer::Transformer::Perspective: {
                auto& p = static_cast<const QumoRenderer::PerspectiveTransformer&>(*t);
                shape->addTransformer(new PerspectiveTransformer(
                    PerspectiveMatrix{p.sx, p.shy, p.w0, p.shx, p.sy, p.w1, p.tx, p.ty, p.w2}));
                break;
            }
            case QumoRenderer::Transformer::Contour: {
                auto& c = static_cast<const QumoRenderer::ContourTransformer&>(*t);
                shape->addTransformer(new ContourTransformer(c.width, c.lineJoin, c.miterLimit));
                break;
            }
            case QumoRenderer::Transformer::Stroke: {
                auto& s = static_cast<const QumoRenderer::StrokeTransformer&>(*t);
                shape->addTransformer(new StrokeTransformer(s.width, s.lineJoin, s.lineCap, s.miterLimit));
                break;
            }
            default:
                ADT_UNHANDLED_SWITCH(t->kind);
        }
    }
    shapes.add(std::move(shape));
    return true;
}

void Internal::Shape::addTransformer(Transformer* t) {
    transformers.add(adt::UniquePtr<Transformer>(t));
    geometryDirty = true;
}

void Internal::Shape::applyApproximationScale() {
    double scale = renderScale * std::min(chainFactor, kMaxChainFactor);
    if (std::isnan(scale)) scale = 1;
    double limit = kMaxFlattening / std::max(extent, 1.0);
    pathSource.setApproximationScale(std::clamp(scale, kMinFlattening, std::max(limit, kMinFlattening)));
}

Internal::VertexSource& Internal::Shape::vertexSource(WorkBudget* budget) {
    VertexSource* end = &pathSource;
    pathSource.setBudget(budget);
    for (auto& t : transformers) {
        if (auto* stage = dynamic_cast<PathTransformer*>(t.get())) {
            stage->setSource(end);
            stage->setBudget(budget);
            end = stage;
        }
    }
    if (geometryDirty) {
        chainFactor = end->approximationScale();
        bool keepOpen = end->keepsOpenPaths();
        agg::path_storage& storage = pathSource.storage();
        storage.remove_all();
        extent = 0;
        auto c = [this](double v) {
            v = clampCoord(v, kMaxPathCoord);
            extent = std::max(extent, std::fabs(v));
            return v;
        };
        for (const Path* path : paths) {
            const auto& pts = path->points;
            if (pts.count() >= 2) {
                storage.move_to(c(pts[0].x), c(pts[0].y));
                for (size_t i = 1; i < pts.count(); ++i) {
                    const PathPoint& a = pts[i - 1];
                    const PathPoint& b = pts[i];
                    storage.curve4(c(a.outX), c(a.outY), c(b.inX), c(b.inY), c(b.x), c(b.y));
                }
                if (path->closed) {
                    const PathPoint& a = pts[pts.count() - 1];
                    const PathPoint& b = pts[0];
                    storage.curve4(c(a.outX), c(a.outY), c(b.inX), c(b.inY), c(b.x), c(b.y));
                    storage.close_polygon();
                }
            }
            if (!keepOpen) storage.close_polygon();
        }
        applyApproximationScale();
        geometryDirty = false;
    }
    return *end;
}

// ------------------------------------------------------------- colour tables

Internal::Rgba8 Internal::premultiply(uint32_t rgba) {
    uint32_t a = rgba & 255;
    auto channel = [a](uint32_t c) -> uint8_t {
        if (a == 255) return static_cast<uint8_t>(c);
        if (a == 0) return 0;
        uint32_t v = c * a + 128;
        return static_cast<uint8_t>((v + (v >> 8)) >> 8);
    };
    return Rgba8{channel(rgba >> 24), channel((rgba >> 16) & 255), channel((rgba >> 8) & 255),
                 static_cast<uint8_t>(a)};
}

namespace {

inline uint8_t channelOf(uint32_t rgba, int i) {
    return static_cast<uint8_t>(rgba >> (24 - 8 * i));
}

Internal::Rgba8 rgbaOf(uint32_t c) {
    return {channelOf(c, 0), channelOf(c, 1), channelOf(c, 2), channelOf(c, 3)};
}

// round(scale * offset), halves away from zero, within 0..top.
int tableIndex(double scale, double offset, int top) {
    double v = scale * offset;
    if (!(v > 0)) return 0;
    if (v >= top) return top;
    return static_cast<int>(std::lround(v));
}

}  // namespace

const Internal::ColorTable* Internal::colorTable(Style& style) {
    if (style.colors) return style.colors.get();
    if (!style.gradient || style.gradient->stops.isEmpty()) return nullptr;
    const Gradient& g = *style.gradient;
    adt::UniquePtr<ColorTable> table(new ColorTable);
    Rgba8* e = table->entries;

    const GradientStop& first = g.stops[0];
    int k = tableIndex(256.0, first.offset, 256);
    for (int i = 0; i < k; ++i) e[i] = rgbaOf(first.color);
    uint32_t previous = first.color;
    int n = k;
    for (size_t s = 1; s < g.stops.count(); ++s) {
        const GradientStop& stop = g.stops[s];
        if (stop.offset - first.offset >= 2) continue;
        int m = tableIndex(255.0, stop.offset, 255);
        if (m >= n) {
            int d = m - n;
            for (int j = 0; j <= d; ++j) {
                double t = double(d - j) / double(d + 1);
                if (g.smooth) {
                    double u = 1 - t;
                    if (u <= 0)
                        t = 1;
                    else if (u < 0.5)
                        t = 1 - 2 * u * u;
                    else
                        t = 2 * (1 - u) * (1 - u);
                }
                Rgba8& out = e[n + j];
                uint8_t* bytes[4] = {&out.r, &out.g, &out.b, &out.a};
                for (int c = 0; c < 4; ++c)
                    *bytes[c] = static_cast<uint8_t>(
                        std::lround(channelOf(previous, c) * t + channelOf(stop.color, c) * (1 - t)));
            }
        }
        previous = stop.color;
        n = m + 1;
    }
    for (int i = n; i < 256; ++i) e[i] = rgbaOf(previous);
    style.colors = std::move(table);
    return style.colors.get();
}

const Internal::ColorTable* Internal::premultipliedColorTable(Style& style) {
    if (style.premultipliedColors) return style.premultipliedColors.get();
    const ColorTable* plain = colorTable(style);
    if (!plain) return nullptr;
    adt::UniquePtr<ColorTable> table(new ColorTable);
    for (int i = 0; i < 256; ++i) {
        const Rgba8& c = plain->entries[i];
        table->entries[i] = premultiply(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
    }
    style.premultipliedColors = std::move(table);
    return style.premultipliedColors.get();
}

// ----------------------------------------------------------------- rendering

namespace {

using PixelFormat = agg::pixfmt_bgra32_pre;
using BaseRenderer = agg::renderer_base<PixelFormat>;
using Rasterizer = agg::rasterizer_compound_aa<agg::rasterizer_sl_clip_dbl>;

struct StyleEntry {
    Internal::Style* style = nullptr;
    Internal::CompoundStyleTransformer mapping;  // pixels to gradient space
    bool linear = true;
    agg::trans_affine affine;  // the mapping as one matrix when linear
    const Internal::ColorTable* table = nullptr;
    agg::rgba8 solid;
};

// Pixel centres mapped into gradient space, in 1/256 units, bounded so the
// gradient arithmetic stays within int.
class MappingInterpolator {
public:
    enum { subpixel_shift = 8, subpixel_scale = 1 << subpixel_shift };

    explicit MappingInterpolator(const StyleEntry& entry) : _entry(entry) {}

    void begin(double x, double y, unsigned) {
        _x = x;
        _y = y;
        if (_entry.linear) {
            _entry.affine.transform(&_x, &_y);
            _dx = _entry.affine.sx;
            _dy = _entry.affine.shy;
        } else {
            _dx = 1;
            _dy = 0;
        }
    }
    void operator++() {
        _x += _dx;
        _y += _dy;
    }
    void coordinates(int* x, int* y) const {
        double gx = _x, gy = _y;
        if (!_entry.linear) _entry.mapping.transform(gx, gy);
        *x = toSubpixel(gx);
        *y = toSubpixel(gy);
    }

private:
    static int toSubpixel(double v) {
        constexpr double kLimit = double(1 << 24);
        v *= double(subpixel_scale);
        if (std::isnan(v)) return 0;
        return static_cast<int>(std::lround(std::clamp(v, -kLimit, kLimit)));
    }

    const StyleEntry& _entry;
    double _x = 0, _y = 0, _dx = 0, _dy = 0;
};

// Distances of the gradient types in 1/16 units; results are bounded so
// that the table index arithmetic cannot overflow.
inline int boundDistance(int64_t v, int d) {
    int64_t limit = 4 * int64_t(std::abs(d)) + 16;
    return static_cast<int>(std::clamp<int64_t>(v, -limit, limit));
}
struct GradientX {
    static int calculate(int x, int, int d) { return boundDistance(x, d); }
};
struct GradientCircle {
    static int calculate(int x, int y, int d) {
        return boundDistance(static_cast<int64_t>(std::sqrt(double(x) * x + double(y) * y)), d);
    }
};
struct GradientDiamond {
    static int calculate(int x, int y, int d) { return boundDistance(std::max(std::abs(x), std::abs(y)), d); }
};
struct GradientConic {
    static int calculate(int x, int y, int d) {
        return boundDistance(static_cast<int64_t>(std::fabs(std::atan2(double(y), double(x))) * d / agg::pi),
                             d);
    }
};
struct GradientXy {
    static int calculate(int x, int y, int d) {
        if (d == 0) return 0;
        return boundDistance(int64_t(std::abs(x)) * std::abs(y) / d, d);
    }
};
struct GradientSqrtXy {
    static int calculate(int x, int y, int d) {
        return boundDistance(static_cast<int64_t>(std::sqrt(double(std::abs(x)) * std::abs(y))), d);
    }
};

struct TableColors {
    const Internal::ColorTable* table;
    static unsigned size() { return 256; }
    agg::rgba8 operator[](unsigned i) const {
        const Internal::Rgba8& c = table->entries[i];
        return agg::rgba8(c.r, c.g, c.b, c.a);
    }
};

template <class Function>
void generateGradient(agg::rgba8* span, int x, int y, unsigned len, const StyleEntry& entry, double d1) {
    MappingInterpolator interpolator(entry);
    Function function;
    TableColors colors{entry.table};
    agg::span_gradient<agg::rgba8, MappingInterpolator, Function, TableColors> gen(interpolator, function,
                                                                                   colors, d1, 64.0);
    gen.generate(span, x, y, len);
}

class StyleHandler {
public:
    explicit StyleHandler(adt::Array<StyleEntry>& list) : _list(list) {}

    bool is_solid(unsigned style) const { return _list[style].table == nullptr; }
    const agg::rgba8& color(unsigned style) const { return _list[style].solid; }
    void generate_span(agg::rgba8* span, int x, int y, unsigned len, unsigned style) {
        const StyleEntry& e = _list[style];
        switch (e.style->gradient->type) {
            case Internal::Linear:
                generateGradient<GradientX>(span, x, y, len, e, -64.0);
                break;
            case Internal::Circular:
                generateGradient<GradientCircle>(span, x, y, len, e, 0.0);
                break;
            case Internal::Diamond:
                generateGradient<GradientDiamond>(span, x, y, len, e, 0.0);
                break;
            case Internal::Conic:
                generateGradient<GradientConic>(span, x, y, len, e, 0.0);
                break;
            case Internal::Xy:
                generateGradient<GradientXy>(span, x, y, len, e, 0.0);
                break;
            case Internal::SqrtXy:
                generateGradient<GradientSqrtXy>(span, x, y, len, e, 0.0);
                break;
            default:
                std::memset(static_cast<void*>(span), 0, sizeof(agg::rgba8) * len);
                break;
        }
    }

private:
    adt::Array<StyleEntry>& _list;
};

}  // namespace

bool Internal::render(void* pixels, int size, int stride) {
    budget.reset(workLimit);
    if (!pixels || size <= 0) return true;
    agg::rendering_buffer buffer(static_cast<agg::int8u*>(pixels), unsigned(size), unsigned(size), stride);
    for (int y = 0; y < size; ++y) std::memset(buffer.row_ptr(y), 0, size_t(size) * 4);
    PixelFormat format(buffer);
    BaseRenderer base(format);

    agg::trans_affine global = agg::trans_affine_scaling((size - 1) / 64.0);
    const double s = scaleEstimate(global.sx, global.shy, global.shx, global.sy);

    Rasterizer rasterizer;
    rasterizer.clip_box(0, 0, size, size);
    rasterizer.filling_rule(agg::fill_non_zero);
    agg::scanline_u8 scanline;
    agg::scanline_bin scanlineBin;
    agg::span_allocator<agg::rgba8> allocator;
    adt::Array<StyleEntry> list;
    StyleHandler handler(list);
    bool waiting = false;

    for (auto& shapeHolder : shapes) {
        if (budget.exhausted()) break;
        Shape& shape = *shapeHolder;
        if (!(shape.lodMin <= s && (s <= shape.lodMax || shape.lodMax >= 4))) continue;

        agg::trans_affine full(shape);
        full.multiply(global);

        StyleEntry& entry = list.add();
        entry.style = shape.style;
        if (shape.style->gradient) entry.mapping.add(new Transformable(*shape.style->gradient));
        for (auto& t : shape.transformers) {
            if (auto* st = dynamic_cast<StyleTransformer*>(t.get())) entry.mapping.add(st->cloneStyle());
        }
        entry.mapping.add(new Transformable(full));
        entry.mapping.invert();
        entry.linear = entry.mapping.affine(entry.affine);
        if (shape.style->gradient) {
            entry.table = premultipliedColorTable(*shape.style);
            entry.solid = agg::rgba8(0, 0, 0, 0);
        } else {
            Rgba8 c = premultiply(shape.style->color);
            entry.solid = agg::rgba8(c.r, c.g, c.b, c.a);
        }
        const int styleNumber = static_cast<int>(list.count() - 1);

        if (waiting) {
            agg::render_scanlines_compound(rasterizer, scanline, scanlineBin, base, allocator, handler);
            rasterizer.reset();
        }
        rasterizer.styles(styleNumber, -1);

        shape.renderScale = std::max(1.0, scaleEstimate(full.sx, full.shy, full.shx, full.sy));
        shape.applyApproximationScale();
        VertexSource& source = shape.vertexSource(&budget);
        source.rewind(0);
        double x, y;
        unsigned cmd;
        // Where the pen is and where its polygon started, for the cells a
        // segment can touch: about its width plus its height in pixels,
        // within the bitmap (the clipper runs outside parts along its edge).
        double penX = 0, penY = 0, startX = 0, startY = 0;
        auto cells = [size](double x0, double y0, double x1, double y1) {
            return uint64_t(std::min(std::fabs(x1 - x0), double(size)) +
                            std::min(std::fabs(y1 - y0), double(size)));
        };
        while (!agg::is_stop(cmd = source.vertex(&x, &y))) {
            uint64_t cost = 1;
            if (agg::is_vertex(cmd)) {
                full.transform(&x, &y);
                x = clampCoord(x, kMaxDeviceCoord);
                y = clampCoord(y, kMaxDeviceCoord);
                if (shape.hinting) {
                    x = std::floor(x + 0.5);
                    y = std::floor(y + 0.5);
                }
                if (agg::is_move_to(cmd)) {
                    startX = x;
                    startY = y;
                } else {
                    cost += cells(penX, penY, x, y);
                }
                penX = x;
                penY = y;
            } else if (agg::is_close(cmd)) {
                cost += cells(penX, penY, startX, startY);
            }
            if (!budget.spend(cost)) break;
            rasterizer.add_vertex(x, y, cmd);
        }
        waiting = true;
    }
    if (waiting) agg::render_scanlines_compound(rasterizer, scanline, scanlineBin, base, allocator, handler);
    return !budget.exhausted();
}
