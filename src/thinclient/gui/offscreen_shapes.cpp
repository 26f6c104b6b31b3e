// The off-screen painter's lines, outlines, fills, gradient and arcs,
// rendered anti-aliased by the software painter. Lines and outlines run
// through pixel centres, fills along pixel edges.
#include <agg_bezier_arc.h>
#include <agg_conv_curve.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/offscreen_painter.h"
#include "gui/offscreen_path_store.h"

namespace paint {

namespace {

constexpr double kOffscreenDegrees = M_PI / 180.0;
// Bézier arcs are flattened at this approximation scale.
constexpr double kOffscreenArcFlattening = 2.0;

// The gradient's fall over its height, in channel steps.
constexpr float kOffscreenGradientRedFall = 27.0f;
constexpr float kOffscreenGradientGreenFall = 16.0f;

uchar offscreenFallenChannel(uchar start, float fall, int row, int rows) {
    const float v = float(start) - float(row) * fall / float(rows);
    return v <= 0 ? 0 : uchar(int(v));
}

// The rectangle, cut to the surface's clip rectangle, set to one pixel
// value. SDL_FillRect does the same with stores that bypass the cache,
// which costs more than it saves on the small areas widgets fill and
// leaves the pixels out of the cache for whatever blends over them next.
void offscreenFillRows(SDL_Surface* surface, const SDL_Rect& rect, uint32_t pixel) {
    SDL_Rect area;
    if (!SDL_IntersectRect(&rect, &surface->clip_rect, &area)) return;
    uint8_t* row =
        static_cast<uint8_t*>(surface->pixels) + size_t(area.y) * size_t(surface->pitch) + size_t(area.x) * 4;
    for (int y = 0; y < area.h; ++y, row += surface->pitch)
        std::fill_n(reinterpret_cast<uint32_t*>(row), area.w, pixel);
}

}  // namespace

OffScreen::PixelBox OffScreen::devicePixelBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    // Whatever lies further out is cut by the renderer anyway; this keeps
    // far-off coordinates within int.
    const int64_t right = _painter->width() + 1, bottom = _painter->height() + 1;
    auto cut = [](int64_t v, int64_t high) { return int(std::clamp<int64_t>(v, -2, high)); };
    return {cut(std::min(x1, x2), right), cut(std::min(y1, y2), bottom), cut(std::max(x1, x2), right),
            cut(std::max(y1, y2), bottom)};
}

OffScreen::Hairline OffScreen::hairlineBox(int x1, int y1, int x2, int y2, PixelBox& box) const {
    if (x1 == x2 && y1 == y2) return Hairline::Nothing;
    if (x1 != x2 && y1 != y2) return Hairline::Slanted;
    const int64_t s = _pixelScale;
    box = devicePixelBox((int64_t(x1) - _originX) * s, (int64_t(y1) - _originY) * s,
                         (int64_t(x2) - _originX) * s, (int64_t(y2) - _originY) * s);
    return Hairline::Box;
}

void OffScreen::fillPixelBoxes(const PixelBox* boxes, int count) {
    useCurrentColour();
    const agg::rgba8 colour = _painter->color();
    for (int i = 0; i < count; ++i) {
        const PixelBox& b = boxes[i];
        _painter->blendBar(b.x1, b.y1, b.x2, b.y2, colour, agg::cover_full);
    }
}

bool OffScreen::drawHairlines(Points points, int count, int dx, int dy) {
    if (lineWidth != 1.0) return false;
    // The rasterizer counts a pixel that two segments cover once. An opaque
    // colour blended twice comes out the same, so only translucent
    // segments need to be told apart, and only a few are.
    constexpr int kCheckedSegments = 16;
    const bool opaque = gles2_current_color.a == 255;
    PixelBox boxes[kCheckedSegments];
    int boxCount = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        PixelBox box;
        switch (hairlineBox(points[i].x + dx, points[i].y + dy, points[i + 1].x + dx, points[i + 1].y + dy,
                            box)) {
            case Hairline::Slanted:
                return false;
            case Hairline::Nothing:
                continue;
            case Hairline::Box:
                break;
        }
        if (opaque) continue;
        if (boxCount == kCheckedSegments) return false;
        for (int j = 0; j < boxCount; ++j) {
            const PixelBox& o = boxes[j];
            if (box.x1 <= o.x2 && o.x1 <= box.x2 && box.y1 <= o.y2 && o.y1 <= box.y2) return false;
        }
        boxes[boxCount++] = box;
    }
    if (!opaque) {
        fillPixelBoxes(boxes, boxCount);
        return true;
    }
    for (int i = 0; i + 1 < count; i += 2) {
        PixelBox box;
        if (hairlineBox(points[i].x + dx, points[i].y + dy, points[i + 1].x + dx, points[i + 1].y + dy,
                        box) == Hairline::Box)
            fillPixelBoxes(&box, 1);
    }
    return true;
}

