// A classic tab control of 500 pages on one scrollable line (arrows and the
// tabs menu): making a far tab current, bringing its header into view,
// laying the control out again and presenting one frame, beside GTK 3's
// GtkNotebook of 500 scrollable pages switching to the same page and
// drawing once. Both sides run in one process under Xvfb; ours ends each
// frame with the buffer swap of the test window.
#include <GLES2/gl2.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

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

// GTK: the notebook's draws, counted by its draw handler.
struct GtkNotebookBench {
    GtkWidget* window = nullptr;
    GtkWidget* notebook = nullptr;
    int draws = 0;

    GtkNotebookBench() {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), kTabsBenchW, kTabsBenchH);
        notebook = gtk_notebook_new();
        gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
        gtk_notebook_popup_enable(GTK_NOTEBOOK(notebook));
        for (int i = 0; i < kTabsBenchPages; ++i) {
            GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
            gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page,
                                     gtk_label_new(tabsBenchCaption(i).c_str()));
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

void farTabPeer(benchmark::State& state) {
    GtkNotebookBench gtk;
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
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bench_classic_tabs: GTK needs a display (run under xvfb-run)\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
