// What the benchmarks with a GTK 3 peer share: their start (GTK needs a
// display) and a scrollable notebook of many pages whose draws are counted.
#pragma once

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "bench_util.h"

namespace bench {

// Runs the registered benchmarks with the ratio table once GTK has a
// display; check runs first (a sanity check of both sides), when given.
inline int runGtkBenchmarks(int argc, char** argv, const char* program, void (*check)() = nullptr) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s: GTK needs a display (run under xvfb-run)\n", program);
        return 2;
    }
    if (check) check();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// A GtkNotebook of empty pages in a w x h window, drawn once before use.
struct GtkNotebookPeer {
    GtkWidget* window = nullptr;
    GtkWidget* notebook = nullptr;
    int draws = 0;

    // caption(i) names page i; popupMenu adds the notebook's page menu.
    template <class Caption>
    GtkNotebookPeer(int w, int h, int pages, Caption caption, bool popupMenu) {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), w, h);
        notebook = gtk_notebook_new();
        gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
        if (popupMenu) gtk_notebook_popup_enable(GTK_NOTEBOOK(notebook));
        for (int i = 0; i < pages; ++i) {
            const std::string label = caption(i);
            gtk_notebook_append_page(GTK_NOTEBOOK(notebook), gtk_box_new(GTK_ORIENTATION_VERTICAL, 0),
                                     gtk_label_new(label.c_str()));
        }
        gtk_container_add(GTK_CONTAINER(window), notebook);
        g_signal_connect(notebook, "draw", G_CALLBACK(onDraw), this);
        gtk_widget_show_all(window);
        untilDrawn(0);
    }
    ~GtkNotebookPeer() { gtk_widget_destroy(window); }
    GtkNotebookPeer(const GtkNotebookPeer&) = delete;
    GtkNotebookPeer& operator=(const GtkNotebookPeer&) = delete;

    static gboolean onDraw(GtkWidget*, cairo_t*, gpointer data) {
        ++static_cast<GtkNotebookPeer*>(data)->draws;
        return FALSE;
    }
    // Runs the main loop until the notebook drew once more.
    void untilDrawn(int before) {
        for (int spins = 0; draws == before && spins < 100000; ++spins) gtk_main_iteration_do(FALSE);
        gdk_display_flush(gdk_display_get_default());
    }
};

}  // namespace bench
