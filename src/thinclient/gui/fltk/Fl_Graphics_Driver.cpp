// The shared geometry of the drivers: rectangles, lines, clip and matrix
// stacks. Each primitive becomes one call on the active painter.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>

#include "gui/fltk/Fl_Device.h"
#include "gui/fltk/fl_draw.h"
#include "gui/paint/paint_painter.h"

namespace {

// Warnings of stack misuse: standard error, one more newline, flushed.
void warn(const char* text) {
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

paint::Painter* painter() {
    return paint::activePainter;
}

void polyline(std::initializer_list<SDL_Point> points) {
    if (paint::Painter* p = painter()) p->drawPolyline(points.begin(), int(points.size()));
}

}  // namespace

Fl_Graphics_Driver::~Fl_Graphics_Driver() {
    std::free(p);
    for (Clip_Rect*& r : rstack) {
        delete r;
        r = nullptr;
    }
}

void Fl_Graphics_Driver::rect(int x, int y, int w, int h) {
    if (w < 1 || h < 1) return;
    const SDL_Rect r{x, y, w, h};
    if (paint::Painter* p = painter()) p->drawRect(&r);
}

void Fl_Graphics_Driver::rectf(int x, int y, int w, int h) {
    if (w < 1 || h < 1) return;
    const SDL_Rect r{x, y, w, h};
    if (paint::Painter* p = painter()) p->fillRect(&r);
}

void Fl_Graphics_Driver::rounded_rect(int x, int y, int w, int h, int r) {
    const int f = int(std::min<double>(r, std::min(w, h) / 2.0));
    const int g = 2 * f;
    arc(x, y, g, g, 90, 90);
    arc(x + w - g, y, g, g, 0, 90);
    arc(x + w - g, y + h - g, g, g, 0, -90);
    arc(x, y + h - g, g, g, 180, 90);
    line(x + f + 1, y, x + w - f + 1, y);
    line(x + w - 1, y + f, x + w - 1, y + h - f);
    line(x + f, y + h - 1, x + w - f, y + h - 1);
    line(x, y + f, x, y + h - f);
}

void Fl_Graphics_Driver::rounded_rectf(int x, int y, int w, int h, Fl_Color c, int percent) {
    color(c);
    const int e = percent * std::min(w, h) / 200;
    const int f = 2 * e;
    pie(x, y, f, f, 90, 90);
    pie(x + w - f, y, f, f, 0, 90);
    pie(x + w - f, y + h - f, f, f, 0, -90);
    pie(x, y + h - f, f, f, 180, 90);
    rectf(x + e, y, w - f, e);
    rectf(x + w - e, y + e, e, h - f);
    rectf(x + e, y + h - e, w - f, e);
    rectf(x, y + e, e, h - f);
    rectf(x + e, y + e, w - f, h - f);
}

void Fl_Graphics_Driver::shadow_rectf(int x, int y, int w, int h, int percent, int shade) {
    // shade 0 is black, 255 white.
    const int level = shade < 0 ? 0 : shade > 255 ? 255 : shade;
    color(fl_color_average(FL_WHITE, FL_BLACK, float(level) / 255.0f));
    if (percent > 0)
        rounded_rectf(x, y, w + 2, h + 3, color(), percent);
    else
        rectf(x, y, w + 2, h + 3);
}

void Fl_Graphics_Driver::frame_rectf(int x, int y, int w, int h, int percent) {
    const Fl_Color fill = fl_color_average(FL_BACKGROUND_COLOR, FL_DARK3, 0.5f);
    color(fill);
    if (percent > 0)
        rounded_rectf(x, y, w, h, fill, percent);
    else
        rectf(x, y, w, h);
    // The frame's light and dark edge colours, left current for the caller.
    color(fl_color_average(fill, FL_WHITE, 0.5f));
    color(fl_color_average(fill, FL_BLACK, 0.5f));
}

void Fl_Graphics_Driver::xyline(int x, int y, int x1, int y2, int x3) {
    polyline({{x, y}, {x1, y}, {x1, y2}, {x3, y2}});
}

void Fl_Graphics_Driver::xyline(int x, int y, int x1, int y2) {
    polyline({{x, y}, {x1, y}, {x1, y2}});
}

void Fl_Graphics_Driver::xyline(int x, int y, int x1) {
    if (paint::Painter* p = painter()) p->drawLine(x, y, x1, y);
}

void Fl_Graphics_Driver::yxline(int x, int y, int y1, int x2, int y3) {
    polyline({{x, y}, {x, y1}, {x2, y1}, {x2, y3}});
}

void Fl_Graphics_Driver::yxline(int x, int y, int y1, int x2) {
    polyline({{x, y}, {x, y1}, {x2, y1}});
}

void Fl_Graphics_Driver::yxline(int x, int y, int y1) {
    if (paint::Painter* p = painter()) p->drawLine(x, y, x, y1);
}

void Fl_Graphics_Driver::line(int x, int y, int x1, int y1, int x2, int y2) {
    polyline({{x, y}, {x1, y1}, {x2, y2}});
}

void Fl_Graphics_Driver::line(int x, int y, int x1, int y1) {
    if (paint::Painter* p = painter()) p->drawLine(x, y, x1, y1);
}

void Fl_Graphics_Driver::point(int x, int y) {
    if (paint::Painter* p = painter()) p->drawPoint(x, y);
}

void Fl_Graphics_Driver::loop(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    const SDL_Point pts[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    if (paint::Painter* p = painter()) p->drawLoop(pts, 4);
}

void Fl_Graphics_Driver::loop(int x0, int y0, int x1, int y1, int x2, int y2) {
    const SDL_Point pts[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    if (paint::Painter* p = painter()) p->drawLoop(pts, 3);
}

void Fl_Graphics_Driver::polygon(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    const SDL_Point pts[6] = {{x0, y0}, {x1, y1}, {x2, y2}, {x0, y0}, {x2, y2}, {x3, y3}};
    if (paint::Painter* p = painter()) p->drawVertices(paint::ModeTriangles, pts, 6, 0, 0);
}

void Fl_Graphics_Driver::polygon(int x0, int y0, int x1, int y1, int x2, int y2) {
    const SDL_Point pts[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    if (paint::Painter* p = painter()) {
        p->drawVertices(paint::ModeTriangleStrip, pts, 3, 0, 0);
        p->drawVertices(paint::ModeLineLoop, pts, 3, 0, 0);
    }
}

void Fl_Graphics_Driver::arc(int x, int y, int w, int h, double a1, double a2) {
    if (w <= 0 || h <= 0) return;
    if (paint::Painter* p = painter()) p->drawArc(x, y, w, h, a1, a2, false);
}

void Fl_Graphics_Driver::pie(int x, int y, int w, int h, double a1, double a2) {
    if (w <= 0 || h <= 0) return;
    if (paint::Painter* p = painter()) p->drawArc(x, y, w, h, a1, a2, true);
}

double Fl_Graphics_Driver::width(unsigned int c) {
    const char s[2] = {char(c), 0};
    return width(s, 1);
}

void Fl_Graphics_Driver::text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h) {
    dx = 0;
    dy = descent();
    w = int(width(t, n));
    h = -height();
}

// Clip stack ------------------------------------------------------------

void Fl_Graphics_Driver::push_clip(int x, int y, int w, int h) {
    Clip_Rect* r = nullptr;
    if ((w >= 1 || h >= 1) && w >= 0 && h >= 0) {
        r = new Clip_Rect{x, y, w, h};
        if (const Clip_Rect* top = rstack[rstackptr]) {
            const int X = std::max(x, top->x), Y = std::max(y, top->y);
            const int R = std::min(x + w, top->x + top->w), B = std::min(y + h, top->y + top->h);
            // An empty cut stays as a zero-size rectangle: it clips everything.
            *r = {X, Y, std::max(R - X, 0), std::max(B - Y, 0)};
        }
    }
    if (rstackptr >= kClipStackSize - 1) {
        delete r;
        warn("fl_push_clip: clip stack overflow!\n");
    } else {
        rstack[++rstackptr] = r;
    }
    restore_clip();
}

void Fl_Graphics_Driver::push_no_clip() {
    if (rstackptr >= kClipStackSize - 1)
        warn("fl_push_no_clip: clip stack overflow!\n");
    else
        rstack[++rstackptr] = nullptr;
    restore_clip();
}

void Fl_Graphics_Driver::pop_clip() {
    if (rstackptr > 0) {
        delete rstack[rstackptr];
        rstack[rstackptr--] = nullptr;
    } else {
        warn("fl_pop_clip: clip stack underflow!\n");
    }
    restore_clip();
}

void Fl_Graphics_Driver::clear_top_clip() {
    delete rstack[rstackptr];
    rstack[rstackptr] = nullptr;
    restore_clip();
}

void Fl_Graphics_Driver::restore_clip() {
    ++fl_clip_state_number;
    paint::Painter* p = painter();
    if (!p) return;
    if (const Clip_Rect* r = rstack[rstackptr])
        p->setClip(r->x, r->y, r->w, r->h);
    else
        p->clearClip();
}

int Fl_Graphics_Driver::not_clipped(int x, int y, int w, int h) {
    if (x + w <= 0 || y + h <= 0) return 0;
    const Clip_Rect* r = rstack[rstackptr];
    if (!r) return 1;
    // Touching edges count as visible.
    return x + w >= r->x && y + h >= r->y && r->x + r->w >= x && r->y + r->h >= y;
}

int Fl_Graphics_Driver::clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H) {
    X = x;
    Y = y;
    W = w;
    H = h;
    const Clip_Rect* r = rstack[rstackptr];
    if (!r) return 0;
    X = std::max(x, r->x);
    W = std::min(x + w, r->x + r->w) - X;
    Y = std::max(y, r->y);
    H = std::min(y + h, r->y + r->h) - Y;
    return (W <= 0 || H <= 0) ? 2 : 0;
}

// Matrix stack ----------------------------------------------------------

void Fl_Graphics_Driver::push_matrix() {
    if (sptr == kMatrixStackSize)
        warn("fl_push_matrix(): matrix stack overflow.");
    else
        stack[sptr++] = m;
}

void Fl_Graphics_Driver::pop_matrix() {
    if (sptr == 0)
        warn("fl_pop_matrix(): matrix stack underflow.");
    else
        m = stack[--sptr];
}

void Fl_Graphics_Driver::mult_matrix(double a, double b, double c, double d, double x, double y) {
    const matrix o = {a * m.a + b * m.c,       a * m.b + b * m.d,       c * m.a + d * m.c,
                      c * m.b + d * m.d,       x * m.a + y * m.c + m.x, x * m.b + y * m.d + m.y};
    m = o;
}
