// Colour layers of segments and triangles drawn as one vertex batch per
// layer and kind.
#include "gui/text_draw_lines.h"

#include <SDL2/SDL.h>

#include "adt/adt_assert.h"
#include "gui/fltk/fl_draw.h"
#include "gui/paint/paint_painter.h"

namespace gui {

namespace {

// The stored x, y pairs are handed to the painter as points.
static_assert(sizeof(SDL_Point) == 2 * sizeof(int) && alignof(SDL_Point) == alignof(int));

void drawLayerVertices(paint::Painter& painter, int mode, const adt::Array<int>& vertices, int dx, int dy) {
    const auto* points = reinterpret_cast<const SDL_Point*>(vertices.data());
    painter.drawVertices(mode, points, int(vertices.count() / 2), dx, dy);
}

}  // namespace

int Lines::addLayer(unsigned colour) {
    Layer& layer = layers.add(Layer{});
    layer.colour = colour;
    return int(layers.count()) - 1;
}

void Lines::addLine(int layer, int x1, int y1, int x2, int y2) {
    if (!validLayer(layer)) return;
    adt::Array<int>& v = layers[size_t(layer)].lineVertices;
    v.add(x1);
    v.add(y1);
    v.add(x2);
    v.add(y2);
}

void Lines::addCorner(int layer, int x1, int y1, int x2, int y2, int x3, int y3) {
    addLine(layer, x1, y1, x2, y2);
    addLine(layer, x2, y2, x3, y3);
}

void Lines::addRect(int layer, int x, int y, int w, int h) {
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    addLine(layer, x, y, x, bottom);
    addLine(layer, x, bottom, right, bottom);
    addLine(layer, right, bottom, right, y);
    addLine(layer, right, y, x, y);
}

void Lines::draw() {
    ADT_ASSERT_TEXT(online, "online");
    draw(0, 0);
}

void Lines::draw(int dx, int dy) {
    paint::Painter* painter = paint::activePainter;
    for (uint32_t i = layers.count(); painter && i-- > 0;) {
        Layer& layer = layers[i];
        if (!layer.enabled) continue;
        fl_color(Fl_Color(layer.colour));
        if (layer.triangleVertices.count() > 0) {
            drawLayerVertices(*painter, paint::ModeTriangles, layer.triangleVertices, dx, dy);
            drawLayerVertices(*painter, paint::ModePoints, layer.triangleVertices, dx, dy);
        }
        if (layer.lineVertices.count() > 0)
            drawLayerVertices(*painter, paint::ModeLines, layer.lineVertices, dx, dy);
    }
    if (!online) return;
    for (Layer& layer : layers) {
        layer.lineVertices.clear();
        layer.triangleVertices.clear();
    }
}

}  // namespace gui
