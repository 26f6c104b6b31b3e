// The model behind QumoRenderer and its drawing pipeline (Anti-Grain
// Geometry). Included by the renderer's own sources and by tools that look
// into a parsed model.
#pragma once

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include <cstdint>

#include "adt/adt_containers.h"
#include "adt/adt_hash.h"
#include "adt/adt_strings.h"
#include "common/icon_renderer.h"

class QumoRenderer::Internal {
public:
    // ---------------------------------------------------------------- drawing

    // The work one render may do. Every vertex a stage of a chain hands on
    // and every pixel cell a segment can touch cost one unit each: stacked
    // strokes double their outlines at every stage, so a hostile
    // description would otherwise take seconds and memory without bound.
    class WorkBudget {
    public:
        void reset(uint64_t limit) {
            _limit = limit;
            _used = 0;
            _exhausted = false;
        }
        // False, from now on, once the units are not there.
        bool spend(uint64_t units) {
            if (_exhausted || units > _limit - _used) {
                _exhausted = true;
                return false;
            }
            _used += units;
            return true;
        }
        bool exhausted() const { return _exhausted; }
        uint64_t used() const { return _used; }

    private:
        uint64_t _limit = UINT64_MAX;
        uint64_t _used = 0;
        bool _exhausted = false;
    };

    // A stage of a shape's vertex pipeline, in the rendering library's
    // rewind/vertex protocol.
    class VertexSource {
    public:
        virtual ~VertexSource() = default;
        virtual void rewind(unsigned pathId) = 0;
        virtual unsigned vertex(double* x, double* y) = 0;
        // A stroke at the end of the chain draws open paths as they are.
        virtual bool keepsOpenPaths() const { return false; }
        // How much this stage enlarges its input, for curve flattening.
        virtual double approximationScale() const { return 1.0; }
        // Null: unlimited. A stage whose budget is spent ends its output.
        void setBudget(WorkBudget* budget) { _budget = budget; }

    protected:
        bool spend() { return !_budget || _budget->spend(1); }
        WorkBudget* _budget = nullptr;
    };

    // A stage that reads another one.
    class PathTransformer : public VertexSource {
    public:
        void rewind(unsigned pathId) override;
        unsigned vertex(double* x, double* y) override;
        bool keepsOpenPaths() const override;
        double approximationScale() const override;
        virtual void setSource(VertexSource* source) { _source = source; }
        VertexSource* source() const { return _source; }

    protected:
        double sourceScale() const { return _source ? _source->approximationScale() : 1.0; }
        VertexSource* _source = nullptr;
    };

    // Maps points of gradient space through the shape's geometry.
    class StyleTransformer {
    public:
        virtual ~StyleTransformer() = default;
        virtual void transform(double& x, double& y) const = 0;
        virtual bool isLinear() const { return false; }
        virtual void invert() = 0;
        virtual StyleTransformer* cloneStyle() const = 0;
    };

    class CompoundStyleTransformer : public StyleTransformer {
    public:
        void add(StyleTransformer* item) { _items.add(adt::UniquePtr<StyleTransformer>(item)); }
        void transform(double& x, double& y) const override;
        bool isLinear() const override;
        void invert() override;
        StyleTransformer* cloneStyle() const override;
        // The whole chain as one matrix; false when an item is not affine.
        bool affine(agg::trans_affine& out) const;
        size_t count() const { return _items.count(); }

    private:
        adt::Array<adt::UniquePtr<StyleTransformer>> _items;
    };

    // A matrix that maps its owner's space into the one around it.
    class Transformable : public StyleTransformer, public agg::trans_affine {
    public:
        Transformable() = default;
        explicit Transformable(const agg::trans_affine& m) : agg::trans_affine(m) {}
        void transform(double& x, double& y) const override { agg::trans_affine::transform(&x, &y); }
        bool isLinear() const override { return true; }
        void invert() override;
        StyleTransformer* cloneStyle() const override { return new Transformable(*this); }
        void translate(double dx, double dy) {
            tx += dx;
            ty += dy;
        }
    };

    // A drawing transformer of a shape's chain.
    class Transformer {
    public:
        virtual ~Transformer() = default;
        virtual Transformer* clone() const = 0;
    };

