// Even-odd fill by trapezoids: the plane is cut into horizontal bands at
// every vertex and every edge crossing, so that within a band no two edges
// cross and the edges sorted by x pair up into filled spans.
#include "gui/fltk/fl_polygon_fill.h"

#include <algorithm>
#include <cmath>

namespace {

struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    double xAt(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
};

// The y of the crossing of two edges strictly inside both, if any.
bool crossing(const Edge& a, const Edge& b, double& y) {
    const double lo = std::max(a.y0, b.y0), hi = std::min(a.y1, b.y1);
    if (lo >= hi) return false;
    const double da = a.xAt(lo) - b.xAt(lo), db = a.xAt(hi) - b.xAt(hi);
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
        y = lo + (hi - lo) * da / (da - db);
        return y > lo && y < hi;
    }
    return false;
}

int roundUnit(double v) {
    return int(std::lround(v));
}

}  // namespace

void fl_fill_even_odd(const int* points, int pointCount, const std::vector<int>& loopStarts,
                      std::vector<SDL_Point>& out) {
    std::vector<Edge> edges;
    std::vector<double> levels;
    for (size_t l = 0; l < loopStarts.size(); ++l) {
        const int start = loopStarts[l];
        const int end = l + 1 < loopStarts.size() ? loopStarts[l + 1] : pointCount;
        if (end - start < 3) continue;
        for (int i = start; i < end; ++i) {
            const int j = i + 1 < end ? i + 1 : start;
            double x0 = points[2 * i], y0 = points[2 * i + 1], x1 = points[2 * j], y1 = points[2 * j + 1];
            levels.push_back(y0);
            if (y0 == y1) continue;
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            edges.push_back({x0, y0, x1, y1});
        }
    }
    if (edges.size() < 2) return;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j) {
            double y;
            if (crossing(edges[i], edges[j], y)) levels.push_back(y);
        }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    struct Span {
        double mid, top, bottom;
    };
    std::vector<Span> spans;
    for (size_t b = 0; b + 1 < levels.size(); ++b) {
        const double top = levels[b], bottom = levels[b + 1];
        const double mid = (top + bottom) / 2;
        spans.clear();
        for (const Edge& e : edges)
            if (e.y0 <= top && e.y1 >= bottom) spans.push_back({e.xAt(mid), e.xAt(top), e.xAt(bottom)});
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& c) { return a.mid < c.mid; });
        const int yt = roundUnit(top), yb = roundUnit(bottom);
        if (yt == yb) continue;
        for (size_t k = 0; k + 1 < spans.size(); k += 2) {
            const SDL_Point tl{roundUnit(spans[k].top), yt}, tr{roundUnit(spans[k + 1].top), yt};
            const SDL_Point bl{roundUnit(spans[k].bottom), yb}, br{roundUnit(spans[k + 1].bottom), yb};
            if (tl.x != tr.x) out.insert(out.end(), {tl, tr, br});
            if (bl.x != br.x) out.insert(out.end(), {tl, br, bl});
        }
    }
}
