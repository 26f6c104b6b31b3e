// Layout and drawing of a 5,000-widget tree (50 groups of 100 boxes of
// mixed box types, some inactive) through the recording painter, beside a
// flat loop that makes the same painter calls for the same rectangles in
// the same colours (the floor): what the tree itself costs on top of the
// drawing it asks for.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "harness/recording_painter.h"

namespace {

const int kGroups = 50;
const int kBoxesPerGroup = 100;
const Fl_Boxtype kTypes[] = {FL_UP_BOX, FL_DOWN_BOX, FL_FLAT_BOX, FL_BORDER_BOX, FL_THIN_UP_BOX, FL_ENGRAVED_BOX};

struct Tree {
    std::unique_ptr<Fl_Group> root;
    Tree() {
        Fl_Group::current(nullptr);
        root = std::make_unique<Fl_Group>(0, 0, 1000, 5000);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new Fl_Group(0, g * 100, 1000, 100);
            group->box(FL_THIN_DOWN_BOX);
            group->clip_children(true);
            for (int i = 0; i < kBoxesPerGroup; ++i) {
                auto* b = new Fl_Box(kTypes[(g + i) % 6], (i % 25) * 40, g * 100 + (i / 25) * 25, 38, 23);
                b->color(Fl_Color(0x40000000u + unsigned(i) * 0x01020300u));
            }
            if (g % 5 == 0) group->deactivate();
            group->end();
        }
        root->end();
        Fl_Group::current(nullptr);
    }
    // A full pass as the frame makes it: layout of everything, then drawing.
    void pass() {
        root->relayout(FL_LAYOUT_ALL);
        for (int g = 0; g < root->children(); ++g) root->child(g)->relayout(FL_LAYOUT_ALL);
        root->layout();
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

// One recorded call, replayed with the colour it was drawn in.
struct Replay {
    enum Kind { Line, Rect, Fill, Clip, NoClip } kind;
    int a, b, c, d;
    Gles2Color colour;
};

std::vector<Replay> record(Tree& tree) {
    guitest::RecordingPainter painter;
    paint::ActivePainterScope scope(&painter);
    tree.pass();
    std::vector<Replay> calls;
    for (const guitest::PainterCall& c : painter.calls) {
        Replay r{};
        r.colour = Gles2Color{c.r, c.g, c.b, c.a};
        const std::vector<int>& v = c.ints;
        if (c.slot == "drawLine") r = {Replay::Line, v[0], v[1], v[2], v[3], r.colour};
        else if (c.slot == "drawRect") r = {Replay::Rect, v[0], v[1], v[2], v[3], r.colour};
        else if (c.slot == "fillRect") r = {Replay::Fill, v[0], v[1], v[2], v[3], r.colour};
        else if (c.slot == "setClip") r = {Replay::Clip, v[0], v[1], v[2], v[3], r.colour};
        else if (c.slot == "clearClip") r = {Replay::NoClip, 0, 0, 0, 0, r.colour};
        else std::abort();  // a slot the floor does not replay
        calls.push_back(r);
    }
    return calls;
}

void BM_WidgetTree_ours(benchmark::State& state) {
    Tree tree;
    guitest::RecordingPainter painter;
    paint::ActivePainterScope scope(&painter);
    for (auto _ : state) {
        painter.calls.clear();
        tree.pass();
        benchmark::DoNotOptimize(painter.calls.data());
    }
    state.counters["calls"] = double(painter.calls.size());
}
BENCHMARK(BM_WidgetTree_ours)->Name("widget_tree_5000/ours")->Unit(benchmark::kMillisecond);

void BM_WidgetTree_peer(benchmark::State& state) {
    Tree tree;
    const std::vector<Replay> calls = record(tree);
    guitest::RecordingPainter painter;
    paint::ActivePainterScope scope(&painter);
    for (auto _ : state) {
        painter.calls.clear();
        for (const Replay& r : calls) {
            gles2_current_color = r.colour;
            const SDL_Rect rect{r.a, r.b, r.c, r.d};
            switch (r.kind) {
            case Replay::Line: painter.drawLine(r.a, r.b, r.c, r.d); break;
            case Replay::Rect: painter.drawRect(&rect); break;
            case Replay::Fill: painter.fillRect(&rect); break;
            case Replay::Clip: painter.setClip(r.a, r.b, r.c, r.d); break;
            case Replay::NoClip: painter.clearClip(); break;
            }
        }
        benchmark::DoNotOptimize(painter.calls.data());
    }
    state.counters["calls"] = double(painter.calls.size());
}
BENCHMARK(BM_WidgetTree_peer)->Name("widget_tree_5000/peer")->Unit(benchmark::kMillisecond);

}  // namespace

ORVO_BENCH_MAIN();
