// One layout pass over 1,000 and 10,000 children, after the container's
// width changed, beside GTK 3 allocating the same children to the same
// widths: our flow layout beside a GtkFlowBox, and our 3-column grid
// (a fixed column, two stretching ones with weights, a two-column span
// every eighth row) beside a GtkGrid with two expanding columns and the
// same spans. Both sides lay every child out anew at every width; before
// timing each side must have placed every child inside its container.
// Needs a display (Xvfb) for GTK.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_gtk.h"
#include "bench_util.h"
#include "gui/gui_group.h"
#include "gui/layout_grid.h"
#include "gui/layout_horz.h"

namespace {

const int kWidths[2] = {900, 1240};

int leafWidth(int i) {
    return 20 + (i % 5) * 12;
}
int leafHeight(int i) {
    return 12 + (i % 3) * 4;
}

// A leaf that draws nothing.
class BenchLeaf : public gui::Widget<Fl_Widget> {
public:
    BenchLeaf() : gui::Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), 0) {}
    void draw() override {}
};

// Grid children: three per row, every eighth row one child spanning the
// first two columns and one in the last.
struct GridSlot {
    int column, row, span;
};
std::vector<GridSlot> gridSlots(int children) {
    std::vector<GridSlot> slots;
    for (int row = 0; int(slots.size()) < children; ++row) {
        if (row % 8 == 7) {
            slots.push_back({0, row, 2});
            if (int(slots.size()) < children) slots.push_back({2, row, 1});
            continue;
        }
        for (int c = 0; c < 3 && int(slots.size()) < children; ++c) slots.push_back({c, row, 1});
    }
    return slots;
}

struct OurLayout {
    std::unique_ptr<gui::Group> root;
    std::vector<Fl_Widget*> leaves;

    OurLayout(bool grid, int children) {
        root = std::make_unique<gui::Group>();
        root->resize(0, 0, kWidths[0], 100);
        if (grid) {
            auto* layout = new gui::GridLayout;
            layout->setGrid(3, 0, 0, 0);
            layout->setColumnStretch(1);
            layout->setColumnStretch(2);
            (*layout->columns)[1].weight = 1;
            (*layout->columns)[2].weight = 2;
            layout->columnSpacing = 4;
            layout->rowSpacing = 2;
            root->setLayout(layout);
        } else {
            auto* layout = new gui::HorzLayout;
            layout->columnSpacing = 4;
            layout->rowSpacing = 2;
            root->setLayout(layout);
        }
        const std::vector<GridSlot> slots = gridSlots(children);
        for (int i = 0; i < children; ++i) {
            auto* leaf = new BenchLeaf;
            leaf->size(leafWidth(i), leafHeight(i));
            if (grid) {
                gui::AlignInfo* info = gui::Alignable::newAlignInfo(*leaf);
                info->column = slots[size_t(i)].column;
                info->row = slots[size_t(i)].row;
                info->colSpan = slots[size_t(i)].span;
                info->hSizing = 1;
            }
            root->add(leaf);
            leaves.push_back(leaf);
        }
        root->layout();
    }

    void relayout(int width) {
        root->resize(0, 0, width, root->h());
        root->layout();
    }
};

struct GtkLayout {
    GtkWidget* window = nullptr;
    GtkWidget* root = nullptr;
    std::vector<GtkWidget*> leaves;

    GtkLayout(bool grid, int children) {
        window = gtk_offscreen_window_new();
        if (grid) {
            root = gtk_grid_new();
            gtk_grid_set_column_spacing(GTK_GRID(root), 4);
            gtk_grid_set_row_spacing(GTK_GRID(root), 2);
        } else {
            root = gtk_flow_box_new();
            GtkFlowBox* flow = GTK_FLOW_BOX(root);
            gtk_flow_box_set_selection_mode(flow, GTK_SELECTION_NONE);
            gtk_flow_box_set_homogeneous(flow, FALSE);
            gtk_flow_box_set_column_spacing(flow, 4);
            gtk_flow_box_set_row_spacing(flow, 2);
            gtk_flow_box_set_max_children_per_line(flow, 1000);
        }
        const std::vector<GridSlot> slots = gridSlots(children);
        for (int i = 0; i < children; ++i) {
            GtkWidget* leaf = gtk_drawing_area_new();
            gtk_widget_set_size_request(leaf, leafWidth(i), leafHeight(i));
            if (grid) {
                const GridSlot& s = slots[size_t(i)];
                if (s.column > 0) gtk_widget_set_hexpand(leaf, TRUE);
                gtk_grid_attach(GTK_GRID(root), leaf, s.column, s.row, s.span, 1);
            } else {
                gtk_container_add(GTK_CONTAINER(root), leaf);
            }
            leaves.push_back(leaf);
        }
        gtk_container_add(GTK_CONTAINER(window), root);
        gtk_widget_show_all(window);
        GtkRequisition minimum, natural;
        gtk_widget_get_preferred_size(root, &minimum, &natural);
    }
    ~GtkLayout() { gtk_widget_destroy(window); }

    void relayout(int width) {
        // The flow box's height for this width, as a parent would ask it.
        int minimumH = 0, naturalH = 0;
        gtk_widget_get_preferred_height_for_width(root, width, &minimumH, &naturalH);
        GtkAllocation all = {0, 0, width, naturalH};
        gtk_widget_size_allocate(root, &all);
    }
};

// Every child must lie inside its container at both widths, on both sides.
void checkPlaced(bool grid, int children) {
    OurLayout ours(grid, children);
    GtkLayout theirs(grid, children);
    for (int width : {kWidths[1], kWidths[0]}) {
        ours.relayout(width);
        theirs.relayout(width);
        for (int i = 0; i < children; ++i) {
            const Fl_Widget* o = ours.leaves[size_t(i)];
            GtkAllocation a;
            gtk_widget_get_allocation(theirs.leaves[size_t(i)], &a);
            const bool oursInside = o->x() >= 0 && o->x() + o->w() <= width && o->w() >= leafWidth(i);
            const bool theirsInside = a.x >= 0 && a.x + a.width <= width && a.width >= leafWidth(i);
            if (!oursInside || !theirsInside) {
                std::fprintf(stderr, "bench_layouts: %s child %d at width %d: ours %d %d %d %d, GTK %d %d %d %d\n",
                             grid ? "grid" : "flow", i, width, o->x(), o->y(), o->w(), o->h(), a.x, a.y, a.width,
                             a.height);
                std::exit(1);
            }
        }
    }
}

template <class Layout>
void runRelayouts(benchmark::State& state, bool grid) {
    Layout layout(grid, int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        layout.relayout(kWidths[++n & 1]);
        benchmark::DoNotOptimize(layout.leaves.back());
    }
}

void BM_FlowOurs(benchmark::State& state) {
    runRelayouts<OurLayout>(state, false);
}
void BM_FlowPeer(benchmark::State& state) {
    runRelayouts<GtkLayout>(state, false);
}
void BM_GridOurs(benchmark::State& state) {
    runRelayouts<OurLayout>(state, true);
}
void BM_GridPeer(benchmark::State& state) {
    runRelayouts<GtkLayout>(state, true);
}

BENCHMARK(BM_FlowOurs)->Name("flow_pass/ours")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowPeer)->Name("flow_pass/peer")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridOurs)->Name("grid_pass/ours")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPeer)->Name("grid_pass/peer")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runGtkBenchmarks(argc, argv, "bench_layouts", [] {
        for (bool grid : {false, true}) checkPlaced(grid, 1000);
    });
}
