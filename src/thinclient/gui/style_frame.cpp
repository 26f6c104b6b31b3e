#include "gui/style_frame.h"

#include <algorithm>

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "gui/cached_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "gui/style_generic.h"

namespace gui {

namespace {

void setFrameColour(uint32_t colour, uint8_t alpha) {
    fl_color_with_alpha(colour, alpha);
}

void fillFrameBand(paint::Painter& painter, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const SDL_Rect band{x, y, w, h};
    painter.fillRect(&band);
}

// Radii cut to half the smaller side unless unclamped; false when that half
// is 0 and nothing may be drawn.
bool frameRadii(const SDL_Rect& rect, const BorderRadius& radius, bool unclamped, int& first, int& second) {
    const int half = std::min(rect.w, rect.h) / 2;
    if (half <= 0) return false;
    first = radius.leftSideRadius;
    second = radius.rightSideRadius;
    if (!unclamped) {
        first = std::min(first, half);
        second = std::min(second, half);
    }
    return true;
}

void assertFrameRadii(const BorderRadius& bordersRadius) {
    ADT_ASSERT_TEXT(bordersRadius.leftSideRadius >= 0, "bordersRadius.leftSideRadius >= 0");
    ADT_ASSERT_TEXT(bordersRadius.rightSideRadius >= 0, "bordersRadius.rightSideRadius >= 0");
}

void drawHorizontalSidesAndFills(const SDL_Rect& rect, const BorderRadius& bordersRadius, uint32_t color,
                                 uint32_t edgeColor, DrawEdges edges, uint8_t alpha, bool unclamped) {
    ADT_ASSERT_TEXT((edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) &&
                        !bordersRadius.verticalOrientation,
                    "(edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) && "
                    "!bordersRadius.verticalOrientation");
    assertFrameRadii(bordersRadius);
    paint::Painter* painter = paint::activePainter;
    int l, r;
    if (!painter || !frameRadii(rect, bordersRadius, unclamped, l, r)) return;
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (color != Colors::clNone) {
        setFrameColour(color, alpha);
        fillFrameBand(*painter, x + l, y, w - l - r, l);
        fillFrameBand(*painter, x + l, y + h - l, w - l - r, l);
        fillFrameBand(*painter, x, y + l, l, h - 2 * l);
        fillFrameBand(*painter, x + w - r, y + r, r, h < 2 * r ? h - r : h - 2 * r);
        fillFrameBand(*painter, x + l, y + l, w - l - r, h - 2 * l);
    }
    if (edgeColor != Colors::clNone) {
        setFrameColour(edgeColor, alpha);
        SDL_Point segments[8] = {{x + l, y},     {x + w - r, y},     {x + l, y + h}, {x + w - r, y + h},
                                 {x + w, y + r}, {x + w, y + h - r}, {x, y + l},     {x, y + h - l}};
        painter->drawLines(segments, edges == DrawEdges::NoLeft ? 6 : 8);
    }
}

void drawVerticalSidesAndFills(const SDL_Rect& rect, const BorderRadius& bordersRadius, uint32_t color,
                               uint32_t edgeColor, DrawEdges edges, uint8_t alpha, bool unclamped) {
    ADT_ASSERT_TEXT((edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) &&
                        bordersRadius.verticalOrientation,
                    "(edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) && "
                    "bordersRadius.verticalOrientation");
    assertFrameRadii(bordersRadius);
    paint::Painter* painter = paint::activePainter;
    int t, b;
    if (!painter || !frameRadii(rect, bordersRadius, unclamped, t, b)) return;
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (color != Colors::clNone) {
        setFrameColour(color, alpha);
        fillFrameBand(*painter, x, y + t, t, h - t - b);
        fillFrameBand(*painter, x + w - t, y + t, t, h - t - b);
        fillFrameBand(*painter, x + t, y, w - 2 * t, t);
        fillFrameBand(*painter, x + b, y + h - b, w < 2 * b ? w - b : w - 2 * b, b);
        fillFrameBand(*painter, x + t, y + t, w - 2 * t, h - t - b);
    }
    if (edgeColor != Colors::clNone) {
        setFrameColour(edgeColor, alpha);
        SDL_Point segments[8];
        int n = 0;
        segments[n++] = {x, y + t};
        segments[n++] = {x, y + h - b};
        segments[n++] = {x + w, y + t};
        segments[n++] = {x + w, y + h - b};
        if (edges != DrawEdges::NoTop) {
            segments[n++] = {x + t, y};
            segments[n++] = {x + w - t, y};
        }
        if (edges != DrawEdges::NoBottom) {
            segments[n++] = {x + b, y + h};
            segments[n++] = {x + w - b, y + h};
        }
        painter->drawLines(segments, n);
    }
}

// Radii per corner: top-left, top-right, bottom-left, bottom-right.
void drawCornersOf(const SDL_Rect& rect, int topLeft, int topRight, int bottomLeft, int bottomRight,
                   uint32_t color, uint32_t edgeColor, uint8_t mask, uint8_t alpha) {
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (mask & kCornerTopLeft) drawFrameCorner(x, y, topLeft, 0, color, edgeColor, alpha);
    if (mask & kCornerTopRight)
        drawFrameCorner(x + w - 2 * topRight, y, topRight, 1, color, edgeColor, alpha);
    if (mask & kCornerBottomLeft)
        drawFrameCorner(x, y + h - 2 * bottomLeft, bottomLeft, 2, color, edgeColor, alpha);
    if (mask & kCornerBottomRight)
        drawFrameCorner(x + w - 2 * bottomRight, y + h - 2 * bottomRight, bottomRight, 3, color, edgeColor,
                        alpha);
}

void drawHorizontalCorners(const SDL_Rect& rect, const BorderRadius& bordersRadius, uint32_t color,
                           uint32_t edgeColor, uint8_t mask, uint8_t alpha, bool unclamped) {
    ADT_ASSERT_TEXT((edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) &&
                        !bordersRadius.verticalOrientation && mask != 0,
                    "(edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) && "
                    "!bordersRadius.verticalOrientation && drawCorners != gui::DrawCorners::None");
    assertFrameRadii(bordersRadius);
    int l, r;
    if (!frameRadii(rect, bordersRadius, unclamped, l, r)) return;
    drawCornersOf(rect, l, r, l, r, color, edgeColor, mask, alpha);
}

void drawVerticalCorners(const SDL_Rect& rect, const BorderRadius& bordersRadius, uint32_t color,
                         uint32_t edgeColor, uint8_t mask, uint8_t alpha, bool unclamped) {
    ADT_ASSERT_TEXT((edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) &&
                        bordersRadius.verticalOrientation && mask != 0,
                    "(edgeColor != gui::Colors::clNone || color != gui::Colors::clNone) && "
                    "bordersRadius.verticalOrientation && drawCorners != gui::DrawCorners::None");
    assertFrameRadii(bordersRadius);
    int t, b;
    if (!frameRadii(rect, bordersRadius, unclamped, t, b)) return;
    drawCornersOf(rect, t, t, b, b, color, edgeColor, mask, alpha);
}

void drawPlainFrame(const SDL_Rect& rect, uint32_t color, uint32_t edgeColor, DrawEdges edges,
                    uint8_t alpha) {
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (color != Colors::clNone) {
        setFrameColour(color, alpha);
        fillFrameBand(*painter, x, y, w, h);
    }
    if (edgeColor == Colors::clNone) return;
    setFrameColour(edgeColor, alpha);
    switch (edges) {
        case DrawEdges::All:
            if (w > 0 && h > 0) painter->drawRect(&rect);
            break;
        case DrawEdges::NoBottom: {
            const SDL_Point line[4] = {{x, y + h}, {x, y}, {x + w, y}, {x + w, y + h + 1}};
            painter->drawPolyline(line, 4);
            break;
        }
        case DrawEdges::NoTop: {
            const SDL_Point line[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y - 1}};
            painter->drawPolyline(line, 4);
            break;
        }
        case DrawEdges::NoLeft: {
            const SDL_Point line[4] = {{x, y}, {x + w, y}, {x + w, y + h - 1}, {x - 1, y + h - 1}};
            painter->drawPolyline(line, 4);
            break;
        }
    }
}

// Corners up to this radius come from the cache of rendered corner images;
// larger ones are drawn as painter sectors and arcs.
constexpr int kLargestCachedCorner = 128;

// Start angles of the quarter arcs, counter-clockwise from three o'clock.
constexpr double kCornerStartAngle[4] = {90, 0, 180, 270};

}  // namespace

