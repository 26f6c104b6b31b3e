// Paths: the vertex list, curves, arcs and circles, and how each path kind
// reaches the painter.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "gui/fltk/Fl_Device.h"
#include "gui/fltk/fl_polygon_fill.h"
#include "gui/paint/paint_painter.h"

// SDL_Point is two ints, laid out as the list's pairs.
static_assert(sizeof(SDL_Point) == 2 * sizeof(int));

namespace {

// Where each sub-loop of the current complex polygon starts; unlike the
// recorded counts it has no limit.
std::vector<int> loopStarts;

}  // namespace

void Fl_Graphics_Driver::begin_points() {
    n = 0;
    what = POINT_;
    circle_only_ = false;
}

void Fl_Graphics_Driver::begin_line() {
    n = 0;
    what = LINE;
    circle_only_ = false;
}

void Fl_Graphics_Driver::begin_loop() {
    n = 0;
    what = LOOP;
    circle_only_ = false;
}

void Fl_Graphics_Driver::begin_polygon() {
    n = 0;
    what = POLYGON;
    circle_only_ = false;
}

void Fl_Graphics_Driver::begin_complex_polygon() {
    begin_polygon();
    gap_ = 0;
    numgaps = 0;
    loopStarts.assign(1, 0);
}

void Fl_Graphics_Driver::add_point(int x, int y) {
    if (n > 0 && p[2 * n - 2] == x && p[2 * n - 1] == y) return;
    if (n >= p_size) {
        const int grown = p_size ? 2 * p_size : 16;
        void* q = std::realloc(p, sizeof(int) * 2 * size_t(grown));
        if (!q) throw std::bad_alloc();
        p = static_cast<int*>(q);
        p_size = grown;
    }
    p[2 * n] = x;
    p[2 * n + 1] = y;
    ++n;
    circle_only_ = false;
}

void Fl_Graphics_Driver::vertex(double X, double Y) {
    add_point(int(X * m.a + Y * m.c + m.x), int(X * m.b + Y * m.d + m.y));
}

void Fl_Graphics_Driver::transformed_vertex(double xf, double yf) {
    add_point(int(std::nearbyint(xf)), int(std::nearbyint(yf)));
}

void Fl_Graphics_Driver::curve(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3,
                               double Y3) {
    auto tx = [&](double X, double Y) { return X * m.a + Y * m.c + m.x; };
    auto ty = [&](double X, double Y) { return X * m.b + Y * m.d + m.y; };
    const double x0 = tx(X0, Y0), y0 = ty(X0, Y0), x1 = tx(X1, Y1), y1 = ty(X1, Y1);
    const double x2 = tx(X2, Y2), y2 = ty(X2, Y2), x3 = tx(X3, Y3), y3 = ty(X3, Y3);
    transformed_vertex(x0, y0);

    const double a1 = std::fabs((x0 - x3) * (y1 - y2) - (y0 - y3) * (x1 - x2));
    const double a2 = std::fabs((y3 - y2) * (x0 - x1) - (y0 - y1) * (x3 - x2));
    int steps = int(std::sqrt(std::max(a1, a2)) * 0.25);
    if (steps > 1) {
        if (steps > 100) steps = 100;
        const double e = 1.0 / steps;
        // Forward differences of the cubic in x and y.
        const double xa = x3 + 3 * x1 - 3 * x2 - x0, xb = 3 * (x0 - 2 * x1 + x2), xc = 3 * (x1 - x0);
        const double ya = y3 + 3 * y1 - 3 * y2 - y0, yb = 3 * (y0 - 2 * y1 + y2), yc = 3 * (y1 - y0);
        double dx1 = ((xa * e + xb) * e + xc) * e, dx3 = 6 * xa * e * e * e, dx2 = dx3 + 2 * xb * e * e;
        double dy1 = ((ya * e + yb) * e + yc) * e, dy3 = 6 * ya * e * e * e, dy2 = dy3 + 2 * yb * e * e;
        double x = x0, y = y0;
        for (int i = 1; i < steps; ++i) {
            x += dx1;
            dx1 += dx2;
            dx2 += dx3;
            y += dy1;
            dy1 += dy2;
            dy2 += dy3;
            transformed_vertex(x, y);
        }
    }
    transformed_vertex(x3, y3);
}

void Fl_Graphics_Driver::arc(double x, double y, double r, double start, double end) {
    const double a1 = start * M_PI / 180.0, a2 = end * M_PI / 180.0;
    double ox = r * std::cos(a1), oy = -r * std::sin(a1);
    vertex(x + ox, y + oy);
    const double rx = std::fabs(r) * std::sqrt(m.c * m.c + m.d * m.d);
    const double ry = std::fabs(r) * std::sqrt(m.a * m.a + m.b * m.b);
    const double rho = std::min(rx, ry);
    const double alpha = std::acos(1.0 - 0.125 / std::max(2.0, rho));
    const int steps = 2 * int(std::ceil(std::fabs(a2 - a1) / (2 * alpha)));
    if (steps <= 0) return;
    const double step = (a2 - a1) / steps;
    const double c = std::cos(step), s = std::sin(step);
    for (int i = 0; i < steps; ++i) {
        const double nx = c * ox + s * oy;
        oy = c * oy - s * ox;
        ox = nx;
        vertex(x + ox, y + oy);
    }
}

