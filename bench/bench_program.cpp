// The program's start and its idle loop under Xvfb (no server): the time
// from applicationMain's start to the first presented frame, beside a bare
// SDL2 + GLES2 program that presents one cleared frame; and the CPU time
// one second of the idle main loop takes, beside a bare SDL loop that
// polls events and sleeps 3 ms.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/application_main.h"
#include "app/main_loop.h"
#include "app/main_loop_window.h"
#include "app/startup_settings.h"
#include "bench_util.h"
#include "gui/fltk/Fl.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double processCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

BenchClock::time_point startMark;
BenchClock::time_point firstFrameMark;

// The blank window that ends the program after its first painted frame.
class FirstFrameWindow : public app::BlankWindowHost {
public:
    void process() override {
        BlankWindowHost::process();
        if (painted && !_seen) {
            _seen = true;
            firstFrameMark = BenchClock::now();
            requestClose();
        }
    }

private:
    bool _seen = false;
};

std::unique_ptr<app::MainLoopWindow> makeFirstFrameWindow() {
    return std::make_unique<FirstFrameWindow>();
}

// Settings, logs and sockets of the runs go to a private folder.
void usePrivateFolders() {
    static std::string root;
    if (!root.empty()) return;
    char pattern[] = "/tmp/orvo_bench_program_XXXXXX";
    root = ::mkdtemp(pattern) ? pattern : "/tmp";
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void BM_StartToFirstFrame_ours(benchmark::State& state) {
    usePrivateFolders();
    app::setMainLoopWindowFactory(&makeFirstFrameWindow);
    char program[] = "orvo-re";
    char* argv[] = {program, nullptr};
    for (auto _ : state) {
        app::resetStartupState();
        app::resetMainLoopState();
        firstFrameMark = {};
        startMark = BenchClock::now();
        const int code = app::applicationMain(1, argv);
        if (code != 0 || firstFrameMark == BenchClock::time_point{}) {
            state.SkipWithError("no frame was presented");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(firstFrameMark - startMark).count());
    }
    app::setMainLoopWindowFactory(nullptr);
}
BENCHMARK(BM_StartToFirstFrame_ours)->Name("start_to_first_frame/ours")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame_peer(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = BenchClock::now();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_EGL, 1);
        SDL_Window* window = SDL_CreateWindow("ORVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 720,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            state.SkipWithError("no GL context");
            break;
        }
        glViewport(0, 0, 1024, 720);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        state.SetIterationTime(std::chrono::duration<double>(BenchClock::now() - start).count());
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
}
BENCHMARK(BM_StartToFirstFrame_peer)->Name("start_to_first_frame/peer")->UseManualTime()->Unit(benchmark::kMillisecond);

// The reported time is the CPU time of one second of looping.
void BM_IdleLoopCpu_ours(benchmark::State& state) {
    usePrivateFolders();
    app::resetStartupState();
    app::resetMainLoopState();
    if (!Fl::gui_init("ORVO", "")) {
        state.SkipWithError("no window");
        return;
    }
    app::setMainLoopWindow(std::make_unique<app::BlankWindowHost>());
    app::resetFrameRate();
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const auto end = BenchClock::now() + std::chrono::seconds(1);
        while (BenchClock::now() < end) app::runMainLoopIteration();
        state.SetIterationTime(processCpuSeconds() - cpu);
    }
    state.counters["fps"] = app::mainLoopState().framesPerSecond;
    app::takeMainLoopWindow();
    Fl::gui_shutdown();
    SDL_Quit();
}
BENCHMARK(BM_IdleLoopCpu_ours)->Name("idle_loop_cpu_per_second/ours")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_IdleLoopCpu_peer(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("ORVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 720, 0);
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const auto end = BenchClock::now() + std::chrono::seconds(1);
        while (BenchClock::now() < end) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_Delay(3);
        }
        state.SetIterationTime(processCpuSeconds() - cpu);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_IdleLoopCpu_peer)->Name("idle_loop_cpu_per_second/peer")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

ORVO_BENCH_MAIN();
