// The shapes of a parsed SVG image: every element turned into outlines of
// cubic segments in image pixels (96 dots per inch), with fill and stroke
// paints and the element's state-colour keys.
#pragma once

#include <cstdint>

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"

struct SvgParameters;

namespace svg {

enum class PaintType : uint8_t { None, Color, LinearGradient, RadialGradient };
enum class Spread : uint8_t { Pad, Reflect, Repeat };
enum class FillRule : uint8_t { NonZero, EvenOdd };
enum class LineJoin : uint8_t { Miter, Round, Bevel };
enum class LineCap : uint8_t { Butt, Round, Square };

struct GradientStop {
    uint32_t color;  // 0xRRGGBBAA, not premultiplied
    double offset;   // 0..1, never decreasing
};

struct Gradient {
    // Image pixels to gradient space: a linear gradient runs from x = 0 to
    // x = 1; a radial one fills the unit circle around the origin.
    double xform[6] = {1, 0, 0, 1, 0, 0};
    Spread spread = Spread::Pad;
    double fx = 0, fy = 0;  // radial focal point, in gradient space
    adt::Array<GradientStop> stops;
};

struct Paint {
    PaintType type = PaintType::None;
    uint32_t color = 0;  // 0xRRGGBBAA
    double opacity = 1;  // the paint's opacity and the element's together
    adt::UniquePtr<Gradient> gradient;
};

// One subpath: x0, y0, then per cubic segment c1x, c1y, c2x, c2y, x, y.
struct Path {
    adt::Array<double> points;
    bool closed = false;
};

// Keys of the state attributes "_color", "_hover_color", "_push_color",
// "_focus_color", in this order.
constexpr int kStateKeyCount = 4;
extern const char* const kStateAttributes[kStateKeyCount];

struct Shape {
    adt::LongString id;
    Paint fill;
    Paint stroke;
    double strokeWidth = 1;
    double miterLimit = 4;
    double dashOffset = 0;
    adt::Array<double> dashes;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    FillRule fillRule = FillRule::NonZero;
    double bounds[4] = {0, 0, 0, 0};  // min x, min y, max x, max y of the outlines
    adt::Array<Path> paths;
    adt::LongString keys[kStateKeyCount];
};

struct Image {
    double width = 0;
    double height = 0;
    adt::Array<adt::UniquePtr<Shape>> shapes;
};

// Parses SVG text. Malformed XML, a missing svg root element and the like
// throw adt::Exception naming line and column; what the parser does not
// know (elements, attributes, paints) is skipped with a log line.
adt::UniquePtr<Image> parse(adt::StringView text);

// Clears width x height pixels and draws the image scaled by scale with its
// origin at the top-left corner: R, G, B, A bytes, not premultiplied.
void rasterize(const Image& image, double scale, uint8_t* pixels, int width, int height, int stride,
               const SvgParameters& parameters);

}  // namespace svg
