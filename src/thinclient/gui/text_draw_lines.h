// Batches of thin lines and small filled triangles, grouped by colour
// layer, so that a grid draws all its cell borders with a few painter
// calls. UI thread only.
#pragma once

#include "adt/adt_array.h"

namespace gui {

// Line segments and triangles in colour layers. An online batch is filled
// during one paint and emptied by its draw; an offline one keeps its
// geometry and is drawn translated as often as its owner likes.
class Lines {
public:
    // One colour's geometry; vertices are x, y pairs of logical pixels.
    struct Layer {
        unsigned colour = 0;  // toolkit colour
        // Two vertices per segment.
        adt::Array<int> lineVertices;
        // Three vertices per filled triangle; owners fill it directly.
        adt::Array<int> triangleVertices;
        bool enabled = true;
    };

    explicit Lines(bool online = true) : online(online) {}

    // A new enabled layer of the colour; its index.
    int addLayer(unsigned colour);
    // One segment; a layer index out of range adds nothing.
    void addLine(int layer, int x1, int y1, int x2, int y2);
    // The segments (x1, y1)-(x2, y2) and (x2, y2)-(x3, y3).
    void addCorner(int layer, int x1, int y1, int x2, int y2, int x3, int y3);
    // The four edges through the rectangle's border pixels.
    void addRect(int layer, int x, int y, int w, int h);

    // Draws an online batch and empties its layers (asserts "online").
    void draw();
    // Draws every enabled layer moved by (dx, dy), the last layer first so
    // that layer 0 ends on top; an online batch is emptied.
    void draw(int dx, int dy);

    adt::Array<Layer, 0> layers;
    bool online = true;

private:
    bool validLayer(int layer) const { return layer >= 0 && uint32_t(layer) < layers.count(); }
};

}  // namespace gui
