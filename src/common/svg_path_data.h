// Outlines: path data, the basic shapes' geometry as cubic segments, and
// transform lists, all in the element's own coordinates.
#pragma once

#include <agg_trans_affine.h>

#include "adt/adt_containers.h"
#include "common/svg_model.h"
#include "common/svg_syntax.h"

namespace svg {

using Matrix = agg::trans_affine;

constexpr double kPi = 3.14159265358979323846;
constexpr double kKappa = 0.5522847498307936;  // cubic quarter circle

// The six numbers of a matrix in SVG order: a, b, c, d, e, f.
void toArray(const Matrix& m, double out[6]);

// Collects subpaths in the element's own coordinates.
class PathBuilder {
public:
    void moveTo(double x, double y) {
        finish();
        _current = Path();
        _current.points.add(x);
        _current.points.add(y);
        _open = true;
        _x = _startX = x;
        _y = _startY = y;
    }
    void lineTo(double x, double y) {
        ensureStarted();
        cubicTo(_x + (x - _x) / 3, _y + (y - _y) / 3, x + (_x - x) / 3, y + (_y - y) / 3, x, y);
    }
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
        ensureStarted();
        double v[6] = {x1, y1, x2, y2, x, y};
        for (double d : v) _current.points.add(d);
        _x = x;
        _y = y;
    }
    void quadTo(double qx, double qy, double x, double y) {
        cubicTo(_x + 2.0 / 3 * (qx - _x), _y + 2.0 / 3 * (qy - _y), x + 2.0 / 3 * (qx - x),
                y + 2.0 / 3 * (qy - y), x, y);
    }
    void arcTo(double rx, double ry, double angle, bool large, bool sweep, double x, double y);
    void close() {
        if (!_open) return;
        _current.closed = true;
        finish();
        _x = _startX;
        _y = _startY;
    }
    double x() const { return _x; }
    double y() const { return _y; }

    adt::Array<Path> take() {
        finish();
        return std::move(_paths);
    }

private:
    void ensureStarted() {
        if (!_open) moveTo(_x, _y);
    }
    void finish() {
        if (_open && _current.points.count() > 2) _paths.add(std::move(_current));
        _current = Path();
        _open = false;
    }

    adt::Array<Path> _paths;
    Path _current;
    bool _open = false;
    double _x = 0, _y = 0, _startX = 0, _startY = 0;
};

void ellipse(PathBuilder& b, double cx, double cy, double rx, double ry);
// Path data; reading stops at the first error, keeping what came before
// (as SVG renderers do). False when it stopped early.
bool parsePathData(StringView d, PathBuilder& b);
// A transform list; false (and out unchanged) for an unknown or malformed
// item.
bool parseTransform(StringView text, Matrix& out);

}  // namespace svg
