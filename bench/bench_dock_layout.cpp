// Relayout of a 1,000-widget form of docked and anchored panels after its
// window was resized, beside GTK 3 allocating the same form built of nested
// boxes (gtk_widget_size_allocate) to the same sizes. The form: a toolbar
// and a status bar around a body of 166 rows docked to the top, each row a
// caption docked left, a button docked right and a field filling the rest,
// in which one panel stretches between its left and right distances and one
// keeps its distance from the right edge. Before timing, both sides must
// give every panel the same rectangle. Needs a display (Xvfb) for GTK.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_gtk.h"
#include "bench_util.h"
#include "gui/gui_group.h"

namespace {

const int kRows = 166;
const int kRowHeight = 36;
const int kFormHeight = 30 + 20 + kRows * kRowHeight;
const int kWidths[2] = {1000, 1240};

// A leaf panel.
class BenchPanel : public gui::Widget<Fl_Widget> {
public:
    BenchPanel() : gui::Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), 0) {}
    void draw() override {}
};

// Our form; widgets lists every widget in the order the GTK form lists its.
struct OurForm {
    std::unique_ptr<gui::Group> root;
    std::vector<Fl_Widget*> widgets;

    template <class W>
    W* dock(gui::Group& parent, uint32_t kind, int w, int h) {
        auto* c = new W;
        c->setWidgetAlign(kind);
        c->size(w, h);
        parent.add(c);
        widgets.push_back(c);
        return c;
    }

    OurForm() {
        root = std::make_unique<gui::Group>();
        root->resize(0, 0, kWidths[0], kFormHeight);
        widgets.push_back(root.get());
        dock<BenchPanel>(*root, gui::WIDGET_ALIGN_TOP, 10, 30);
        dock<BenchPanel>(*root, gui::WIDGET_ALIGN_BOTTOM, 10, 20);
        auto* body = dock<gui::Group>(*root, gui::WIDGET_ALIGN_CLIENT, 10, 10);
        for (int r = 0; r < kRows; ++r) {
            auto* row = dock<gui::Group>(*body, gui::WIDGET_ALIGN_TOP, 10, kRowHeight);
            row->margin(gui::EDGE_TOP, r);
            dock<BenchPanel>(*row, gui::WIDGET_ALIGN_LEFT, 120, 10);
            dock<BenchPanel>(*row, gui::WIDGET_ALIGN_RIGHT, 60, 10);
            auto* field = dock<gui::Group>(*row, gui::WIDGET_ALIGN_CLIENT, 10, 10);
            // Designed in a 200-wide field: stretch from 4 to 196 at the top,
            // a 30-wide mark 4 from the right edge below it.
            auto* stretch = dock<BenchPanel>(*field, gui::WIDGET_ALIGN_NONE, 192, 16);
            stretch->margin(gui::EDGE_LEFT, 4);
            stretch->margin(gui::EDGE_TOP, 2);
            stretch->margin(gui::EDGE_RIGHT, 4);
            stretch->setAnchors(gui::ANCHOR_LEFT | gui::ANCHOR_RIGHT | gui::ANCHOR_TOP);
            auto* mark = dock<BenchPanel>(*field, gui::WIDGET_ALIGN_NONE, 30, 14);
            mark->margin(gui::EDGE_RIGHT, 4);
            mark->margin(gui::EDGE_TOP, 20);
            mark->setAnchors(gui::ANCHOR_RIGHT | gui::ANCHOR_TOP);
            // Their designed vertical places; the anchors keep them.
            root->layout();
            stretch->position(field->x() + 4, field->y() + 2);
            mark->position(mark->x(), field->y() + 20);
        }
        root->layout();
    }

    void relayout(int width) {
        root->resize(0, 0, width, kFormHeight);
        root->layout();
    }
};

// The same form as GTK boxes.
struct GtkForm {
    GtkWidget* window = nullptr;
    GtkWidget* root = nullptr;
    std::vector<GtkWidget*> widgets;

    GtkWidget* leaf(int w, int h) {
        GtkWidget* a = gtk_drawing_area_new();
        gtk_widget_set_size_request(a, w, h);
        return a;
    }

