// A tick on the root line of the column visibility tree over a 5,000-column
// grid (every column hidden, then shown, and the grid laid out) beside the
// floor: setting the same visibility bits by a bare walk and laying the grid
// out once. A grid laid out again on every column change would make the
// tick quadratic.
#include <string>

#include "adt/adt_file.h"
#include "bench_util.h"
#include "gui/font_table.h"
#include "gui/grid.h"
#include "syswin/columns_panel.h"

namespace {

constexpr int kToggleColumns = 5000;

std::string toggleBenchFolder() {
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string p(path, size_t(n > 0 ? n : 0));
    return p.substr(0, p.rfind('/'));
}

void startToggleBenchFonts() {
    static const bool started = [] {
        gui::startFonts(adt::LongString(toggleBenchFolder().c_str()));
        return true;
    }();
    (void)started;
}

// About kToggleColumns hideable columns: 50 bands of ten groups of nine.
struct ToggleBenchGrid {
    gui::Grid grid{nullptr};
    ToggleBenchGrid() {
        grid.resize(0, 0, 800, 600);
        for (int band = 0; band < kToggleColumns / 100; ++band) {
            gui::GridColumnRef top = gui::GridColumn::create();
            top->caption = adt::LongString(("Раздел " + std::to_string(band)).c_str());
            top->setHideable(true);
            grid.addColumn(top);
            for (int group = 0; group < 10; ++group) {
                gui::GridColumnRef middle = gui::GridColumn::create(top);
                middle->setHideable(true);
                top->children.add(adt::OwnedPtr<gui::GridColumn>(middle.get()));
                for (int leaf = 0; leaf < 9; ++leaf) {
                    gui::GridColumnRef column = gui::GridColumn::create(middle);
                    column->setHideable(true);
                    middle->children.add(adt::OwnedPtr<gui::GridColumn>(column.get()));
                }
            }
        }
        grid.rebuildColumns();
    }
};

void setShownBare(gui::GridColumnList& list, bool shown) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        list[i]->setVisible(shown);
        setShownBare(list[i]->children, shown);
    }
}

void BM_RootToggle_ours(benchmark::State& state) {
    startToggleBenchFonts();
    ToggleBenchGrid bench;
    gui::ColumnsPanel panel(nullptr);
    panel.loadColumns(bench.grid);
    for (auto _ : state) {
        panel.toggleLine(0);
        bench.grid.layout();
        panel.toggleLine(0);
        bench.grid.layout();
        benchmark::DoNotOptimize(bench.grid.columnCount());
    }
}

void BM_RootToggle_peer(benchmark::State& state) {
    startToggleBenchFonts();
    ToggleBenchGrid bench;
    for (auto _ : state) {
        setShownBare(bench.grid.columns(), false);
        bench.grid.relayout(gui::Grid::kLayoutColumns);
        bench.grid.layout();
        setShownBare(bench.grid.columns(), true);
        bench.grid.relayout(gui::Grid::kLayoutColumns);
        bench.grid.layout();
        benchmark::DoNotOptimize(bench.grid.columnCount());
    }
}

}  // namespace

BENCHMARK(BM_RootToggle_ours)->Name("rootToggle5000columns/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RootToggle_peer)->Name("rootToggle5000columns/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
