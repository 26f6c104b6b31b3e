// The off-screen painter's surface, texture, capture and clip, and the
// shared path store its strokes and fills are built in.
#include "gui/offscreen_painter.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/Gl_Texture.h"
#include "gui/fltk/gl_context_generation.h"
#include "gui/fltk/gles2_render.h"
#include "gui/offscreen_path_store.h"

namespace paint {

agg::path_storage& offscreenPathStore() {
    // Refilled from empty by every stroke and fill, so drawing does not
    // allocate a path each time.
    static agg::path_storage store;
    return store;
}

OffScreen::OffScreen(int x, int y, int w, int h)
    : _originX(x), _originY(y), _width(w), _height(h), _pixelScale(Fl::pixel_scale) {
    if (w <= 0 || h <= 0) return;
    const int s = _pixelScale;
    SDL_Surface* surface =
        SDL_CreateRGBSurface(0, w * s, h * s, 32, kRedMask, kGreenMask, kBlueMask, kAlphaMask);
    if (!surface) return;
    _surface = gui::SdlSurface::wrap(surface);
    _painter.reset(new gui::Painter(static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch));
    // Paths far outside the surface cost no cells.
    _painter->rasterizer().clip_box(-2, -2, surface->w + 2, surface->h + 2);
}

OffScreen::~OffScreen() {
    _texture.reset();
    _painter.reset();
    _surface = nullptr;
}

void OffScreen::clear() {
    _texture.reset();
    if (hasSurface()) _painter->clear();
}

void OffScreen::uploadTexture() {
    textureVersion = surfaceVersion;
    textureEpoch = gl_context_generation;
    if (!hasSurface()) return;
    _texture.reset(new Gl_Texture);
    _texture->create_from_surface(_surface);
}

void OffScreen::drawTexture(int x, int y) {
    surfaceVersion = wantedVersion;
    setOrigin(x, y);
    // The place is on the window, at the window's scale now.
    const int s = Fl::pixel_scale;
    if (Gl_Texture* texture = _texture.get()) texture->draw_rotated(x * s, y * s, 0);
}

void OffScreen::beginCapture(OffScreenCapture& capture, int x, int y, int w, int h) {
    adt::UniquePtr<OffScreen>& holder = capture._holder;
    if (!holder || holder->_width != w || holder->_height != h || holder->_pixelScale != Fl::pixel_scale) {
        holder.reset();
        if (w > 0 && h > 0) holder.reset(new OffScreen(x, y, w, h));
    }
    if (!holder) return;
    holder->setOrigin(x, y);
    holder->clear();
    capture._previous = activePainter;
    capture._installed = true;
    activePainter = holder.get();
}

void OffScreen::endCapture(OffScreenCapture& capture) {
    if (capture._installed) {
        activePainter = capture._previous;
        capture._installed = false;
    }
    OffScreen* painter = capture._holder.get();
    if (painter && !painter->texture()) painter->uploadTexture();
}

OffScreenCapture::OffScreenCapture(adt::UniquePtr<OffScreen>& holder, int x, int y, int w, int h)
    : _holder(holder) {
    OffScreen::beginCapture(*this, x, y, w, h);
}

OffScreenCapture::OffScreenCapture(adt::UniquePtr<OffScreen>& holder, const Fl_Widget& widget)
    : OffScreenCapture(holder, widget.x(), widget.y(), widget.w(), widget.h()) {}

OffScreenCapture::~OffScreenCapture() {
    if (_installed) activePainter = _previous;
}

void OffScreen::setClip(int x, int y, int w, int h) {
    _clipOn = true;
    const int s = _pixelScale;
    _clipX1 = (x - _originX) * s;
    _clipY1 = (y - _originY) * s;
    _clipX2 = (x + w - _originX) * s;
    _clipY2 = (y + h - _originY) * s;
    _blitClip = {_clipX1, _clipY1, _clipX2 - _clipX1, _clipY2 - _clipY1};
    if (!hasSurface()) return;
    _painter->resetClip();
    // Both corners are inclusive: the box reaches one pixel past the
    // rectangle on the right and at the bottom.
    _painter->addClipBox(_clipX1, _clipY1, _clipX2, _clipY2);
}

void OffScreen::clearClip() {
    _clipOn = false;
    if (hasSurface()) _painter->resetClip();
}

OffScreen::DevicePoint OffScreen::edgePoint(int x, int y) const {
    return {double((x - _originX) * _pixelScale), double((y - _originY) * _pixelScale)};
}

OffScreen::DevicePoint OffScreen::centrePoint(int x, int y) const {
    const DevicePoint p = edgePoint(x, y);
    return {p.x + 0.5, p.y + 0.5};
}

void OffScreen::useCurrentColour() {
    _painter->setColor(gles2_current_color.r, gles2_current_color.g, gles2_current_color.b,
                       gles2_current_color.a);
}

void OffScreen::strokePath(bool bevelJoins) {
    agg::conv_stroke<agg::path_storage> stroke(offscreenPathStore());
    stroke.width(lineWidth);
    stroke.line_cap(agg::square_cap);
    stroke.line_join(bevelJoins ? agg::bevel_join : agg::miter_join);
    stroke.miter_limit(kMiterLimit);
    useCurrentColour();
    _painter->rasterizer().reset();
    _painter->rasterizer().add_path(stroke);
    _painter->render();
}

void OffScreen::fillPath() {
    useCurrentColour();
    _painter->rasterizer().reset();
    _painter->rasterizer().add_path(offscreenPathStore());
    _painter->render();
}

}  // namespace paint
