// The painter of the window's OpenGL ES 2 context.
#pragma once

#include "gui/paint/paint_painter.h"

namespace paint {

// Draws every slot with the toolkit's GLES2 routines, textures and text
// caches, in device pixels of the current pixel scale. Stateless: its clip
// is the GL scissor. One instance, installed by the GUI start.
class WebGL : public Painter {
public:
    WebGL() { usesGl = true; }

    void drawVertices(int mode, Points points, int count, int dx, int dy) override;
    void drawPoint(int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawPolyline(Points points, int count) override;
    void drawLines(Points points, int count) override;
    void drawLineArray(const adt::Array<SDL_Point>& points) override;
    void drawLoop(Points points, int count) override;
    void drawRect(Rect rect) override;
    void fillRect(Rect rect) override;
    void fillGradientRect(Rect rect) override;
    void drawGradientFrame(Rect rect) override;
    void fillShadedTriangle(int x1, int y1, int colour1, int alpha1, int x2, int y2, int colour2, int alpha2,
                            int x3, int y3, int colour3, int alpha3) override;
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) override;
    void drawImagePart(Image image, int x, int y, int sx, int sy, int w, int h) override;
    void drawImageScaled(Image image, int x, int y, int w, int h) override;
    void drawImageRotated(Image image, int x, int y, int angle) override;
    void drawTextRotated(int angle, const char* text, int length, int x, int y) override;
    void drawText(const char* text, int length, int x, int y) override;
    void setClip(int x, int y, int w, int h) override;
    void clearClip() override;

    // The program's one instance.
    static WebGL& instance();
};

}  // namespace paint
