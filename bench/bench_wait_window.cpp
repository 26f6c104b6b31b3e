// 100,000 position updates of a started task whose wait window is on
// screen, beside the same updates while the task's start delay still runs
// (no window yet): a shown window notes the change and rereads the tasks
// once in the next frame pass, so it costs about what the pending delay
// costs.
#include <string>

#include "adt/adt_file.h"
#include "bench_util.h"
#include "gui/font_table.h"
#include "gui/wait_tasks.h"
#include "syswin/wait_window.h"

namespace {

constexpr int kWaitBenchUpdates = 100000;

void startWaitBenchFonts() {
    static const bool started = [] {
        char path[4096];
        const int n = adt::GetExecutablePath(path, sizeof path);
        std::string p(path, size_t(n > 0 ? n : 0));
        gui::startFonts(adt::LongString(p.substr(0, p.rfind('/')).c_str()));
        return true;
    }();
    (void)started;
}

void updatePositions(benchmark::State& state, int delayMs) {
    startWaitBenchFonts();
    gui::installWaitWindow();
    {
        gui::WaitWindowDependencies deps(0);
        deps.tasks().replaceIdle(1);
        adt::SharedPtr<core::Task> task = deps.tasks().current();
        task->start(delayMs);
        const bool shown = deps.listener().window && deps.listener().window->visible();
        if (shown != (delayMs == 0)) state.SkipWithError("the window is not in the state measured");
        for (auto _ : state) {
            for (int i = 0; i < kWaitBenchUpdates; ++i) task->setPosition(i % 100);
            // The frame pass that follows the updates.
            if (auto* w = dynamic_cast<gui::WaitWindow*>(deps.listener().window)) w->layout();
        }
        deps.finishTask();
    }
    gui::setWaitWindowFactory(nullptr);
    state.SetItemsProcessed(state.iterations() * kWaitBenchUpdates);
}

void BM_WaitPositions_ours(benchmark::State& state) { updatePositions(state, 0); }

// An hour's delay: the window never comes during the run.
void BM_WaitPositions_peer(benchmark::State& state) { updatePositions(state, 3600 * 1000); }

}  // namespace

BENCHMARK(BM_WaitPositions_ours)->Name("waitSetPosition100000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitPositions_peer)->Name("waitSetPosition100000/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