    class AffineTransformer : public Transformer, public PathTransformer {
    public:
        explicit AffineTransformer(const agg::trans_affine& m);
        Transformer* clone() const override;
        void setSource(VertexSource* source) override;
        void rewind(unsigned pathId) override;
        unsigned vertex(double* x, double* y) override;
        double approximationScale() const override;
        const agg::trans_affine& matrix() const { return _matrix; }

    private:
        agg::trans_affine _matrix;
        agg::conv_transform<VertexSource, agg::trans_affine> _conv;
    };

    // A 3 x 3 projective matrix: w = w0*x + w1*y + w2,
    // x' = (sx*x + shx*y + tx) / w, y' = (shy*x + sy*y + ty) / w. (The
    // rendering library's own class cannot be included by two sources.)
    struct PerspectiveMatrix {
        double sx = 1, shy = 0, w0 = 0, shx = 0, sy = 1, w1 = 0, tx = 0, ty = 0, w2 = 1;
        void transform(double* x, double* y) const;
        // A singular matrix becomes all zeros.
        void invert();
    };

    class PerspectiveTransformer : public Transformer, public PathTransformer, public StyleTransformer {
    public:
        explicit PerspectiveTransformer(const PerspectiveMatrix& m);
        Transformer* clone() const override;
        void setSource(VertexSource* source) override;
        void rewind(unsigned pathId) override;
        unsigned vertex(double* x, double* y) override;
        double approximationScale() const override;
        void transform(double& x, double& y) const override { _matrix.transform(&x, &y); }
        bool isLinear() const override { return false; }
        void invert() override { _matrix.invert(); }
        StyleTransformer* cloneStyle() const override;
        const PerspectiveMatrix& matrix() const { return _matrix; }

    private:
        PerspectiveMatrix _matrix;
        agg::conv_transform<VertexSource, PerspectiveMatrix> _conv;
    };

    class ContourTransformer : public Transformer, public PathTransformer {
    public:
        ContourTransformer(double width, int32_t lineJoin, uint8_t miterLimit);
        Transformer* clone() const override;
        void setSource(VertexSource* source) override;
        void rewind(unsigned pathId) override;
        unsigned vertex(double* x, double* y) override;
        double approximationScale() const override;
        double width() const { return _width; }
        int32_t lineJoin() const { return _lineJoin; }
        uint8_t miterLimit() const { return _miterLimit; }

    private:
        double _width;
        int32_t _lineJoin;
        uint8_t _miterLimit;
        agg::conv_contour<VertexSource> _conv;
    };

    class StrokeTransformer : public Transformer, public PathTransformer {
    public:
        StrokeTransformer(double width, int32_t lineJoin, int32_t lineCap, uint8_t miterLimit);
        Transformer* clone() const override;
        void setSource(VertexSource* source) override;
        void rewind(unsigned pathId) override;
        unsigned vertex(double* x, double* y) override;
        bool keepsOpenPaths() const override { return true; }
        double approximationScale() const override;
        double width() const { return _width; }
        int32_t lineJoin() const { return _lineJoin; }
        int32_t lineCap() const { return _lineCap; }
        uint8_t miterLimit() const { return _miterLimit; }

    private:
        double _width;
        int32_t _lineJoin;
        int32_t _lineCap;
        uint8_t _miterLimit;
        agg::conv_stroke<VertexSource> _conv;
    };

    // A shape's own outlines, flattened from their cubic segments.
    class PathSource : public VertexSource {
    public:
        PathSource() : _curve(_storage) {}
        PathSource(const PathSource&) = delete;
        PathSource& operator=(const PathSource&) = delete;
        void rewind(unsigned pathId) override { _curve.rewind(pathId); }
        unsigned vertex(double* x, double* y) override {
            return spend() ? _curve.vertex(x, y) : unsigned(agg::path_cmd_stop);
        }
        agg::path_storage& storage() { return _storage; }
        void setApproximationScale(double scale) { _curve.approximation_scale(scale); }
        double curveApproximationScale() const { return _curve.approximation_scale(); }

