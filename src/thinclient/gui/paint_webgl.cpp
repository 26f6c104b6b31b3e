// The GL painter's slots over the toolkit's GLES2 layer.
#include "gui/paint_webgl.h"

#include <GLES2/gl2.h>

#include <memory>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Gl_Texture.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/fltk/gles2_render.h"

namespace paint {

namespace {

const int* ints(Points points) {
    static_assert(sizeof(SDL_Point) == 2 * sizeof(int));
    return reinterpret_cast<const int*>(points);
}

// A texture that lives for one draw.
std::unique_ptr<Gl_Texture> temporaryTexture(Image image) {
    if (!image || !image->surface()) return nullptr;
    auto texture = std::make_unique<Gl_Texture>();
    if (!texture->create_from_surface(static_cast<Image&&>(image))) return nullptr;
    return texture;
}

}  // namespace

WebGL& WebGL::instance() {
    static WebGL painter;
    return painter;
}

void WebGL::drawVertices(int mode, Points points, int count, int dx, int dy) {
    gles2_draw_vertices(mode, ints(points), count, dx, dy);
}

void WebGL::drawPoint(int x, int y) {
    gles2_draw_point(x, y);
}

void WebGL::drawLine(int x1, int y1, int x2, int y2) {
    // GL leaves a line's last pixel out: the end moves one unit further
    // along a horizontal or vertical line so that both ends are drawn.
    if (y1 == y2)
        x2 += x1 < x2 ? 1 : -1;
    else if (x1 == x2)
        y2 += y1 < y2 ? 1 : -1;
    const SDL_Point points[2] = {{x1, y1}, {x2, y2}};
    drawPolyline(points, 2);
}

void WebGL::drawPolyline(Points points, int count) {
    gles2_draw_polyline(ints(points), count);
}

void WebGL::drawLines(Points points, int count) {
    gles2_draw_line_pairs(ints(points), count);
}

void WebGL::drawLineArray(const adt::Array<SDL_Point>& points) {
    drawLines(points.data(), int(points.count()));
}

void WebGL::drawLoop(Points points, int count) {
    gles2_draw_loop(ints(points), count);
}

void WebGL::drawRect(Rect r) {
    const float s = float(Fl::pixel_scale);
    const float x0 = r->x * s + 0.5f, y0 = r->y * s + 0.5f;
    const float x1 = (r->x + r->w) * s - 0.5f, y1 = (r->y + r->h) * s - 0.5f;
    const float loop[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    gles2_draw_device(ModeLineLoop, loop, 4);
}

void WebGL::fillRect(Rect r) {
    const float s = float(Fl::pixel_scale);
    const float x0 = r->x * s, y0 = r->y * s, x1 = (r->x + r->w) * s, y1 = (r->y + r->h) * s;
    const float strip[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    gles2_draw_device(ModeTriangleStrip, strip, 4);
}

void WebGL::fillGradientRect(Rect r) {
    if (r->w <= 0 || r->h <= 0) return;
    const int s = Fl::pixel_scale;
    gles2_fill_gradient_rect(float(r->x * s - (s - 1)), float(r->y * s - (s - 1)), float((r->x + r->w) * s),
                             float((r->y + r->h) * s), float(r->h * s));
}

void WebGL::drawGradientFrame(Rect r) {
    const int s = Fl::pixel_scale;
    const float x0 = float(r->x * s - (s - 1)) + 0.5f, y0 = float(r->y * s - (s - 1)) + 0.5f;
    const float x1 = float((r->x + r->w) * s) - 0.5f, y1 = float((r->y + r->h) * s) - 0.5f;
    const float loop[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    gles2_draw_device(ModeLineLoop, loop, 4);
}

void WebGL::fillShadedTriangle(int x1, int y1, int colour1, int alpha1, int x2, int y2, int colour2, int alpha2,
                               int x3, int y3, int colour3, int alpha3) {
    gles2_draw_gradient_triangle(Fl_Color(colour1), alpha1, Fl_Color(colour2), alpha2, Fl_Color(colour3), alpha3,
                                 x1, y1, x2, y2, x3, y3);
}

void WebGL::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    const int points[6] = {x1, y1, x2, y2, x3, y3};
    gles2_draw_vertices(ModeTriangles, points, 3, 0, 0);
}

void WebGL::fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const float s = float(Fl::pixel_scale);
    const float strip[8] = {x1 * s, y1 * s, x2 * s, y2 * s, x4 * s, y4 * s, x3 * s, y3 * s};
    gles2_draw_device(ModeTriangleStrip, strip, 4);
}

void WebGL::drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) {
    gles2_draw_arc(x, y, w, h, pie, start, sweep);
}

void WebGL::drawImagePart(Image image, int x, int y, int sx, int sy, int w, int h) {
    const int s = Fl::pixel_scale;
    if (auto texture = temporaryTexture(static_cast<Image&&>(image)))
        texture->draw_part(x * s, y * s, w * s, h * s, sx, sy, w, h);
}

void WebGL::drawImageScaled(Image image, int x, int y, int w, int h) {
    const int s = Fl::pixel_scale;
    if (auto texture = temporaryTexture(static_cast<Image&&>(image))) texture->draw_scaled(x * s, y * s, w * s, h * s);
}

void WebGL::drawImageRotated(Image image, int x, int y, int angle) {
    const int s = Fl::pixel_scale;
    if (auto texture = temporaryTexture(static_cast<Image&&>(image))) texture->draw_rotated(x * s, y * s, angle);
}

void WebGL::drawTextRotated(int angle, const char* text, int length, int x, int y) {
    fl_draw_cached_text(angle, text, length, x, y);
}

void WebGL::drawText(const char* text, int length, int x, int y) {
    drawTextRotated(0, text, length, x, y);
}

void WebGL::setClip(int x, int y, int w, int h) {
    const int s = Fl::pixel_scale;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x * s, gles2_drawable_h - s * (y + h), w * s, h * s);
}

void WebGL::clearClip() {
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace paint
