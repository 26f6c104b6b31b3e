// 10,000 synthetic SDL events (pointer moves over a grid of widgets,
// clicks, wheel turns, keys with their text) translated by
// Fl::process_sdl_events into a window of 100 widgets, beside a bare
// SDL_PollEvent drain of the same queue (the floor). Queueing the events is
// left out of both.
//
// Two windows: 10 rows of 9 boxes, each row a group (100 widgets, as forms
// nest their controls in panels), and the worst case of 100 boxes side by
// side in the window itself, which every pointer move searches whole.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_util.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "gui/fltk/Fl_sdl_state.h"

namespace {

const int kEvents = 10000;
const int kGrid = 10;
const int kCell = 40;

// Boxes that take the pointer and keys, as interactive widgets do.
class Target : public Fl_Box {
public:
    Target(int x, int y) : Fl_Box(FL_FLAT_BOX, x, y, kCell - 2, kCell - 2) {}
    int handle(int e) override {
        switch (e) {
        case FL_ENTER:
        case FL_LEAVE:
        case FL_MOVE:
        case FL_PUSH:
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOUSEWHEEL:
        case FL_FOCUS:
            ++seen;
            return 1;
        case FL_KEYBOARD:
            seen += Fl::event_length();
            return 1;
        default:
            return 0;
        }
    }
    long seen = 0;
};

// The pointer as SDL reports it: every look finds it moved on, gliding 3
// pixels at a time row by row over the grid, as a hand moves a mouse; it
// crosses into another widget every 13 moves or so.
Uint32 walkingPointer(int* x, int* y) {
    static int k = 0;
    ++k;
    const int perRow = kGrid * kCell / 3;
    if (x) *x = (k % perRow) * 3;
    if (y) *y = (k / perRow * 3) % (kGrid * kCell);
    return 0;
}

std::vector<SDL_Event> makeEvents() {
    std::vector<SDL_Event> events;
    events.reserve(kEvents);
    for (int i = 0; events.size() < size_t(kEvents); ++i) {
        SDL_Event e{};
        e.common.timestamp = Uint32(1000 + i);
        switch (i % 10) {
        case 0:
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            break;
        case 1:
            e.type = SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            break;
        case 2:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = (i & 16) ? 1 : -1;
            break;
        case 3:
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = 'a' + i % 26;
            e.key.keysym.scancode = SDL_Scancode(SDL_SCANCODE_A + i % 26);
            break;
        case 4:
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = char('a' + i % 26);
            break;
        default:
            e.type = SDL_MOUSEMOTION;
            e.motion.x = (i * 7) % (kGrid * kCell);
            e.motion.y = (i * 13) % (kGrid * kCell);
            break;
        }
        events.push_back(e);
    }
    return events;
}

void queueAll(const std::vector<SDL_Event>& events) {
    SDL_PeepEvents(const_cast<SDL_Event*>(events.data()), int(events.size()), SDL_ADDEVENT, 0, 0);
}

struct Setup {
    Setup() {
        // As the program runs: with the video driver when there is a display
        // (every poll then also asks the X server for news), the event queue
        // alone otherwise.
        const bool video = std::getenv("DISPLAY") && SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!video) SDL_Init(SDL_INIT_EVENTS);
        std::printf("SDL %s\n", video ? "with the video driver" : "events only");
        fl_sdl.mouse_state = walkingPointer;
    }
};

void runOurs(benchmark::State& state, bool grouped) {
    static Setup setup;
    const std::vector<SDL_Event> events = makeEvents();
    Fl_Group::current(nullptr);
    Fl_Window window(kGrid * kCell, kGrid * kCell);
    std::vector<Target*> targets;
    for (int r = 0; r < kGrid; ++r) {
        Fl_Group* row = nullptr;
        if (grouped) row = new Fl_Group(0, r * kCell, kGrid * kCell, kCell);
        for (int c = 0; c < (grouped ? kGrid - 1 : kGrid); ++c) targets.push_back(new Target(c * kCell, r * kCell));
        if (row) row->end();
    }
    window.end();
    window.show();
    Fl::focus(targets[0]);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        queueAll(events);
        fl_reset_sdl_state();
        state.ResumeTiming();
        Fl::frame_time += 20;
        Fl::process_sdl_events(&window);
    }
    long seen = 0;
    for (Target* t : targets) seen += t->seen;
    state.counters["delivered"] = double(seen) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
    Fl::focus(nullptr);
}

void BM_SdlEventsGrouped_ours(benchmark::State& state) {
    runOurs(state, true);
}
BENCHMARK(BM_SdlEventsGrouped_ours)->Name("sdl_events_10000_rows_of_9/ours")->Unit(benchmark::kMillisecond);

void BM_SdlEventsFlat_ours(benchmark::State& state) {
    runOurs(state, false);
}
BENCHMARK(BM_SdlEventsFlat_ours)->Name("sdl_events_10000_flat_100/ours")->Unit(benchmark::kMillisecond);

void BM_SdlEvents_peer(benchmark::State& state) {
    static Setup setup;
    const std::vector<SDL_Event> events = makeEvents();
    for (auto _ : state) {
        state.PauseTiming();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        queueAll(events);
        state.ResumeTiming();
        SDL_Event e;
        long n = 0;
        while (SDL_PollEvent(&e)) n += e.type;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
}
BENCHMARK(BM_SdlEvents_peer)->Name("sdl_events_10000_rows_of_9/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlEvents_peer)->Name("sdl_events_10000_flat_100/peer")->Unit(benchmark::kMillisecond);

}  // namespace

ORVO_BENCH_MAIN();
