// A classic tab control of 500 pages on one scrollable line (arrows and the
// tabs menu): making a far tab current, bringing its header into view,
// laying the control out again and presenting one frame, beside GTK 3's
// GtkNotebook of 500 scrollable pages switching to the same page and
// drawing once. Both sides run in one process under Xvfb; ours ends each
// frame with the buffer swap of the test window.
#include <GLES2/gl2.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "bench_gtk.h"
#include "bench_util.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/tabs_container.h"
#include "gui/tabs_sheet.h"
#include "harness/gui_window.h"

namespace {

constexpr int kTabsBenchPages = 500;
constexpr int kTabsBenchW = 1000;
constexpr int kTabsBenchH = 600;

std::string tabsBenchCaption(int i) {
    return "Страница " + std::to_string(i + 1);
}

// The pages alternate between the last tab and the first.
int tabsBenchTarget(int iteration) {
    return iteration % 2 == 0 ? kTabsBenchPages - 1 : 0;
}

void presentTabsFrame(gui::Tabs& tabs) {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    gl.beginFrame(1);
    tabs.layout();
    tabs.clear_damage(FL_DAMAGE_ALL);
    static_cast<Fl_Widget&>(tabs).draw();
    tabs.clear_damage();
    gl.endFrame();
}

void farTabOurs(benchmark::State& state) {
    guitest::GlWindow::instance();
    gui::Tabs tabs(true);
    tabs.addMenuButton();
    tabs.resize(0, 0, kTabsBenchW, kTabsBenchH);
    for (int i = 0; i < kTabsBenchPages; ++i) tabs.addTab(new gui::TabSheet(), tabsBenchCaption(i).c_str());
    presentTabsFrame(tabs);
    int iteration = 0;
    for (auto _ : state) {
        const int target = tabsBenchTarget(iteration++);
        tabs.setActiveTab(target);
        tabs.scrollToTab(tabs.child(target + 1));
        tabs.relayout(FL_LAYOUT_W);
        presentTabsFrame(tabs);
    }
    if (tabs.currentIndex() != tabsBenchTarget(iteration - 1))
        state.SkipWithError("the switch did not happen");
}

void farTabPeer(benchmark::State& state) {
    bench::GtkNotebookPeer gtk(kTabsBenchW, kTabsBenchH, kTabsBenchPages, tabsBenchCaption, true);
    int iteration = 0;
    for (auto _ : state) {
        const int before = gtk.draws;
        gtk_notebook_set_current_page(GTK_NOTEBOOK(gtk.notebook), tabsBenchTarget(iteration++));
        gtk.untilDrawn(before);
    }
    if (gtk_notebook_get_current_page(GTK_NOTEBOOK(gtk.notebook)) != tabsBenchTarget(iteration - 1))
        state.SkipWithError("the switch did not happen");
}

}  // namespace

BENCHMARK(farTabOurs)->Name("far_tab_500_switch_layout_frame/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(farTabPeer)->Name("far_tab_500_switch_layout_frame/peer")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runGtkBenchmarks(argc, argv, "bench_classic_tabs");
}
