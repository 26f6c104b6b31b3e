#include "gui/style_window.h"

#include <algorithm>

#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "gui/style_frame.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr uint32_t kPopupEdgeColor = 0x99999900;

// The edge of a window whose style leaves it unset.
uint32_t windowEdgeColor(uint32_t flags) {
    if (flags & kWindowPopup) return kPopupEdgeColor;
    uint32_t edge = theme::settings().form.edgeColor;
    if (edge == Colors::clNone) edge = Palette::black;
    if (flags & kWindowDialogLook) return blendColors(Palette::selection, edge, 0.8f);
    return edge;
}

// The docked side: the first of left, right, bottom, top; 0 when floating.
uint32_t dockSideOf(uint32_t flags) {
    for (uint32_t side : {kWindowDockedLeft, kWindowDockedRight, kWindowDockedBottom, kWindowDockedTop})
        if (flags & side) return side;
    return 0;
}

int windowFormMargin() {
    return std::max(0, theme::settings().form.margin);
}

void fillWindowSquare(int x, int y, int size, uint32_t color) {
    if (color == Colors::clNone || size <= 0 || !paint::activePainter) return;
    drawStyledFrame({x, y, size, size}, {}, color, Colors::clNone);
}

void drawWindowEdgeLine(int x1, int y1, int x2, int y2, uint32_t edge) {
    if (edge == Colors::clNone || !paint::activePainter) return;
    const SDL_Point line[2] = {{x1, y1}, {x2, y2}};
    fl_color_with_alpha(edge, 255);
    paint::activePainter->drawLines(line, 2);
}

int halfSmallerSide(const SDL_Rect& rect) {
    return std::min(rect.w, rect.h) / 2;
}

}  // namespace

WindowStyle::WindowStyle() : _leftInset(windowFormMargin()), _horizontalInset(windowFormMargin()) {
    _color = kWhite;
}

WindowStyle& WindowStyle::instance() {
    return CurrentStyleSlot<WindowStyle>::get();
}

adt::SharedPtr<WindowStyle> WindowStyle::sharedInstance() {
    return CurrentStyleSlot<WindowStyle>::shared();
}

const GenericStyle& WindowStyle::defaultStyle() const {
    return instance();
}

void WindowStyle::drawShadowRings(const SDL_Rect& rect, int count) const {
    const uint32_t edge = theme::settings().form.edgeColor;
    if (count <= 0 || edge == Colors::clNone) return;
    for (int i = 1; i <= count; ++i) {
        const SDL_Rect ring{rect.x + i + 3, rect.y + i + 3, rect.w - 2 * i - 2, rect.h - 2 * i - 2};
        const uint8_t alpha = uint8_t((i * i - i / count + 4) % 256);
        if (_radius != 0) {
            const BorderRadius radius{false, _radius, _radius};
            if (std::min(ring.w, ring.h) / 2 <= 0) continue;
            drawFrameSidesAndFills(ring, radius, Colors::clNone, edge, DrawEdges::All, alpha, false);
            drawFrameCorners(ring, radius, Colors::clNone, edge, kCornersAll, alpha, false);
        } else {
            drawStyledFrame(ring, {}, Colors::clNone, edge, DrawCorners::All, DrawEdges::All, alpha);
        }
    }
}

void WindowStyle::drawCaptionPiece(const SDL_Rect& rect, uint32_t flags) const {
    const uint32_t edge = _edgeColor != Colors::clNone ? _edgeColor : windowEdgeColor(flags);
    const uint32_t fill = (flags & kWindowDialogLook) ? Palette::background : _color;
    const bool extended = flags & kWindowCaptionReachesBottom;
    if (fill == Colors::clNone && edge == Colors::clNone) return;
    if (_radius == 0) {
        drawStyledFrame(rect, {}, fill, edge, DrawCorners::All,
                        extended ? DrawEdges::All : DrawEdges::NoBottom);
        return;
    }
    const int c = std::min(_radius, halfSmallerSide(rect));
    switch (dockSideOf(flags)) {
        case kWindowDockedLeft: {
            const BorderRadius radius{false, 0, _radius};
            drawFrameSidesAndFills(rect, radius, fill, edge, DrawEdges::All, 255, false);
            drawFrameCorners(rect, radius, fill, edge,
                             extended ? kCornerTopRight | kCornerBottomRight : kCornerTopRight, 255, false);
            if (!extended) {
                fillWindowSquare(rect.x + rect.w - c, rect.y + rect.h - c, c, fill);
                drawWindowEdgeLine(rect.x + rect.w, rect.y + rect.h - c, rect.x + rect.w, rect.y + rect.h,
                                   edge);
            }
            return;
        }
        case kWindowDockedRight: {
            const BorderRadius radius{false, _radius, 0};
            drawFrameSidesAndFills(rect, radius, fill, edge, DrawEdges::All, 255, false);
            drawFrameCorners(rect, radius, fill, edge,
                             extended ? kCornerTopLeft | kCornerBottomLeft : kCornerTopLeft, 255, false);
            if (!extended) {
                fillWindowSquare(rect.x, rect.y + rect.h - c, c, fill);
                drawWindowEdgeLine(rect.x, rect.y + rect.h - c, rect.x, rect.y + rect.h, edge);
            }
            return;
        }
        case kWindowDockedBottom:
            drawStyledFrame(rect, {true, _radius, 0}, fill, edge);
            return;
        case kWindowDockedTop:
            if (!extended) {
                drawStyledFrame({rect.x, rect.y, rect.w + 1, rect.h}, {}, fill, edge);
            } else {
                const BorderRadius radius{true, 0, _radius};
                drawFrameSidesAndFills(rect, radius, fill, edge, DrawEdges::All, 255, false);
                drawFrameCorners(rect, radius, fill, edge, kCornerBottomLeft | kCornerBottomRight, 255,
                                 false);
            }
            return;
        default:
            if (extended)
                drawStyledFrame(rect, {true, _radius, _radius}, fill, edge);
            else
                drawStyledFrame(rect, {true, _radius, 0}, fill, edge, DrawCorners::All, DrawEdges::NoBottom,
                                255, true);
    }
}

