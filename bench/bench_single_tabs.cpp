// A scrollable single tab line of 500 tabs: a far tab made current (scrolled
// into view), the control laid out again and one frame drawn and swapped,
// beside GTK 3 switching a scrollable GtkNotebook of 500 pages and running
// its main loop until the notebook drew again. Both sides run in one
// process under Xvfb.
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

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

// GTK: the notebook's draws, counted by its draw handler.
struct GtkNotebookBench {
    GtkWidget* window = nullptr;
    GtkWidget* notebook = nullptr;
    int draws = 0;

    GtkNotebookBench() {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), kTabBenchW, kTabBenchH);
        notebook = gtk_notebook_new();
        gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
        for (int i = 0; i < kTabBenchCount; ++i) {
            const std::string label = tabBenchLabel(i);
            gtk_notebook_append_page(GTK_NOTEBOOK(notebook), gtk_label_new(""), gtk_label_new(label.c_str()));
        }
        gtk_container_add(GTK_CONTAINER(window), notebook);
        g_signal_connect(notebook, "draw", G_CALLBACK(onDraw), this);
        gtk_widget_show_all(window);
        untilDrawn(0);
    }
    ~GtkNotebookBench() { gtk_widget_destroy(window); }

    static gboolean onDraw(GtkWidget*, cairo_t*, gpointer data) {
        ++static_cast<GtkNotebookBench*>(data)->draws;
        return FALSE;
    }
    // Runs the main loop until the notebook drew once more.
    void untilDrawn(int before) {
        for (int spins = 0; draws == before && spins < 100000; ++spins) gtk_main_iteration_do(FALSE);
        gdk_display_flush(gdk_display_get_default());
    }
};

void switchTabPeer(benchmark::State& state) {
    GtkNotebookBench gtk;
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
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bench_single_tabs: GTK needs a display (run under xvfb-run)\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