    GtkForm() {
        window = gtk_offscreen_window_new();
        root = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        widgets.push_back(root);
        GtkWidget* toolbar = leaf(-1, 30);
        GtkWidget* status = leaf(-1, 20);
        GtkWidget* body = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_box_pack_start(GTK_BOX(root), toolbar, FALSE, TRUE, 0);
        gtk_box_pack_end(GTK_BOX(root), status, FALSE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(root), body, TRUE, TRUE, 0);
        widgets.insert(widgets.end(), {toolbar, status, body});
        for (int r = 0; r < kRows; ++r) {
            GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
            gtk_widget_set_size_request(row, -1, kRowHeight);
            gtk_box_pack_start(GTK_BOX(body), row, FALSE, TRUE, 0);
            GtkWidget* caption = leaf(120, -1);
            GtkWidget* button = leaf(60, -1);
            GtkWidget* field = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
            gtk_box_pack_start(GTK_BOX(row), caption, FALSE, TRUE, 0);
            gtk_box_pack_end(GTK_BOX(row), button, FALSE, TRUE, 0);
            gtk_box_pack_start(GTK_BOX(row), field, TRUE, TRUE, 0);
            GtkWidget* stretch = leaf(-1, 16);
            gtk_widget_set_margin_start(stretch, 4);
            gtk_widget_set_margin_end(stretch, 4);
            gtk_widget_set_margin_top(stretch, 2);
            GtkWidget* mark = leaf(30, 14);
            gtk_widget_set_halign(mark, GTK_ALIGN_END);
            gtk_widget_set_margin_end(mark, 4);
            gtk_widget_set_margin_top(mark, 2);
            gtk_box_pack_start(GTK_BOX(field), stretch, FALSE, TRUE, 0);
            gtk_box_pack_start(GTK_BOX(field), mark, FALSE, TRUE, 0);
            widgets.insert(widgets.end(), {row, caption, button, field, stretch, mark});
        }
        gtk_container_add(GTK_CONTAINER(window), root);
        gtk_widget_show_all(window);
        GtkRequisition minimum, natural;
        gtk_widget_get_preferred_size(root, &minimum, &natural);
    }
    ~GtkForm() { gtk_widget_destroy(window); }

    void relayout(int width) {
        GtkAllocation all = {0, 0, width, kFormHeight};
        gtk_widget_size_allocate(root, &all);
    }
};

// Both forms at both widths must agree panel by panel.
void checkDockFormsAgree() {
    OurForm ours;
    GtkForm theirs;
    if (ours.widgets.size() != theirs.widgets.size() || ours.widgets.size() != 1000) {
        std::fprintf(stderr, "bench_dock_layout: %zu and %zu widgets\n", ours.widgets.size(), theirs.widgets.size());
        std::exit(1);
    }
    for (int width : {kWidths[1], kWidths[0]}) {
        ours.relayout(width);
        theirs.relayout(width);
        for (size_t i = 0; i < ours.widgets.size(); ++i) {
            const Fl_Widget* o = ours.widgets[i];
            GtkAllocation a;
            gtk_widget_get_allocation(theirs.widgets[i], &a);
            if (o->x() != a.x || o->y() != a.y || o->w() != a.width || o->h() != a.height) {
                std::fprintf(stderr, "bench_dock_layout: widget %zu at width %d: ours %d %d %d %d, GTK %d %d %d %d\n",
                             i, width, o->x(), o->y(), o->w(), o->h(), a.x, a.y, a.width, a.height);
                std::exit(1);
            }
        }
    }
}

void BM_DockLayout_ours(benchmark::State& state) {
    OurForm form;
    int n = 0;
    for (auto _ : state) {
        form.relayout(kWidths[++n & 1]);
        benchmark::DoNotOptimize(form.widgets.back()->w());
    }
}
BENCHMARK(BM_DockLayout_ours)->Name("dock_relayout_1000/ours")->Unit(benchmark::kMicrosecond);

void BM_DockLayout_peer(benchmark::State& state) {
    GtkForm form;
    int n = 0;
    for (auto _ : state) {
        form.relayout(kWidths[++n & 1]);
        benchmark::DoNotOptimize(form.widgets.back());
    }
}
BENCHMARK(BM_DockLayout_peer)->Name("dock_relayout_1000/peer")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runGtkBenchmarks(argc, argv, "bench_dock_layout", checkDockFormsAgree);
}
