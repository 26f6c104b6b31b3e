// The image widget's scaled copy: a 4000 x 3000 picture scaled to a
// quarter onto its background with the bicubic sampler, beside ImageMagick
// resizing the same pixels with its cubic filter on one thread.
#include <SDL2/SDL.h>
#include <wand/MagickWand.h>

#include <cstdint>
#include <vector>

#include "bench_util.h"
#include "gui/gui_image_transform.h"

namespace {

constexpr int kSourceW = 4000;
constexpr int kSourceH = 3000;
constexpr double kScale = 0.25;

// A photograph-like picture in B, G, R bytes: gradients with a little noise.
struct ScaleBenchPicture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kSourceW) * kSourceH * 3);
    SDL_Surface* source = nullptr;
    MagickWand* peer = nullptr;

    ScaleBenchPicture() {
        uint32_t noise = 12345;
        for (int y = 0; y < kSourceH; ++y)
            for (int x = 0; x < kSourceW; ++x) {
                noise = noise * 1103515245u + 12345u;
                const uint32_t n = (noise >> 16) & 7;
                uint8_t* p = &bytes[(size_t(y) * kSourceW + x) * 3];
                p[0] = uint8_t(((x + y) / 31 + n) & 255);
                p[1] = uint8_t((y * 255 / kSourceH + n) & 255);
                p[2] = uint8_t((x * 255 / kSourceW + n) & 255);
            }
        source = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), kSourceW, kSourceH, 24, kSourceW * 3,
                                                    SDL_PIXELFORMAT_BGR24);
        MagickWandGenesis();
        // One thread, as our sampler runs on one.
        MagickSetResourceLimit(ThreadResource, 1);
        peer = NewMagickWand();
        MagickConstituteImage(peer, kSourceW, kSourceH, "BGR", CharPixel, bytes.data());
    }
    ~ScaleBenchPicture() {
        SDL_FreeSurface(source);
        DestroyMagickWand(peer);
        MagickWandTerminus();
    }
    static ScaleBenchPicture& get() {
        static ScaleBenchPicture picture;
        return picture;
    }
};

void ScaleOnBackgroundOurs(benchmark::State& state) {
    ScaleBenchPicture& p = ScaleBenchPicture::get();
    const int w = int(kSourceW * kScale), h = int(kSourceH * kScale);
    for (auto _ : state) {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
        gui::scaleImageOnBackground(p.source, out, kScale, 255, 255, 255);
        benchmark::DoNotOptimize(out->pixels);
        SDL_FreeSurface(out);
    }
}

void ScaleOnBackgroundPeer(benchmark::State& state) {
    ScaleBenchPicture& p = ScaleBenchPicture::get();
    const size_t w = size_t(kSourceW * kScale), h = size_t(kSourceH * kScale);
    for (auto _ : state) {
        MagickWand* copy = CloneMagickWand(p.peer);
        MagickResizeImage(copy, w, h, CubicFilter, 1.0);
        benchmark::DoNotOptimize(copy);
        DestroyMagickWand(copy);
    }
}

}  // namespace

BENCHMARK(ScaleOnBackgroundOurs)->Name("ScaleImageOnBackground4000x3000_quarter/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleOnBackgroundPeer)->Name("ScaleImageOnBackground4000x3000_quarter/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