void OffScreen::drawVertices(int mode, Points points, int count, int dx, int dy) {
    if (!hasSurface() || !points || count <= 0) return;
    agg::path_storage& path = offscreenPathStore();
    auto at = [&](int i) { return centrePoint(points[i].x + dx, points[i].y + dy); };
    switch (mode) {
    case ModePoints:
        for (int i = 0; i < count; ++i) drawPoint(points[i].x + dx, points[i].y + dy);
        break;
    case ModeLines:
        if (drawHairlines(points, count, dx, dy)) break;
        path.remove_all();
        for (int i = 0; i + 1 < count; i += 2) {
            const DevicePoint a = at(i), b = at(i + 1);
            path.move_to(a.x, a.y);
            path.line_to(b.x, b.y);
        }
        strokePath();
        break;
    case ModeLineLoop:
        path.remove_all();
        for (int i = 0; i < count; ++i) {
            const DevicePoint p = at(i);
            if (i == 0)
                path.move_to(p.x, p.y);
            else
                path.line_to(p.x, p.y);
        }
        path.close_polygon();
        strokePath();
        break;
    case ModeTriangles:
        for (int i = 0; i + 2 < count; i += 3)
            fillTriangle(points[i].x + dx, points[i].y + dy, points[i + 1].x + dx, points[i + 1].y + dy,
                         points[i + 2].x + dx, points[i + 2].y + dy);
        break;
    case ModeTriangleStrip:
        for (int i = 2; i < count; ++i)
            fillTriangle(points[i - 2].x + dx, points[i - 2].y + dy, points[i - 1].x + dx, points[i - 1].y + dy,
                         points[i].x + dx, points[i].y + dy);
        break;
    default:
        // Line strips and fans are not drawn off screen.
        break;
    }
}

void OffScreen::drawPoint(int x, int y) {
    if (!hasSurface()) return;
    const agg::rgba8 colour(gles2_current_color.r, gles2_current_color.g, gles2_current_color.b,
                            gles2_current_color.a);
    _painter->clipRenderer().copy_pixel((x - _originX) * _pixelScale, (y - _originY) * _pixelScale, colour);
}

void OffScreen::drawLine(int x1, int y1, int x2, int y2) {
    const SDL_Point points[2] = {{x1, y1}, {x2, y2}};
    drawLines(points, 2);
}

void OffScreen::drawPolyline(Points points, int count) {
    if (!hasSurface() || !points || count <= 0) return;
    agg::path_storage& path = offscreenPathStore();
    path.remove_all();
    for (int i = 0; i < count; ++i) {
        const DevicePoint p = centrePoint(points[i].x, points[i].y);
        if (i == 0)
            path.move_to(p.x, p.y);
        else
            path.line_to(p.x, p.y);
    }
    strokePath();
}

void OffScreen::drawLines(Points points, int count) {
    drawVertices(ModeLines, points, count, 0, 0);
}

void OffScreen::drawLineArray(const adt::Array<SDL_Point>& points) {
    drawLines(points.data(), int(points.count()));
}

void OffScreen::drawLoop(Points points, int count) {
    drawVertices(ModeLineLoop, points, count, 0, 0);
}

void OffScreen::drawRect(Rect rect) {
    if (!hasSurface() || !rect) return;
    const int64_t s = _pixelScale;
    const int64_t left = (int64_t(rect->x) - _originX) * s, top = (int64_t(rect->y) - _originY) * s;
    const int64_t right = left + int64_t(rect->w) * s - 1, bottom = top + int64_t(rect->h) * s - 1;
    if (lineWidth == 1.0 && right > left && bottom > top) {
        // The one-pixel outline along the inside of the rectangle: whole
        // pixels, each once. Thinner rectangles fold the stroke over
        // itself and are left to the rasterizer.
        const PixelBox sides[4] = {devicePixelBox(left, top, right, top),
                                   devicePixelBox(left, bottom, right, bottom),
                                   devicePixelBox(left, top + 1, left, bottom - 1),
                                   devicePixelBox(right, top + 1, right, bottom - 1)};
        fillPixelBoxes(sides, bottom - top > 1 ? 4 : 2);
        return;
    }
    const DevicePoint a = edgePoint(rect->x, rect->y);
    const DevicePoint b = edgePoint(rect->x + rect->w, rect->y + rect->h);
    agg::path_storage& path = offscreenPathStore();
    path.remove_all();
    // The path starts half a pixel in so that the closing square cap does
    // not cover the first corner twice.
    path.move_to(a.x + 1, a.y + 0.5);
    path.line_to(b.x - 0.5, a.y + 0.5);
    path.line_to(b.x - 0.5, b.y - 0.5);
    path.line_to(a.x + 0.5, b.y - 0.5);
    path.line_to(a.x + 0.5, a.y + 0.5);
    strokePath();
}