uint8_t cornerMaskOf(DrawCorners corners) {
    switch (corners) {
        case DrawCorners::Left:
            return kCornerTopLeft | kCornerBottomLeft;
        case DrawCorners::Right:
            return kCornerTopRight | kCornerBottomRight;
        case DrawCorners::None:
            return 0;
        case DrawCorners::All:
            break;
    }
    return kCornersAll;
}

void drawFrameCorner(int x, int y, int r, int quadrant, uint32_t color, uint32_t edgeColor, uint8_t alpha) {
    paint::Painter* painter = paint::activePainter;
    if (r <= 0 || !painter || quadrant < 0 || quadrant > 3) return;
    if (r <= kLargestCachedCorner) {
        drawCornerPie(x, y, 2 * r, quadrant, color, edgeColor, alpha);
        return;
    }
    if (color != Colors::clNone) {
        setFrameColour(color, alpha);
        painter->drawArc(x, y, 2 * r, 2 * r, kCornerStartAngle[quadrant], 90, true);
    }
    if (edgeColor != Colors::clNone) {
        setFrameColour(edgeColor, alpha);
        painter->drawArc(x, y, 2 * r, 2 * r, kCornerStartAngle[quadrant], 90, false);
    }
}

void drawFrameSidesAndFills(const SDL_Rect& rect, const BorderRadius& radius, uint32_t color,
                            uint32_t edgeColor, DrawEdges edges, uint8_t alpha, bool unclampedRadius) {
    if (radius.verticalOrientation)
        drawVerticalSidesAndFills(rect, radius, color, edgeColor, edges, alpha, unclampedRadius);
    else
        drawHorizontalSidesAndFills(rect, radius, color, edgeColor, edges, alpha, unclampedRadius);
}

