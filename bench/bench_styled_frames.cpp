// 10,000 styled frames (fill, edge, four rounded corners) drawn by the
// frame painter on the off-screen painter, beside cairo filling and
// stroking the same rounded rectangles on an image surface, per radius.
#include <cairo.h>

#include <cmath>
#include <vector>

#include "bench_util.h"
#include "gui/offscreen_painter.h"
#include "gui/style_frame.h"

namespace {

const int kFrames = 10000;
const int kSurfaceW = 1024;
const int kSurfaceH = 768;
const uint32_t kFill = 0xE1E8FF00;
const uint32_t kEdge = 0x42A5F500;

// Places and sizes of the frames of one radius: big enough that the radius
// is not cut, spread over the surface.
std::vector<SDL_Rect> framesFor(int radius) {
    std::vector<SDL_Rect> rects;
    const int w = 2 * radius + 40, h = 2 * radius + 24;
    uint32_t seed = 4242;
    for (int i = 0; i < kFrames; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % uint32_t(std::max(1, kSurfaceW - w)));
        seed = seed * 1103515245u + 12345u;
        const int y = int((seed >> 8) % uint32_t(std::max(1, kSurfaceH - h)));
        rects.push_back({x, y, w, h});
    }
    return rects;
}

void BM_Frames_ours(benchmark::State& state) {
    const int radius = int(state.range(0));
    const std::vector<SDL_Rect> rects = framesFor(radius);
    paint::OffScreen painter(0, 0, kSurfaceW, kSurfaceH);
    paint::ActivePainterScope scope(&painter);
    for (auto _ : state) {
        for (const SDL_Rect& r : rects) gui::drawStyledFrame(r, {false, radius, radius}, kFill, kEdge);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void cairoColour(cairo_t* cr, uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 24) & 255) / 255.0, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0);
}

void BM_Frames_peer(benchmark::State& state) {
    const int radius = int(state.range(0));
    const std::vector<SDL_Rect> rects = framesFor(radius);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSurfaceW, kSurfaceH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.0);
    for (auto _ : state) {
        for (const SDL_Rect& r : rects) {
            const double x = r.x + 0.5, y = r.y + 0.5, w = r.w, h = r.h, rr = radius;
            cairo_new_path(cr);
            if (radius == 0) {
                cairo_rectangle(cr, x, y, w, h);
            } else {
                cairo_arc(cr, x + w - rr, y + rr, rr, -M_PI / 2, 0);
                cairo_arc(cr, x + w - rr, y + h - rr, rr, 0, M_PI / 2);
                cairo_arc(cr, x + rr, y + h - rr, rr, M_PI / 2, M_PI);
                cairo_arc(cr, x + rr, y + rr, rr, M_PI, 3 * M_PI / 2);
                cairo_close_path(cr);
            }
            cairoColour(cr, kFill);
            cairo_fill_preserve(cr);
            cairoColour(cr, kEdge);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

}  // namespace

BENCHMARK(BM_Frames_ours)
    ->Name("styled_frames/ours")
    ->Arg(0)
    ->Arg(6)
    ->Arg(64)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames_peer)
    ->Name("styled_frames/peer")
    ->Arg(0)
    ->Arg(6)
    ->Arg(64)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