void WindowStyle::drawBody(const SDL_Rect& rect, uint32_t flags) const {
    const uint32_t edge = _edgeColor != Colors::clNone ? _edgeColor : windowEdgeColor(flags);
    const uint32_t fill = _color;
    if (fill == Colors::clNone && edge == Colors::clNone) return;
    const bool popup = flags & kWindowPopup;
    const bool noCaptionText = flags & kWindowNoCaptionText;
    if (_radius == 0) {
        drawStyledFrame(rect, {}, fill, edge, DrawCorners::All,
                        popup && noCaptionText ? DrawEdges::All : DrawEdges::NoTop);
        return;
    }
    const int side = dockSideOf(flags);
    if (side == kWindowDockedLeft || side == kWindowDockedRight) {
        // Open at the top, one bottom corner rounded: the one away from the
        // docked side.
        const int c = std::min(_radius, halfSmallerSide(rect));
        if (c <= 0) return;
        const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
        const bool left = side == kWindowDockedLeft;
        if (fill != Colors::clNone) {
            drawStyledFrame({left ? x : x + c, y, w - c, h}, {}, fill, Colors::clNone);
            drawStyledFrame({left ? x + w - c : x, y, c, h - c}, {}, fill, Colors::clNone);
        }
        if (edge != Colors::clNone) {
            if (left) {
                drawWindowEdgeLine(x, y, x, y + h, edge);
                drawWindowEdgeLine(x, y + h, x + w - c, y + h, edge);
                drawWindowEdgeLine(x + w, y, x + w, y + h - c, edge);
            } else {
                drawWindowEdgeLine(x + w, y, x + w, y + h, edge);
                drawWindowEdgeLine(x + c, y + h, x + w, y + h, edge);
                drawWindowEdgeLine(x, y, x, y + h - c, edge);
            }
        }
        if (left)
            drawFrameCorner(x + w - 2 * c, y + h - 2 * c, c, 3, fill, edge, 255);
        else
            drawFrameCorner(x, y + h - 2 * c, c, 2, fill, edge, 255);
        return;
    }
    if (side == kWindowDockedBottom) {
        drawStyledFrame(rect, {}, fill, edge, DrawCorners::All, DrawEdges::NoTop);
        return;
    }
    BorderRadius radius{true, 0, _radius};
    DrawEdges edges = DrawEdges::NoTop;
    if (flags & kWindowFrameVariant) {
        radius =
            (flags & kWindowRadiusOnTop) ? BorderRadius{true, _radius, 0} : BorderRadius{true, 0, _radius};
        edges = DrawEdges::All;
    } else if (popup && noCaptionText) {
        radius = {true, _radius, _radius};
        edges = DrawEdges::All;
    }
    drawStyledFrame(rect, radius, fill, edge, DrawCorners::All, edges);
}

TooltipWindowStyle::TooltipWindowStyle() {
    _color = 0xFEFEFE00;
    _edgeColor = 0xC7CCD000;
}

TooltipWindowStyle& TooltipWindowStyle::instance() {
    return CurrentStyleSlot<TooltipWindowStyle>::get();
}

adt::SharedPtr<TooltipWindowStyle> TooltipWindowStyle::sharedInstance() {
    return CurrentStyleSlot<TooltipWindowStyle>::shared();
}

const GenericStyle& TooltipWindowStyle::defaultStyle() const {
    return instance();
}

}  // namespace gui
