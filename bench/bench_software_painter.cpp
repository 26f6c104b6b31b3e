// The software painter on a 1920 x 1080 buffer: 1,000 anti-aliased
// translucent triangles, and 200 translucent bar blends, beside Cairo
// drawing the same into an image surface of the same size.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "bench_util.h"
#include "gui/gui_painter.h"

namespace {

const int kWidth = 1920;
const int kHeight = 1080;
const int kTriangles = 1000;
const int kBars = 200;

struct Triangle {
    double x[3], y[3];
    uint8_t r, g, b, a;
};
struct Bar {
    int x1, y1, x2, y2;  // inclusive
    uint8_t r, g, b, a;
};

struct Scene {
    std::vector<Triangle> triangles;
    std::vector<Bar> bars;

    Scene() {
        uint32_t seed = 4242;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int i = 0; i < kTriangles; ++i) {
            Triangle t;
            t.x[0] = next(kWidth * 16) / 16.0;
            t.y[0] = next(kHeight * 16) / 16.0;
            for (int k = 1; k < 3; ++k) {
                t.x[k] = t.x[0] + (next(2400) - 1200) / 16.0;
                t.y[k] = t.y[0] + (next(2400) - 1200) / 16.0;
            }
            t.r = uint8_t(next(256));
            t.g = uint8_t(next(256));
            t.b = uint8_t(next(256));
            t.a = uint8_t(96 + next(160));
            triangles.push_back(t);
        }
        for (int i = 0; i < kBars; ++i) {
            Bar b;
            b.x1 = next(kWidth - 400);
            b.y1 = next(kHeight - 300);
            b.x2 = b.x1 + 40 + next(360);
            b.y2 = b.y1 + 30 + next(270);
            b.r = uint8_t(next(256));
            b.g = uint8_t(next(256));
            b.b = uint8_t(next(256));
            b.a = uint8_t(64 + next(160));
            bars.push_back(b);
        }
    }
};

const Scene& scene() {
    static const Scene s;
    return s;
}

// Opaque white pixels, as the off-screen painter's surfaces start out.
std::vector<uint8_t> whitePixels() {
    return std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0xFF);
}

void TrianglesOurs(benchmark::State& state) {
    std::vector<uint8_t> pixels = whitePixels();
    gui::Painter painter(pixels.data(), kWidth, kHeight, kWidth * 4);
    for (auto _ : state) {
        for (const Triangle& t : scene().triangles) {
            painter.setColor(t.r, t.g, t.b, t.a);
            auto& ras = painter.rasterizer();
            ras.move_to_d(t.x[0], t.y[0]);
            ras.line_to_d(t.x[1], t.y[1]);
            ras.line_to_d(t.x[2], t.y[2]);
            ras.close_polygon();
            painter.render();
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTriangles);
}

void TrianglesPeer(benchmark::State& state) {
    std::vector<uint8_t> pixels = whitePixels();
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        for (const Triangle& t : scene().triangles) {
            cairo_set_source_rgba(cr, t.r / 255.0, t.g / 255.0, t.b / 255.0, t.a / 255.0);
            cairo_move_to(cr, t.x[0], t.y[0]);
            cairo_line_to(cr, t.x[1], t.y[1]);
            cairo_line_to(cr, t.x[2], t.y[2]);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(pixels.data());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTriangles);
}

void BarsOurs(benchmark::State& state) {
    std::vector<uint8_t> pixels = whitePixels();
    gui::Painter painter(pixels.data(), kWidth, kHeight, kWidth * 4);
    for (auto _ : state) {
        for (const Bar& b : scene().bars)
            painter.blendBar(b.x1, b.y1, b.x2, b.y2, agg::rgba8(b.r, b.g, b.b, b.a), 255);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBars);
}

void BarsPeer(benchmark::State& state) {
    std::vector<uint8_t> pixels = whitePixels();
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        for (const Bar& b : scene().bars) {
            cairo_set_source_rgba(cr, b.r / 255.0, b.g / 255.0, b.b / 255.0, b.a / 255.0);
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(pixels.data());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBars);
}

}  // namespace

BENCHMARK(TrianglesOurs)->Name("Triangles1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TrianglesPeer)->Name("Triangles1000/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BarsOurs)->Name("Bars200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BarsPeer)->Name("Bars200/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
