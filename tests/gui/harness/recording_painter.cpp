#include "harness/recording_painter.h"

#include <cstdio>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"

namespace guitest {

std::string PainterCall::describe() const {
    std::string s = slot + "(";
    char buf[64];
    for (size_t i = 0; i < ints.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%d", i ? "," : "", ints[i]);
        s += buf;
    }
    if (!reals.empty()) s += ";";
    for (size_t i = 0; i < reals.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%g", i ? "," : "", reals[i]);
        s += buf;
    }
    if (!text.empty()) s += ";\"" + text + "\"";
    std::snprintf(buf, sizeof buf, ") #%02x%02x%02x/%02x", r, g, b, a);
    s += buf;
    if (clipped) {
        std::snprintf(buf, sizeof buf, " clip=%d,%d,%d,%d", clip.x, clip.y, clip.w, clip.h);
        s += buf;
    }
    return s;
}

PainterCall& RecordingPainter::record(const char* slot, std::vector<int> ints, std::vector<double> reals,
                                      std::string text) {
    PainterCall call;
    call.slot = slot;
    call.ints = std::move(ints);
    call.reals = std::move(reals);
    call.text = std::move(text);
    call.r = gles2_current_color.r;
    call.g = gles2_current_color.g;
    call.b = gles2_current_color.b;
    call.a = gles2_current_color.a;
    call.font = fl_current_font();
    call.clipped = _clipped;
    call.clip = _clip;
    calls.push_back(std::move(call));
    return calls.back();
}

std::vector<int> RecordingPainter::points(paint::Points pts, int count) {
    std::vector<int> v;
    for (int i = 0; pts && i < count; ++i) {
        v.push_back(pts[i].x);
        v.push_back(pts[i].y);
    }
    return v;
}

std::string RecordingPainter::log() const {
    std::string s;
    for (const PainterCall& c : calls) s += c.describe() + "\n";
    return s;
}

std::vector<PainterCall> RecordingPainter::of(const std::string& slot) const {
    std::vector<PainterCall> v;
    for (const PainterCall& c : calls)
        if (c.slot == slot) v.push_back(c);
    return v;
}

void RecordingPainter::drawVertices(int mode, paint::Points pts, int count, int dx, int dy) {
    std::vector<int> v{mode, count, dx, dy};
    for (int x : points(pts, count)) v.push_back(x);
    record("drawVertices", v);
}
void RecordingPainter::drawPoint(int x, int y) { record("drawPoint", {x, y}); }
void RecordingPainter::drawLine(int x1, int y1, int x2, int y2) { record("drawLine", {x1, y1, x2, y2}); }
void RecordingPainter::drawPolyline(paint::Points pts, int count) { record("drawPolyline", points(pts, count)); }
void RecordingPainter::drawLines(paint::Points pts, int count) { record("drawLines", points(pts, count)); }
void RecordingPainter::drawLineArray(const adt::Array<SDL_Point>& pts) {
    record("drawLineArray", points(pts.data(), int(pts.count())));
}
void RecordingPainter::drawLoop(paint::Points pts, int count) { record("drawLoop", points(pts, count)); }
void RecordingPainter::drawRect(paint::Rect r) { record("drawRect", {r->x, r->y, r->w, r->h}); }
void RecordingPainter::fillRect(paint::Rect r) { record("fillRect", {r->x, r->y, r->w, r->h}); }
void RecordingPainter::fillGradientRect(paint::Rect r) { record("fillGradientRect", {r->x, r->y, r->w, r->h}); }
void RecordingPainter::drawGradientFrame(paint::Rect r) { record("drawGradientFrame", {r->x, r->y, r->w, r->h}); }
void RecordingPainter::fillShadedTriangle(int x1, int y1, int c1, int a1, int x2, int y2, int c2, int a2, int x3,
                                          int y3, int c3, int a3) {
    record("fillShadedTriangle", {x1, y1, c1, a1, x2, y2, c2, a2, x3, y3, c3, a3});
}
void RecordingPainter::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    record("fillTriangle", {x1, y1, x2, y2, x3, y3});
}
void RecordingPainter::fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    record("fillQuad", {x1, y1, x2, y2, x3, y3, x4, y4});
}
void RecordingPainter::drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) {
    record(pie ? "drawPie" : "drawArc", {x, y, w, h}, {start, sweep});
}
void RecordingPainter::drawImagePart(paint::Image image, int x, int y, int sx, int sy, int w, int h) {
    record("drawImagePart", {x, y, sx, sy, w, h});
}
void RecordingPainter::drawImageScaled(paint::Image image, int x, int y, int w, int h) {
    record("drawImageScaled", {x, y, w, h});
}
void RecordingPainter::drawImageRotated(paint::Image image, int x, int y, int angle) {
    record("drawImageRotated", {x, y, angle});
}
void RecordingPainter::drawTextRotated(int angle, const char* text, int length, int x, int y) {
    record("drawTextRotated", {angle, x, y}, {}, std::string(text, size_t(length > 0 ? length : 0)));
}
void RecordingPainter::drawText(const char* text, int length, int x, int y) {
    record("drawText", {x, y}, {}, std::string(text, size_t(length > 0 ? length : 0)));
}
void RecordingPainter::setClip(int x, int y, int w, int h) {
    _clipped = true;
    _clip = {x, y, w, h};
    record("setClip", {x, y, w, h});
}
void RecordingPainter::clearClip() {
    _clipped = false;
    record("clearClip", {});
}

}  // namespace guitest