void drawFrameCorners(const SDL_Rect& rect, const BorderRadius& radius, uint32_t color, uint32_t edgeColor,
                      uint8_t cornerMask, uint8_t alpha, bool unclampedRadius) {
    if (radius.verticalOrientation)
        drawVerticalCorners(rect, radius, color, edgeColor, cornerMask, alpha, unclampedRadius);
    else
        drawHorizontalCorners(rect, radius, color, edgeColor, cornerMask, alpha, unclampedRadius);
}

void drawStyledFrame(const SDL_Rect& rect, const BorderRadius& radius, uint32_t color, uint32_t edgeColor,
                     DrawCorners corners, DrawEdges edges, uint8_t alpha, bool unclampedRadius) {
    if (color == Colors::clNone && edgeColor == Colors::clNone) return;
    if (radius.leftSideRadius == 0 && radius.rightSideRadius == 0) {
        drawPlainFrame(rect, color, edgeColor, edges, alpha);
        return;
    }
    drawFrameSidesAndFills(rect, radius, color, edgeColor, edges, alpha, unclampedRadius);
    if (corners != DrawCorners::None)
        drawFrameCorners(rect, radius, color, edgeColor, cornerMaskOf(corners), alpha, unclampedRadius);
}

void drawDottedRect(int x, int y, int w, int h, uint32_t color) {
    paint::Painter* painter = paint::activePainter;
    if (color == Colors::clNone || !painter || w <= 0 || h <= 0) return;
    adt::Array<SDL_Point> points;
    int step = 0;
    auto walk = [&](int px, int py) {
        if (step++ % 2 == 0) points.add(SDL_Point{px, py});
    };
    for (int i = x; i <= x + w - 1; ++i) walk(i, y);
    for (int j = y; j <= y + h - 1; ++j) walk(x + w, j);
    for (int i = x + w; i >= x + 1; --i) walk(i, y + h);
    for (int j = y + h; j >= y + 1; --j) walk(x, j);
    fl_color_with_alpha(color, 255);
    painter->drawVertices(paint::ModePoints, points.data(), int(points.count()), 0, 0);
}

}  // namespace gui