void Fl_Graphics_Driver::circle(double X, double Y, double r) {
    const double tx = X * m.a + Y * m.c + m.x, ty = X * m.b + Y * m.d + m.y;
    const double rx = r * (m.c == 0 ? std::fabs(m.a) : std::sqrt(m.a * m.a + m.c * m.c));
    const double ry = r * (m.b == 0 ? std::fabs(m.d) : std::sqrt(m.b * m.b + m.d * m.d));
    const int llx = int(std::rint(tx - rx)), w = int(std::rint(tx + rx)) - llx;
    const int lly = int(std::rint(ty - ry)), h = int(std::rint(ty + ry)) - lly;
    // The outline also goes into the list, so a circle can be one loop of a
    // complex polygon. A path made of this circle alone is drawn at its end
    // as a disc or ring through the painter's arc, which is smoother than
    // the whole-unit vertices.
    const bool alone = n == 0;
    arc(X, Y, r, 0, 360);
    if (alone && w > 0 && h > 0) {
        circle_only_ = true;
        circle_box_[0] = llx;
        circle_box_[1] = lly;
        circle_box_[2] = w;
        circle_box_[3] = h;
    }
}

void Fl_Graphics_Driver::end_points() {
    if (paint::Painter* painter = paint::activePainter)
        painter->drawVertices(paint::ModePoints, reinterpret_cast<const SDL_Point*>(p), n, 0, 0);
}

void Fl_Graphics_Driver::end_line() {
    if (n < 2) {
        end_points();
        return;
    }
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    if (circle_only_ && what != LINE) {
        painter->drawArc(circle_box_[0], circle_box_[1], circle_box_[2], circle_box_[3], 0, 360, false);
        return;
    }
    const auto* pts = reinterpret_cast<const SDL_Point*>(p);
    if (what == LOOP)
        painter->drawVertices(paint::ModeLineLoop, pts, n, 0, 0);
    else
        painter->drawPolyline(pts, n);
}

void Fl_Graphics_Driver::fixloop() {
    while (n > 2 && p[2 * n - 2] == p[0] && p[2 * n - 1] == p[1]) --n;
}

void Fl_Graphics_Driver::end_loop() {
    const bool circle = circle_only_;
    fixloop();
    if (n > 2) {
        // Appended as stored: the first point is already transformed.
        add_point(p[0], p[1]);
    }
    circle_only_ = circle;
    end_line();
}

void Fl_Graphics_Driver::end_polygon() {
    const bool circle = circle_only_;
    fixloop();
    if (circle) {
        if (paint::Painter* painter = paint::activePainter)
            painter->drawArc(circle_box_[0], circle_box_[1], circle_box_[2], circle_box_[3], 0, 360, true);
        return;
    }
    if (n < 3) {
        end_line();
        return;
    }
    if (n == 3) {
        polygon(p[0], p[1], p[2], p[3], p[4], p[5]);
        return;
    }
    if (n == 4) {
        polygon(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        return;
    }
    loopStarts.assign(1, 0);
    fill_vertex_list();
}

void Fl_Graphics_Driver::gap() {
    while (n > gap_ + 2 && p[2 * n - 2] == p[2 * gap_] && p[2 * n - 1] == p[2 * gap_ + 1]) --n;
    if (n > gap_ + 2) {
        add_point(p[2 * gap_], p[2 * gap_ + 1]);
        if (numgaps < kMaxSubLoops) gaps[numgaps++] = n - gap_;
        gap_ = n;
        if (loopStarts.empty() || loopStarts.back() != gap_) loopStarts.push_back(gap_);
    } else {
        n = gap_;
    }
}

void Fl_Graphics_Driver::end_complex_polygon() {
    gap();
    if (n < 3) {
        end_line();
        return;
    }
    // Starts at or past the end belong to no loop.
    while (!loopStarts.empty() && loopStarts.back() >= n) loopStarts.pop_back();
    if (loopStarts.empty()) loopStarts.push_back(0);
    fill_vertex_list();
}

void Fl_Graphics_Driver::fill_vertex_list() {
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    std::vector<SDL_Point> triangles;
    fl_fill_even_odd(p, n, loopStarts, triangles);
    if (!triangles.empty())
        painter->drawVertices(paint::ModeTriangles, triangles.data(), int(triangles.size()), 0, 0);
}