    private:
        agg::path_storage _storage;
        agg::conv_curve<agg::path_storage> _curve;
    };

    // ------------------------------------------------------------------ model

    struct Rgba8 {
        uint8_t r, g, b, a;
    };
    struct ColorTable {
        Rgba8 entries[256];
    };

    struct GradientStop {
        uint32_t color;  // 0xRRGGBBAA
        double offset;
    };

    enum GradientType : int32_t { Linear = 0, Circular = 1, Diamond = 2, Conic = 3, Xy = 4, SqrtXy = 5 };

    class Gradient : public Transformable {
    public:
        // Stops keep the order of their offsets; equal offsets keep the
        // order in which they came.
        Gradient(int32_t type, const Transform* matrix, const GradientStop* stops, size_t count);
        int32_t type;
        adt::Array<GradientStop> stops;
        int32_t smooth = 1;
    };

    struct Style {
        adt::LongString name;
        uint32_t color = 0;  // 0xRRGGBBAA, when there is no gradient
        adt::UniquePtr<Gradient> gradient;
        adt::UniquePtr<ColorTable> colors;
        adt::UniquePtr<ColorTable> premultipliedColors;
    };

    struct PathPoint {
        double x, y, inX, inY, outX, outY;
        uint8_t plain;  // 1: written as x, y (both controls on the point)
    };

    struct Path {
        adt::LongString name;
        int32_t closed = 0;
        adt::Array<PathPoint> points;
    };

    class Shape : public Transformable {
    public:
        Style* style = nullptr;
        adt::Array<Path*> paths;
        uint8_t hinting = 0;
        double lodMin = 0;
        double lodMax = 4;
        adt::Array<adt::UniquePtr<Transformer>> transformers;
        bool geometryDirty = true;
        PathSource pathSource;
        double renderScale = 1;
        double chainFactor = 1;
        // Coordinate bound of the outlines, for a safe flattening scale.
        double extent = 0;

        void addTransformer(Transformer* t);
        // Links the transformer chain, rebuilds the geometry when dirty and
        // gives the chain's last stage; every stage spends from budget.
        VertexSource& vertexSource(WorkBudget* budget = nullptr);
        void applyApproximationScale();
    };

    // Items live on the heap: shapes keep pointers to them while the tables
    // grow.
    template <class T>
    struct NamedTraits {
        using ValueType = adt::UniquePtr<T>;
        using KeyType = adt::StringView;
        static adt::StringView key(const ValueType& v) { return adt::StringView(v->name); }
        static uint32_t hash(const adt::StringView& k) {
            return adt::HashBytes(k.data(), static_cast<size_t>(k.Length()));
        }
        static bool equal(const adt::StringView& a, const adt::StringView& b) { return a == b; }
    };
    using StyleTable = adt::HashTab<NamedTraits<Style>>;
    using PathTable = adt::HashTab<NamedTraits<Path>>;

    StyleTable styles;
    PathTable paths;
    adt::Array<adt::UniquePtr<Shape>> shapes;

    ~Internal();

    // False when the name is taken; the table keeps its first item.
    bool addStyle(adt::UniquePtr<Style> style);
    bool addPath(adt::UniquePtr<Path> path);
    Style* findStyle(adt::StringView name);
    Path* findPath(adt::StringView name);
    bool addShape(ShapeDescription& description);

    // The style's colour tables, built on first use.
    static const ColorTable* colorTable(Style& style);
    static const ColorTable* premultipliedColorTable(Style& style);
    static Rgba8 premultiply(uint32_t rgba);
    // sqrt(a^2 + b^2), a = (sx + shx) / sqrt 2, b = (shy + sy) / sqrt 2.
    static double scaleEstimate(double sx, double shy, double shx, double sy);

    // False when the work budget ran out: what fitted is drawn.
    bool render(void* pixels, int size, int stride);

    // Units of work one render may take (see WorkBudget); the stages of the
    // icons we ship and draw use a few thousand.
    uint64_t workLimit = kDefaultWorkLimit;
    static constexpr uint64_t kDefaultWorkLimit = 200000;
    // What the last render spent.
    WorkBudget budget;
};
