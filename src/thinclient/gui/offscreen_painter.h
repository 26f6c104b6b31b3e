// The off-screen painter: the drawing interface on a 32-bit SDL surface in
// memory. Lines, polygons and arcs go through the software painter,
// anti-aliased; images and text runs are SDL blits. Widgets that are costly
// to draw render into one while it is the active painter, upload the result
// as a GL texture and draw that texture in every frame until their content
// changes. UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include "adt/adt_ptr.h"
#include "gui/gui_painter.h"
#include "gui/paint/paint_painter.h"

class Fl_Widget;
class Gl_Texture;

namespace paint {

class OffScreenCapture;

// Draws into w*s x h*s pixels (s: the pixel scale when it was made), with
// the logical point (originX, originY) at pixel (0, 0). Pixels are B, G, R,
// A in memory, straight alpha. A painter made with no area ignores every
// call.
//
// The versions are the owner's protocol: it sets wantedVersion when its
// content changes and renders again when textureVersion differs from it,
// when textureEpoch differs from gl_context_generation (the textures were
// lost) or when the pixel scale changed; after rendering, surfaceVersion
// takes wantedVersion (drawTexture does that too).
class OffScreen : public Painter {
public:
    // Surface masks: R 0x00FF0000, G 0x0000FF00, B 0x000000FF, A 0xFF000000.
    static constexpr uint32_t kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF,
                              kAlphaMask = 0xFF000000;
    // Of strokes: square caps, miter joins up to this ratio.
    static constexpr double kMiterLimit = 10.0;

    OffScreen(int x, int y, int w, int h);
    ~OffScreen() override;
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;

    // Drops the texture; every pixel becomes transparent white.
    void clear();
    // The surface into a new GL texture; the versions and epoch follow.
    void uploadTexture();
    // The texture at (x, y), one texture pixel per device pixel; the
    // origin moves there.
    void drawTexture(int x, int y);

    // Makes (or keeps, when size and pixel scale match) the holder's
    // painter, clears it and installs it as the active painter. Nothing is
    // installed for an empty area.
    static void beginCapture(OffScreenCapture& capture, int x, int y, int w, int h);
    // Puts the previous painter back and uploads the texture when there is
    // none.
    static void endCapture(OffScreenCapture& capture);

    // The drawing interface.
    void drawVertices(int mode, Points points, int count, int dx, int dy) override;
    // Writes the colour and alpha into one device pixel; no blending.
    void drawPoint(int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawPolyline(Points points, int count) override;
    void drawLines(Points points, int count) override;
    void drawLineArray(const adt::Array<SDL_Point>& points) override;
    void drawLoop(Points points, int count) override;
    void drawRect(Rect rect) override;
    // Opaque fills replace pixels, alpha included; others blend.
    void fillRect(Rect rect) override;
    // One row and column more than the GL painter's gradient; the toolkit
    // colour is left at the last row's.
    void fillGradientRect(Rect rect) override;
    void drawGradientFrame(Rect rect) override {}
    void fillShadedTriangle(int, int, int, int, int, int, int, int, int, int, int, int) override {}
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) override;
    // Image blits ignore the clip.
    void drawImagePart(Image image, int x, int y, int sx, int sy, int w, int h) override;
    // Only the width is compared with the image's: equal widths draw it
    // at its own size.
    void drawImageScaled(Image image, int x, int y, int w, int h) override;
    // Quarter turns clockwise (-90 is 270); other angles draw unturned.
    void drawImageRotated(Image image, int x, int y, int angle) override;
    void drawImage(Image image, int x, int y) override;
    // Text runs are clipped.
    void drawTextRotated(int angle, const char* text, int length, int x, int y) override;
    void drawText(const char* text, int length, int x, int y) override;
    void setClip(int x, int y, int w, int h) override;
    void clearClip() override;

    // Helpers of the cached marks and some widgets, in the current colour.

    // The triangle filled, then outlined with bevel joins.
    void fillAndOutlineTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    // An arc of the circle of radius r whose bounding square starts at
    // (x, y), from start over sweep degrees counter-clockwise, as 2r
    // vertices; a pie is filled through the centre and gets its radii.
    void drawCircleArc(int x, int y, int r, bool pie, double start, double sweep);
    // The same arc in the square (0, 0, 2r, 2r); filled, the region between
    // the arc and the square's corner nearest its middle: the outside of a
    // rounded corner.
    void drawCornerArc(int r, bool filled, double start, double sweep);
    // An arc in the box as drawArc builds it, with radius (h*s - 0.5)/2;
    // filled, closed along its chord.
    void drawArcInBox(int x, int y, int w, int h, bool filled, double start, double sweep);

