// Icons rasterized per second: the SVG test icons parsed and drawn by
// SvgIcon beside SDL2_image's SVG loader (which parses and rasterizes with
// NanoSVG), at 16, 32 and 256 pixels; and the Qumo icons drawn from a
// parsed renderer.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "common/icon_renderer.h"
#include "common/svg_icon.h"

namespace {

std::string readFixture(const char* name) {
    std::ifstream in(std::string(ORVO_ICON_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string>& svgIcons() {
    static const std::vector<std::string> icons = {readFixture("shapes.svg"), readFixture("gradients.svg"),
                                                   readFixture("states.svg"), readFixture("styles.svg")};
    return icons;
}

void SvgOurs(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    SvgParameters parameters;
    parameters.setColor(0, 0x3060C000);
    for (auto _ : state) {
        for (const std::string& text : svgIcons()) {
            SvgIcon icon;
            if (!icon.parse(adt::LongString(text.data(), int(text.size())))) state.SkipWithError("parse failed");
            icon.render(pixels.data(), size, size, size * 4, parameters);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(svgIcons().size()));
}

void SvgPeer(benchmark::State& state) {
    const int size = int(state.range(0));
    for (auto _ : state) {
        for (const std::string& text : svgIcons()) {
            SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
            SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, size, size);
            SDL_RWclose(rw);
            if (!surface) state.SkipWithError("IMG_LoadSizedSVG_RW failed");
            benchmark::DoNotOptimize(surface);
            SDL_FreeSurface(surface);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(svgIcons().size()));
}

BENCHMARK(SvgOurs)->Name("svg icons parsed and drawn/ours")->Arg(16)->Arg(32)->Arg(256);
BENCHMARK(SvgPeer)->Name("svg icons parsed and drawn/peer")->Arg(16)->Arg(32)->Arg(256);

// Qumo icons have no peer; their render rate is shown for reference.
void QumoRender(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<QumoRenderer*> renderers;
    for (const char* name : {"document.qumo", "globe.qumo", "star.qumo"}) {
        std::string text = readFixture(name);
        auto* r = new QumoRenderer;
        if (!r->parse(adt::StringView(text.data(), int(text.size())))) state.SkipWithError("parse failed");
        renderers.push_back(r);
    }
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (auto _ : state) {
        for (QumoRenderer* r : renderers) {
            r->render(pixels.data(), size, size * 4);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(renderers.size()));
    for (QumoRenderer* r : renderers) delete r;
}
BENCHMARK(QumoRender)->Name("qumo icons drawn")->Arg(16)->Arg(32)->Arg(256);

}  // namespace

ORVO_BENCH_MAIN();
