// The small fixed glyphs of grids, trees and menus and the gradient
// helpers, at exact pixel positions.
#include "gui/text_draw.h"

#include <SDL2/SDL.h>

#include "gui/fltk/fl_draw.h"
#include "gui/paint/paint_painter.h"

namespace gui {

namespace {

// Colour-map entry of the row indicator's marks.
constexpr Fl_Color kIndicatorMarkColour = 56;
constexpr int kChevronTriangles = 9;

// Nine one-pixel triangles, then the same vertices as points so that the
// tips the rasteriser leaves out are covered too.
void drawGlyphTriangles(const SDL_Point (&points)[kChevronTriangles * 3]) {
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    painter->drawVertices(paint::ModeTriangles, points, kChevronTriangles * 3, 0, 0);
    painter->drawVertices(paint::ModePoints, points, kChevronTriangles * 3, 0, 0);
}

}  // namespace

void drawCheckMark(int x, int y) {
    fl_line(x + 6, y + 8, x + 8, y + 10);
    fl_line(x + 6, y + 9, x + 8, y + 11);
    fl_line(x + 8, y + 10, x + 12, y + 6);
    fl_line(x + 8, y + 11, x + 12, y + 7);
}

void drawDownChevron(int x, int y) {
    SDL_Point points[kChevronTriangles * 3];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        points[n++] = {x + 4 + i, y + 7 + i};
        points[n++] = {x + 5 + i, y + 7 + i};
        points[n++] = {x + 4 + i, y + 8 + i};
    }
    for (int k = 0; k < 4; ++k) {
        points[n++] = {x + 11 - k, y + 7 + k};
        points[n++] = {x + 12 - k, y + 7 + k};
        points[n++] = {x + 12 - k, y + 8 + k};
    }
    points[n++] = {x + 7, y + 10};
    points[n++] = {x + 9, y + 10};
    points[n++] = {x + 8, y + 12};
    drawGlyphTriangles(points);
}

void drawRightChevron(int x, int y, int w, int h) {
    const int f = x + (w - 4) / 2 + 1;
    const int g = y + h / 2;
    SDL_Point points[kChevronTriangles * 3];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        points[n++] = {f + i, g - 4 + i};
        points[n++] = {f + i + 1, g - 4 + i};
        points[n++] = {f + i, g - 3 + i};
    }
    for (int k = 0; k < 4; ++k) {
        points[n++] = {f + k, g + 4 - k};
        points[n++] = {f + k + 1, g + 4 - k};
        points[n++] = {f + k, g + 3 - k};
    }
    points[n++] = {f + 5, g};
    points[n++] = {f + 3, g - 1};
    points[n++] = {f + 3, g + 1};
    drawGlyphTriangles(points);
}

void gradientFrame(int x, int y, int w, int h) {
    if (!paint::activePainter) return;
    const SDL_Rect rect{x, y, w, h};
    paint::activePainter->drawGradientFrame(&rect);
}

void gradientFill(unsigned colour, int x, int y, int w, int h) {
    fl_color(Fl_Color(colour));
    if (!paint::activePainter) return;
    const SDL_Rect rect{x, y, w, h};
    paint::activePainter->fillGradientRect(&rect);
}

void lightGradientFill(int x, int y, int w, int h) {
    fl_color(240, 243, 255);
    if (!paint::activePainter) return;
    const SDL_Rect rect{x, y, w, h};
    paint::activePainter->fillGradientRect(&rect);
}

void drawAsteriskMark(int x, int y, int w, int h) {
    fl_color(kIndicatorMarkColour);
    const int cx = w < 5 ? x + w / 2 : x + w - 5;
    const int cy = y + h / 2;
    fl_line(cx - 2, cy - 2, cx + 3, cy + 3);
    fl_line(cx - 2, cy + 2, cx + 3, cy - 3);
    fl_line(cx - 3, cy, cx + 3, cy);
    fl_line(cx, cy - 3, cx, cy + 3);
}

void drawIBeamMark(int x, int y, int w, int h) {
    fl_color(kIndicatorMarkColour);
    const int cx = x + w - 5;
    int e = h - 7;
    if (e % 2 == 0) ++e;
    if (e < 7) e = 7;
    const int t = y + (h - e) / 2;
    fl_line(cx - 3, t, cx + 3, t);
    fl_line(cx - 3, t + e - 1, cx + 3, t + e - 1);
    fl_line(cx, t, cx, t + e - 1);
}

}  // namespace gui