    bool hasSurface() const { return _surface.get() != nullptr; }
    int originX() const { return _originX; }
    int originY() const { return _originY; }
    void setOrigin(int x, int y) {
        _originX = x;
        _originY = y;
    }
    int width() const { return _width; }
    int height() const { return _height; }
    int pixelScale() const { return _pixelScale; }
    bool clipOn() const { return _clipOn; }
    const adt::SharedPtr<gui::SdlSurface>& surface() const { return _surface; }
    Gl_Texture* texture() const { return _texture.get(); }

    // Stroke width of lines, outlines and arcs in device pixels.
    double lineWidth = 1.0;
    // drawText renders straight into the surface instead of blitting the
    // cached run.
    bool directText = false;
    int textureVersion = 0;
    int surfaceVersion = 0;
    int wantedVersion = -1;
    int textureEpoch = 0;

private:
    struct DevicePoint {
        double x, y;
    };
    // Logical to device pixels: edges, and the centres lines run through.
    DevicePoint edgePoint(int x, int y) const;
    DevicePoint centrePoint(int x, int y) const;
    void useCurrentColour();
    // An inclusive box of device pixels.
    struct PixelBox {
        int x1, y1, x2, y2;
    };
    enum class Hairline { Box, Nothing, Slanted };
    // What a one-pixel stroke between the centres of two logical pixels
    // covers: along a row or a column, the whole pixels from one end to the
    // other (the square caps fill the outer halves of the end pixels); one
    // point draws nothing.
    Hairline hairlineBox(int x1, int y1, int x2, int y2, PixelBox& box) const;
    // The box of device pixels, kept within a pixel or two of the surface.
    PixelBox devicePixelBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
    // Each pixel of the boxes blended once at full coverage in the current
    // colour, through the clip, as the rasterizer would; the boxes do not
    // overlap unless the colour is opaque.
    void fillPixelBoxes(const PixelBox* boxes, int count);
    // Line pairs of a one-pixel width along rows and columns drawn as boxes
    // of pixels; false, with nothing drawn, for any other.
    bool drawHairlines(Points points, int count, int dx, int dy);
    // The shared path store, stroked or filled in the current colour.
    void strokePath(bool bevelJoins = false);
    void fillPath();
    // Builds the circle-arc polyline into the path store; the logical
    // points of its two ends.
    void circleArcPath(double cx, double cy, double radius, double start, double sweep, int vertices);
    void bezierArcPath(double cx, double cy, double radius, double start, double sweep);
    // The image (or its source rectangle) at device (x, y), w x h device
    // pixels when scaled.
    void blit(SDL_Surface* image, const SDL_Rect* source, int x, int y, int w, int h, bool scaled);

    int _originX;
    int _originY;
    int _width;
    int _height;
    int _pixelScale;
    bool _clipOn = false;
    SDL_Rect _blitClip{};
    int _clipX1 = 0, _clipY1 = 0, _clipX2 = 0, _clipY2 = 0;
    adt::SharedPtr<gui::SdlSurface> _surface;
    adt::UniquePtr<Gl_Texture> _texture;
    adt::UniquePtr<gui::Painter> _painter;
};

// One capture of a widget's drawing into its off-screen painter: the
// holder the widget owns and the painter that was active before. Ending
// the scope without endCapture (an exception while drawing) puts the
// previous painter back without uploading.
class OffScreenCapture {
public:
    OffScreenCapture(adt::UniquePtr<OffScreen>& holder, int x, int y, int w, int h);
    // The widget's own area.
    OffScreenCapture(adt::UniquePtr<OffScreen>& holder, const Fl_Widget& widget);
    OffScreenCapture(const OffScreenCapture&) = delete;
    OffScreenCapture& operator=(const OffScreenCapture&) = delete;
    ~OffScreenCapture();

    void end() { OffScreen::endCapture(*this); }
    adt::UniquePtr<OffScreen>& holder() const { return _holder; }
    // A painter was installed and is still active.
    bool installed() const { return _installed; }

private:
    friend class OffScreen;
    adt::UniquePtr<OffScreen>& _holder;
    Painter* _previous = nullptr;
    bool _installed = false;
};

}  // namespace paint
