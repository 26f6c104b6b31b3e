// The layout damage protocol with real layout objects: which damage runs a
// pass, the pass repeated in a later frame while it changes something, and
// trees of nested layouts settling within a few frames.
#include <catch2/catch.hpp>

#include "gui/layout_grid.h"
#include "gui/layout_horz.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace layouttest;

namespace {

// A flow layout that counts its passes.
class CountingFlow : public gui::HorzLayout {
public:
    bool layout(gui::Group& group) override {
        ++passes;
        return gui::HorzLayout::layout(group);
    }
    int passes = 0;
};

}  // namespace

TEST_CASE("Only damage 0x9C runs a layout pass", "[layout-frames]") {
    guitest::ToolkitState state;
    struct Case {
        uchar damage;
        bool runs;
    } cases[] = {
        {FL_LAYOUT_X, false}, {FL_LAYOUT_Y, false}, {FL_LAYOUT_W, true},
        {FL_LAYOUT_H, true},  {FL_LAYOUT_CHILD, true}, {FL_LAYOUT_ALL, true},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.damage));
        auto* flow = new CountingFlow;
        LayoutGroup g(flow, 0, 0, 100, 10);
        g.addBox(20, 10);
        g.layout();
        // The first pass settled: the group kept its size.
        REQUIRE(flow->passes == 1);
        g.layout_damage(c.damage);
        g.layout();
        CHECK(flow->passes == (c.runs ? 2 : 1));
        CHECK(g.layout_damage() == 0);
    }
}

TEST_CASE("A pass that changed something runs again in a later frame", "[layout-frames]") {
    guitest::ToolkitState state;
    auto* flow = new CountingFlow;
    LayoutGroup g(flow, 0, 0, 100, 10);
    g.addBox(20, 10);
    g.addBox(30, 12);
    g.layout();
    REQUIRE(flow->passes == 1);
    // Moved children and a grown group: another pass comes by itself.
    CHECK(layoutRectText(layoutRectOf(g)) == "(0,0 100x12)");
    const int frames = framesToSettle(g);
    CHECK(flow->passes == 2);
    CHECK(frames == 0);
    // A settled layout is left alone.
    framesToSettle(g);
    CHECK(flow->passes == 2);
}

TEST_CASE("Nested flows and grids settle within three frames", "[layout-frames]") {
    guitest::ToolkitState state;
    // A grid whose stretching column holds a flow of boxes and whose second
    // row holds a nested grid; the outer width changes, so the flow wraps
    // anew and every level has to follow.
    auto* outerGrid = new gui::GridLayout;
    outerGrid->setGrid(2, 2, 0, 0);
    outerGrid->setColumnStretch(1);
    outerGrid->columnSpacing = 4;
    outerGrid->rowSpacing = 4;
    LayoutGroup root(outerGrid, 0, 0, 200, 50);

    root.addBox(40, 20).cell(0, 0);
    LayoutGroup& flow = root.addGroup(new gui::HorzLayout, 10, 10);
    flow.place().hSizing = 1;
    flow.place().column = 1;
    flow.place().row = 0;
    for (int i = 0; i < 6; ++i) flow.addBox(30, 10 + i);
    auto* innerGrid = new gui::GridLayout;
    innerGrid->setGrid(3, 1, 0, 0);
    LayoutGroup& inner = root.addGroup(innerGrid, 10, 10);
    inner.place().column = 0;
    inner.place().row = 1;
    inner.place().colSpan = 2;
    for (int i = 0; i < 3; ++i) inner.addBox(25 + 5 * i, 8).cell(i, 0);

    const int first = framesToSettle(root);
    CHECK(first <= 3);
    // The flow fills the stretching column: 200 - 40 - 4 = 156 wide, room
    // for five 30-wide boxes on its first line.
    CHECK(layoutRectText(layoutRectOf(flow)) == "(44,0 156x29)");
    CHECK(layoutRectText(layoutRectOf(*flow.child(5))) == "(44,14 30x15)");
    // The nested grid shrinks to its content below.
    CHECK(layoutRectText(layoutRectOf(inner)) == "(0,33 90x8)");
    // The root only grows to fit.
    CHECK(layoutRectText(layoutRectOf(root)) == "(0,0 200x50)");

    // Narrower: the flow wraps into three lines of 11, 13 and 15, and the
    // root grows to hold them above the nested grid.
    root.resize(0, 0, 120, 50);
    const int second = framesToSettle(root);
    CHECK(second <= 3);
    CHECK(layoutRectText(layoutRectOf(flow)) == "(44,0 76x39)");
    CHECK(layoutRectText(layoutRectOf(inner)) == "(0,43 90x8)");
    CHECK(layoutRectText(layoutRectOf(root)) == "(0,0 120x51)");
}