void OffScreen::fillRect(Rect rect) {
    if (!hasSurface() || !rect) return;
    int x = rect->x, y = rect->y, w = rect->w, h = rect->h;
    if (_clipOn) fl_clip_box(rect->x, rect->y, rect->w, rect->h, x, y, w, h);
    if (w <= 0 || h <= 0) return;
    const int s = _pixelScale;
    SDL_Rect device{(x - _originX) * s, (y - _originY) * s, w * s, h * s};
    const Gles2Color c = gles2_current_color;
    if (c.a == 255) {
        offscreenFillRows(_surface->surface(), device,
                          0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
        return;
    }
    _painter->blendBar(device.x, device.y, device.x + device.w - 1, device.y + device.h - 1,
                       agg::rgba8(c.r, c.g, c.b, c.a), 255);
}

void OffScreen::fillGradientRect(Rect rect) {
    if (!hasSurface() || !rect || rect->w <= 0 || rect->h <= 0) return;
    const int s = _pixelScale;
    const int x0 = (rect->x - _originX) * s - (s - 1);
    const int x1 = (rect->x + rect->w - _originX) * s;
    const int y0 = (rect->y - _originY) * s - (s - 1);
    const int rows = rect->h * s + (s - 1);
    const Gles2Color top = gles2_current_color;
    agg::path_storage& path = offscreenPathStore();
    auto strokeRow = [&](int row) {
        if (lineWidth == 1.0) {
            const PixelBox box = devicePixelBox(x0, row, x1, row);
            fillPixelBoxes(&box, 1);
            return;
        }
        path.remove_all();
        path.move_to(x0 + 0.5, row + 0.5);
        path.line_to(x1 + 0.5, row + 0.5);
        strokePath();
    };
    fl_color(top.r, top.g, top.b);
    strokeRow(y0);
    for (int i = 0; i < rows; ++i) {
        fl_color(offscreenFallenChannel(top.r, kOffscreenGradientRedFall, i, rows),
                 offscreenFallenChannel(top.g, kOffscreenGradientGreenFall, i, rows), top.b);
        strokeRow(y0 + 1 + i);
    }
}

void OffScreen::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    if (!hasSurface()) return;
    agg::path_storage& path = offscreenPathStore();
    path.remove_all();
    const DevicePoint a = edgePoint(x1, y1), b = edgePoint(x2, y2), c = edgePoint(x3, y3);
    path.move_to(a.x, a.y);
    path.line_to(b.x, b.y);
    path.line_to(c.x, c.y);
    path.close_polygon();
    fillPath();
}

void OffScreen::fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!hasSurface()) return;
    agg::path_storage& path = offscreenPathStore();
    path.remove_all();
    const DevicePoint a = edgePoint(x1, y1), b = edgePoint(x2, y2), c = edgePoint(x3, y3), d = edgePoint(x4, y4);
    path.move_to(a.x, a.y);
    path.line_to(b.x, b.y);
    path.line_to(c.x, c.y);
    path.line_to(d.x, d.y);
    path.close_polygon();
    fillPath();
}

void OffScreen::bezierArcPath(double cx, double cy, double radius, double start, double sweep) {
    agg::path_storage& path = offscreenPathStore();
    path.remove_all();
    // Angles turn counter-clockwise on screen: negated in the y-down plane.
    agg::bezier_arc arc(cx, cy, radius, radius, -start * kOffscreenDegrees, -sweep * kOffscreenDegrees);
    agg::conv_curve<agg::bezier_arc> curve(arc);
    curve.approximation_scale(kOffscreenArcFlattening);
    path.concat_path(curve);
}

