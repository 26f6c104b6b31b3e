// The image view's surface operations on a 4000 x 3000 picture beside
// cairo: scaling to 0.5 and 2.0 with bilinear filtering (cairo paints the
// picture scaled with CAIRO_FILTER_BILINEAR), and PNG encoding (cairo's
// cairo_surface_write_to_png_stream).
#include <SDL2/SDL.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "gui/image_view_surface.h"

namespace {

constexpr int kPictureW = 4000;
constexpr int kPictureH = 3000;

// A photograph-like picture: smooth gradients with a little noise, opaque.
// Our surface and cairo's share the pixels (ARGB32 of opaque pixels is
// the same bytes as SDL's ARGB8888).
struct BenchPicture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kPictureW) * kPictureH);
    gui::surface::SurfacePtr ours;
    cairo_surface_t* peer = nullptr;

    BenchPicture() {
        uint32_t noise = 12345;
        for (int y = 0; y < kPictureH; ++y)
            for (int x = 0; x < kPictureW; ++x) {
                noise = noise * 1103515245u + 12345u;
                const uint32_t n = (noise >> 16) & 7;
                const uint32_t r = (x * 255 / kPictureW + n) & 255, g = (y * 255 / kPictureH + n) & 255;
                const uint32_t b = ((x + y) / 31 + n) & 255;
                pixels[size_t(y) * kPictureW + x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        ours = gui::SdlSurface::wrap(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kPictureW, kPictureH, 32,
                                                                        kPictureW * 4, SDL_PIXELFORMAT_ARGB8888));
        peer = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, kPictureW, kPictureH, kPictureW * 4);
    }
    ~BenchPicture() { cairo_surface_destroy(peer); }
    static BenchPicture& get() {
        static BenchPicture picture;
        return picture;
    }
};

void ScaleOurs(benchmark::State& state, double factor) {
    BenchPicture& p = BenchPicture::get();
    for (auto _ : state) {
        gui::surface::SurfacePtr scaled = gui::surface::scaleSurface(p.ours, {factor, factor});
        benchmark::DoNotOptimize(scaled.get());
    }
}

void ScalePeer(benchmark::State& state, double factor) {
    BenchPicture& p = BenchPicture::get();
    const int w = int(kPictureW * factor), h = int(kPictureH * factor);
    for (auto _ : state) {
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(out);
        cairo_scale(cr, factor, factor);
        cairo_set_source_surface(cr, p.peer, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(out));
        cairo_surface_destroy(out);
    }
}

void EncodeOurs(benchmark::State& state) {
    BenchPicture& p = BenchPicture::get();
    for (auto _ : state) {
        adt::MemoryBuffer png = gui::surface::encodePng(p.ours);
        benchmark::DoNotOptimize(png.Data());
    }
}

cairo_status_t appendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void EncodePeer(benchmark::State& state) {
    BenchPicture& p = BenchPicture::get();
    for (auto _ : state) {
        std::vector<unsigned char> png;
        png.reserve(size_t(kPictureW) * kPictureH * 4 + 54);
        cairo_surface_write_to_png_stream(p.peer, appendPngBytes, &png);
        benchmark::DoNotOptimize(png.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(ScaleOurs, half, 0.5)->Name("ScaleSurface4000x3000_0.5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScalePeer, half, 0.5)->Name("ScaleSurface4000x3000_0.5/peer")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaleOurs, double, 2.0)->Name("ScaleSurface4000x3000_2.0/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScalePeer, double, 2.0)->Name("ScaleSurface4000x3000_2.0/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeOurs)->Name("EncodePng4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(EncodePeer)->Name("EncodePng4000x3000/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
