// The one abstract drawing target of the user interface. The toolkit's
// graphics driver and the widgets draw through paint::activePainter; colour,
// alpha, font, pixel scale and text zoom are not passed with the calls but
// read from the toolkit's drawing state at the moment of each call.
//
// Coordinates are logical units: a point (x, y) is the device pixel
// (x*s, y*s); a rectangle covers device pixels x*s .. (x+w)*s-1. Outlines and
// lines run through pixel centres, fills along pixel edges, and lines include
// both end pixels.
#pragma once

#include <SDL2/SDL.h>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "gui/paint/gui_sdl_surface.h"

namespace paint {

// Primitive modes of drawVertices: the OpenGL ES primitive codes.
enum VertexMode : int {
    ModePoints = 0,
    ModeLines = 1,
    ModeLineLoop = 2,
    ModeLineStrip = 3,
    ModeTriangles = 4,
    ModeTriangleStrip = 5,
    ModeTriangleFan = 6,
};

using Points = const SDL_Point*;
using Rect = const SDL_Rect*;
// Passed by value: the painter lets its reference go before returning.
using Image = adt::SharedPtr<gui::SdlSurface>;

// A drawing target: the window's GL context, an off-screen surface, or a
// scheme renderer. Slot order is that of the drawing interface's table.
class Painter {
public:
    virtual ~Painter() = default;

    // The points, each moved by (dx, dy), as one primitive of the mode.
    virtual void drawVertices(int mode, Points points, int count, int dx, int dy) = 0;
    virtual void drawPoint(int x, int y) = 0;
    // Both end pixels included.
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void drawPolyline(Points points, int count) = 0;
    // Independent segments 0-1, 2-3, ...; count must be even.
    virtual void drawLines(Points points, int count) = 0;
    virtual void drawLineArray(const adt::Array<SDL_Point>& points) = 0;
    // A closed polyline.
    virtual void drawLoop(Points points, int count) = 0;
    // One-pixel outline on the rectangle's border pixels.
    virtual void drawRect(Rect rect) = 0;
    virtual void fillRect(Rect rect) = 0;
    // Vertical gradient from the current colour, darkening downwards.
    virtual void fillGradientRect(Rect rect) = 0;
    // Outline of exactly the area of fillGradientRect.
    virtual void drawGradientFrame(Rect rect) = 0;
    // Colour and alpha interpolated between the vertices; colours are
    // toolkit colour values, alphas 0-255.
    virtual void fillShadedTriangle(int x1, int y1, int colour1, int alpha1, int x2, int y2, int colour2,
                                    int alpha2, int x3, int y3, int colour3, int alpha3) = 0;
    virtual void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) = 0;
    // Corners in order around the edge.
    virtual void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    // Arc of the circle inscribed in the box, from start over sweep degrees
    // (counter-clockwise on screen); pie fills the sector instead.
    virtual void drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) = 0;
    // Source rectangle (sx, sy, w, h) in image pixels drawn at (x, y), w x h units.
    virtual void drawImagePart(Image image, int x, int y, int sx, int sy, int w, int h) = 0;
    virtual void drawImageScaled(Image image, int x, int y, int w, int h) = 0;
    virtual void drawImageRotated(Image image, int x, int y, int angle) = 0;
    // One image pixel per device pixel.
    virtual void drawImage(Image image, int x, int y) { drawImageRotated(static_cast<Image&&>(image), x, y, 0); }
    // (x, y) is the left end of the run's baseline; text is UTF-8.
    virtual void drawTextRotated(int angle, const char* text, int length, int x, int y) = 0;
    virtual void drawText(const char* text, int length, int x, int y) = 0;
    virtual void setClip(int x, int y, int w, int h) = 0;
    virtual void clearClip() = 0;

    // True only for the painter of the window's GL context.
    bool usesGl = false;
};

// The painter everything draws through. Whoever installs another painter
// puts the previous one back afterwards, in reverse order when nested.
inline Painter* activePainter = nullptr;

// Installs a painter for the life of a scope.
class ActivePainterScope {
public:
    explicit ActivePainterScope(Painter* painter) : _previous(activePainter) { activePainter = painter; }
    ActivePainterScope(const ActivePainterScope&) = delete;
    ActivePainterScope& operator=(const ActivePainterScope&) = delete;
    ~ActivePainterScope() { activePainter = _previous; }

private:
    Painter* _previous;
};

}  // namespace paint
