// A scrollable single tab line of 500 tabs: a far tab made current (scrolled
// into view), the control laid out again and one frame drawn and swapped,
// beside GTK 3 switching a scrollable GtkNotebook of 500 pages and running
// its main loop until the notebook drew again. Both sides run in one
// process under Xvfb.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "bench_gtk.h"
#include "bench_util.h"
#include "gui/fltk/Fl.h"
#include "gui/single_tabs.h"
#include "harness/gui_window.h"

namespace {

constexpr int kTabBenchCount = 500;
constexpr int kTabBenchW = 1024;
constexpr int kTabBenchH = 600;

std::string tabBenchLabel(int i) {
    return "Страница " + std::to_string(i + 1);
}

// Alternates between a tab near the start and one near the end.
int farTab(int step) {
    return step % 2 ? 10 : kTabBenchCount - 10;
}

void switchTabOurs(benchmark::State& state) {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    gl.beginFrame(1);
    auto tabs = std::make_unique<gui::SingleTabs>();
    tabs->_flags |= gui::SingleTabs::ScrollableLine;
    tabs->_line.createNaviButtons();
    tabs->resize(0, 0, kTabBenchW, kTabBenchH);
    for (int i = 0; i < kTabBenchCount; ++i) tabs->addTab(tabBenchLabel(i).c_str());
    tabs->relayoutNow();
    gl.endFrame();
    int step = 0;
    for (auto _ : state) {
        gl.beginFrame(1);
        tabs->setActiveTab(farTab(step++), true);
        if (tabs->layout_damage()) tabs->layout();
        tabs->clear_damage(FL_DAMAGE_ALL);
        tabs->draw();
        tabs->clear_damage();
        gl.endFrame();
    }
    if (tabs->currentIndex() != farTab(step - 1)) state.SkipWithError("the far tab did not become current");
}

void switchTabPeer(benchmark::State& state) {
    bench::GtkNotebookPeer gtk(kTabBenchW, kTabBenchH, kTabBenchCount, tabBenchLabel, false);
    int step = 0;
    for (auto _ : state) {
        const int before = gtk.draws;
        gtk_notebook_set_current_page(GTK_NOTEBOOK(gtk.notebook), farTab(step++));
        gtk.untilDrawn(before);
    }
    if (gtk_notebook_get_current_page(GTK_NOTEBOOK(gtk.notebook)) != farTab(step - 1))
        state.SkipWithError("the far page did not become current");
}

}  // namespace

BENCHMARK(switchTabOurs)->Name("switch_far_tab_500/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(switchTabPeer)->Name("switch_far_tab_500/peer")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runGtkBenchmarks(argc, argv, "bench_single_tabs");
}