void OffScreen::drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) {
    if (!hasSurface()) return;
    const int s = _pixelScale;
    const double cx = (x + w / 2.0 - _originX) * s + 0.5;
    const double cy = (y + h / 2.0 - _originY) * s + 0.5;
    const double rx = (w * s - 1) / 2.0, ry = (h * s - 1) / 2.0;
    bezierArcPath(cx, cy, std::sqrt((rx * rx + ry * ry) / 2), start, sweep);
    if (!pie) {
        strokePath();
        return;
    }
    agg::path_storage& path = offscreenPathStore();
    path.line_to(cx, cy);
    path.close_polygon();
    fillPath();
}

void OffScreen::drawArcInBox(int x, int y, int w, int h, bool filled, double start, double sweep) {
    if (!hasSurface()) return;
    const int s = _pixelScale;
    const double cx = (x + w / 2.0 - _originX) * s + 0.5;
    const double cy = (y + h / 2.0 - _originY) * s + 0.5;
    bezierArcPath(cx, cy, (h * s - 0.5) / 2, start, sweep);
    if (!filled) {
        strokePath();
        return;
    }
    offscreenPathStore().close_polygon();
    fillPath();
}

void OffScreen::fillAndOutlineTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    if (!hasSurface()) return;
    agg::path_storage& path = offscreenPathStore();
    // Fill and outline share the pixel-centre corners so the outline sits
    // on the fill's edge.
    auto build = [&] {
        path.remove_all();
        const DevicePoint a = centrePoint(x1, y1), b = centrePoint(x2, y2), c = centrePoint(x3, y3);
        path.move_to(a.x, a.y);
        path.line_to(b.x, b.y);
        path.line_to(c.x, c.y);
        path.close_polygon();
    };
    build();
    fillPath();
    build();
    strokePath(true);
}

void OffScreen::circleArcPath(double cx, double cy, double radius, double start, double sweep, int vertices) {
    agg::path_storage& path = offscreenPathStore();
    path.remove_all();
    for (int i = 0; i < vertices; ++i) {
        const double a = (start + sweep * i / (vertices - 1)) * kOffscreenDegrees;
        const double px = cx + radius * std::cos(a), py = cy - radius * std::sin(a);
        if (i == 0)
            path.move_to(px, py);
        else
            path.line_to(px, py);
    }
}

namespace {

// The logical point on the circle of radius r about (cx, cy) at degrees.
SDL_Point offscreenArcEnd(int cx, int cy, int r, double degrees) {
    const double a = degrees * kOffscreenDegrees;
    return {cx + int(std::lround(r * std::cos(a))), cy - int(std::lround(r * std::sin(a)))};
}

}  // namespace

void OffScreen::drawCircleArc(int x, int y, int r, bool pie, double start, double sweep) {
    if (!hasSurface() || r <= 0) return;
    const int s = _pixelScale;
    const DevicePoint centre = centrePoint(x + r, y + r);
    circleArcPath(centre.x, centre.y, double(r * s), start, sweep, 2 * r);
    if (!pie) {
        strokePath();
        return;
    }
    agg::path_storage& path = offscreenPathStore();
    path.line_to(centre.x, centre.y);
    path.close_polygon();
    fillPath();
    const SDL_Point radii[4] = {offscreenArcEnd(x + r, y + r, r, start), {x + r, y + r}, {x + r, y + r},
                                offscreenArcEnd(x + r, y + r, r, start + sweep)};
    drawLines(radii, 4);
}

void OffScreen::drawCornerArc(int r, bool filled, double start, double sweep) {
    if (!hasSurface() || r <= 0) return;
    if (!filled) {
        drawCircleArc(0, 0, r, false, start, sweep);
        return;
    }
    double middle = start + sweep / 2;
    if (middle > 360) middle -= 360;
    SDL_Point corner{2 * r, 2 * r};
    if (middle >= 0 && middle < 90)
        corner = {2 * r, 0};
    else if (middle >= 90 && middle < 180)
        corner = {0, 0};
    else if (middle >= 180 && middle < 270)
        corner = {0, 2 * r};
    const DevicePoint centre = centrePoint(r, r);
    circleArcPath(centre.x, centre.y, double(r * _pixelScale), start, sweep, 2 * r);
    const DevicePoint c = centrePoint(corner.x, corner.y);
    agg::path_storage& path = offscreenPathStore();
    path.line_to(c.x, c.y);
    path.close_polygon();
    fillPath();
    const SDL_Point edges[4] = {offscreenArcEnd(r, r, r, start), corner, corner,
                                offscreenArcEnd(r, r, r, start + sweep)};
    drawLines(edges, 4);
}

}  // namespace paint
