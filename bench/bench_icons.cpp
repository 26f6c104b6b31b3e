// Icons rasterized per second: the SVG test icons parsed and drawn by
// SvgIcon beside SDL2_image's SVG loader (which parses and rasterizes with
// NanoSVG), at 16, 24, 32 and 256 pixels; the Qumo icons drawn from a
// parsed renderer; and the slowest hostile icon description (stacked wide
// strokes) against the slowest normal icon, each converted and drawn.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "common/icon_renderer.h"
#include "common/icon_writer.h"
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

BENCHMARK(SvgOurs)->Name("svg icons parsed and drawn/ours")->Arg(16)->Arg(24)->Arg(32)->Arg(256);
BENCHMARK(SvgPeer)->Name("svg icons parsed and drawn/peer")->Arg(16)->Arg(24)->Arg(32)->Arg(256);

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
BENCHMARK(QumoRender)->Name("qumo icons drawn")->Arg(16)->Arg(24)->Arg(32)->Arg(256);

// An icon as a caller gets it: binary HVIF converted to a description (or
// the description itself), parsed and drawn once.
void convertAndDraw(const std::string& bytes, int size, std::vector<uint8_t>& pixels) {
    adt::MemoryBuffer binary;
    binary.Assign(bytes.data(), uint32_t(bytes.size()));
    adt::LongString text;
    QumoRenderer r;
    if (hvifToQumo(binary, text))
        r.parse(text);
    else
        r.parse(adt::StringView(bytes.data(), int(bytes.size())));
    r.render(pixels.data(), size, size * 4);
    benchmark::DoNotOptimize(pixels.data());
}

// Each iteration times every icon of the set and counts the slowest one.
void SlowestIcon(benchmark::State& state, const std::vector<std::string>& icons) {
    const int size = int(state.range(0));
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (auto _ : state) {
        double slowest = 0;
        for (const std::string& bytes : icons) {
            auto start = std::chrono::steady_clock::now();
            convertAndDraw(bytes, size, pixels);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(slowest);
    }
}

// Stacked wide strokes found by fuzzing, and 200 of them generated.
const std::vector<std::string>& hostileIcons() {
    static const std::vector<std::string> icons = [] {
        std::vector<std::string> list;
        for (const char* name : {"slow/strokes-531fcc62.hvif", "slow/strokes-669832db.hvif", "slow/strokes-6c375dab.hvif"})
            list.push_back(readFixture(name));
        std::string text = "{styles: {s: 0x202020FF}, paths: {p: [[false], [30, 30], [34, 34]]},"
                           " shapes: [{style: s, paths: [\"p\"], transformers: [";
        for (int i = 0; i < 200; ++i) text += std::string(i ? ", " : "") + "[stroke, 140, round_join, round_cap, 10]";
        list.push_back(text + "]}]}");
        return list;
    }();
    return icons;
}

const std::vector<std::string>& normalIcons() {
    static const std::vector<std::string> icons = {readFixture("document.qumo"), readFixture("globe.qumo"),
                                                   readFixture("star.qumo"),     readFixture("basic.hvif"),
                                                   readFixture("gradients.hvif"), readFixture("skips.hvif")};
    return icons;
}

void HostileIcon(benchmark::State& state) {
    SlowestIcon(state, hostileIcons());
}
void SlowestNormalIcon(benchmark::State& state) {
    SlowestIcon(state, normalIcons());
}
// The ratio table reads: the slowest hostile icon's time over the slowest
// normal icon's.
BENCHMARK(HostileIcon)->Name("slowest icon converted and drawn, hostile against normal/ours")->Arg(24)->Arg(256)->UseManualTime();
BENCHMARK(SlowestNormalIcon)->Name("slowest icon converted and drawn, hostile against normal/peer")->Arg(24)->Arg(256)->UseManualTime();

}  // namespace

ORVO_BENCH_MAIN();
