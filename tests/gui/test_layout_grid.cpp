// The grid and vertical layouts: placement of children in cells, track
// sizes from widths, spans and weights, gaps, shrink-wrap, the group's fit,
// and the frames a tree of layouts takes to settle.
#include <catch2/catch.hpp>

#include <functional>
#include <vector>

#include "gui/layout_grid.h"
#include "gui/layout_horz.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace layouttest;

namespace {

// A grid of stretching or content-sized columns with the given weights and
// minimums; one content-sized row per entry of rowCount.
gui::GridLayout* gridOf(std::vector<int> columnSizing, std::vector<int> weights = {},
                        std::vector<int> minSizes = {}, int rowCount = 0) {
    auto* grid = new gui::GridLayout;
    grid->setGrid(int(columnSizing.size()), rowCount, 0, 0);
    for (size_t i = 0; i < columnSizing.size(); ++i) {
        gui::LayoutTrack& t = (*grid->columns)[i];
        t.sizing = uint8_t(columnSizing[i]);
        if (i < weights.size()) t.weight = weights[i];
        if (i < minSizes.size()) t.minSize = minSizes[i];
    }
    return grid;
}

std::string edgesText(const adt::Array<int>& edges) {
    std::string s;
    for (int e : edges) s += (s.empty() ? "" : " ") + std::to_string(e);
    return s;
}

}  // namespace

TEST_CASE("Grid layout shares free room among stretching columns", "[layout-grid]") {
    guitest::ToolkitState state;
    struct Case {
        const char* name;
        std::vector<int> sizing, weights, minSizes;
        int groupW;
        std::string columnEdges;
        int finalW;
    } cases[] = {
        {"weights 1, 2, 1 share 100 as 25, 50, 25", {1, 1, 1}, {1, 2, 1}, {}, 100, "0 25 75 100", 100},
        {"weights 0 share 10 as 3, 3, 4", {1, 1, 1}, {0, 0, 0}, {}, 10, "0 3 6 10", 10},
        {"a weight of 0 among weighted columns takes an even share", {1, 1, 1}, {0, 1, 1}, {}, 90,
         "0 30 60 90", 90},
        {"a share below the minimum keeps the minimum and the grid grows", {1, 1}, {1, 1}, {80, 0}, 100,
         "0 80 130", 130},
        {"content wider than the room gives stretching columns their minimum", {0, 1}, {0, 1}, {120, 5}, 100,
         "0 120 125", 125},
    };
    for (const auto& c : cases) {
        SECTION(c.name) {
            auto* grid = gridOf(c.sizing, c.weights, c.minSizes);
            LayoutGroup g(grid, 0, 0, c.groupW, 50);
            for (int i = 0; i < int(c.sizing.size()); ++i) g.addBox(0, 10).hSizing(1).cell(i, 0);
            g.layout();
            CHECK(edgesText(grid->columnEdges) == c.columnEdges);
            CHECK(g.w() == c.finalW);
            // Children fill their columns.
            for (int i = 0; i < g.children(); ++i)
                CHECK(g.child(i)->x() + g.child(i)->w() == grid->columnEdges[uint32_t(i) + 1]);
        }
    }
}

TEST_CASE("Grid layout places children in cells and automatically", "[layout-grid]") {
    guitest::ToolkitState state;
    constexpr int kBreak = gui::AlignInfo::kLineBreak;
    struct Child {
        int column, row;
        int flags = 0;
    };
    struct Case {
        const char* name;
        std::vector<Child> children;
        std::string rects;
    } cases[] = {
        {"after (0,0) a child goes to the next column",
         {{0, 0}, {-1, -1}},
         "(0,0 10x10) (10,0 10x10)"},
        {"after (0,0) a line-breaking child goes to the next row",
         {{0, 0}, {-1, -1, kBreak}},
         "(0,0 10x10) (0,10 10x10)"},
        {"a line break at a free slot does nothing",
         {{-1, -1, kBreak}, {-1, -1}, {-1, -1, kBreak}},
         "(0,0 10x10) (10,0 10x10) (0,10 10x10)"},
        {"the later of two children naming one slot is auto-placed",
         {{1, 0}, {1, 0}},
         "(10,0 10x10) (0,0 10x10)"},
        {"a column out of range is auto-placed",
         {{3, 0}, {-2, 0}},
         "(0,0 10x10) (10,0 10x10)"},
        {"auto-placement wraps after the last column and skips taken slots",
         {{2, 0}, {-1, -1}, {-1, -1}, {-1, -1}, {1, 1}},
         "(20,0 10x10) (0,0 10x10) (10,0 10x10) (0,10 10x10) (10,10 10x10)"},
        {"a named row beyond the rows creates the rows up to it",
         {{0, 2}, {2, 0}},
         "(0,10 10x10) (20,0 10x10)"},
        {"a row of its own but no column is auto-placed from the top",
         {{-1, 3}},
         "(0,0 10x10)"},
    };
    for (const auto& c : cases) {
        SECTION(c.name) {
            auto* grid = gridOf({0, 0, 0});
            // Columns without a widget would be 0 wide: a minimum shows
            // every place. Rows the pass creates have none.
            for (gui::LayoutTrack& t : *grid->columns) t.minSize = 10;
            grid->rows = std::make_unique<gui::LayoutRows>();
            grid->rows->addRow().minSize = 10;
            LayoutGroup g(grid, 0, 0, 30, 40);
            for (const Child& ch : c.children) g.addBox(10, 10).cell(ch.column, ch.row).flags(ch.flags);
            g.layout();
            CHECK(layoutRectsText(layoutChildRects(g)) == c.rects);
        }
    }
}

TEST_CASE("Grid layout aligns children in their cells or fills them", "[layout-grid]") {
    guitest::ToolkitState state;
    struct Case {
        uint8_t hSizing, vSizing, hAlign, vAlign;
        LayoutRect placed;
    } cases[] = {
        {0, 0, 6, 6, {0, 10, 10, 10}},   // defaults: left, centred
        {0, 0, 1, 3, {15, 0, 10, 10}},   // centre, top
        {0, 0, 2, 4, {30, 20, 10, 10}},  // right, bottom
        {0, 0, 5, 2, {0, 0, 10, 10}},    // other values: left, top
        {1, 1, 2, 4, {0, 0, 40, 30}},    // filling ignores alignment
    };
    for (const auto& c : cases) {
        CAPTURE(c.hSizing, c.vSizing, c.hAlign, c.vAlign);
        auto* grid = gridOf({0});
        grid->setGrid(1, 1, 0, 0);
        (*grid->columns)[0].minSize = 40;
        (*grid->rows)[0].minSize = 30;
        LayoutGroup g(grid, 0, 0, 40, 30);
        g.addBox(10, 10).hSizing(c.hSizing).vSizing(c.vSizing).hAlign(c.hAlign).vAlign(c.vAlign).cell(0, 0);
        g.layout();
        CHECK(layoutRectText(layoutRectOf(*g.child(0))) == layoutRectText(c.placed));
    }
}

TEST_CASE("Spanning children widen only the last of their fixed columns", "[layout-grid]") {
    guitest::ToolkitState state;
    SECTION("fixed columns: the last spanned column takes what is missing") {
        auto* grid = gridOf({0, 0, 0});
        grid->columnSpacing = 4;
        LayoutGroup g(grid, 0, 0, 10, 10);
        g.addBox(30, 10).cell(0, 0);
        g.addBox(20, 10).cell(1, 0);
        g.addBox(10, 10).cell(2, 0);
        // Needs 80: 30 + 4 + 20 leave 26 for the middle column.
        g.addBox(80, 10).cell(0, 1).span(2, 1);
        // Spans past the last column are cut to it.
        g.addBox(5, 10).cell(1, 2).span(7, 1);
        g.layout();
        CHECK(edgesText(grid->columnEdges) == "0 34 84 94");
        CHECK(layoutRectText(layoutRectOf(*g.child(3))) == "(0,10 80x10)");
    }
    SECTION("a span over a stretching column adds nothing") {
        auto* grid = gridOf({0, 1}, {0, 1});
        LayoutGroup g(grid, 0, 0, 50, 10);
        g.addBox(30, 10).cell(0, 0);
        g.addBox(200, 10).cell(0, 1).span(2, 1);
        g.layout();
        CHECK(edgesText(grid->columnEdges) == "0 30 50");
        CHECK(g.w() == 50);
    }
    SECTION("small spans settle before large ones") {
        auto* grid = gridOf({0, 0, 0});
        LayoutGroup g(grid, 0, 0, 10, 10);
        g.addBox(10, 10).cell(0, 0);
        g.addBox(10, 10).cell(1, 0);
        g.addBox(10, 10).cell(2, 0);
        // Listed first, sorted last: after the 40-wide span widened column
        // 1, the 60-wide one needs only 10 more in column 2.
        g.addBox(60, 10).cell(0, 1).span(3, 1);
        g.addBox(40, 10).cell(0, 2).span(2, 1);
        g.layout();
        CHECK(edgesText(grid->columnEdges) == "0 10 40 60");
    }
}

TEST_CASE("Rows follow the same rules as columns", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* grid = gridOf({0});
    grid->setGrid(1, 3, 0, 0);
    (*grid->rows)[1].sizing = 1;
    grid->rowSpacing = 2;
    grid->headerHeight = 6;
    grid->fitFlags = 0;
    LayoutGroup g(grid, 0, 0, 20, 60);
    g.addBox(10, 10).cell(0, 0);
    g.addBox(10, 5).cell(0, 1).vSizing(1);
    g.addBox(10, 8).cell(0, 2);
    g.layout();
    // 60 - 6 of header leave 54: 10 + 2 + 32 + 2 + 8 (no gap after the last).
    CHECK(edgesText(grid->rowEdges) == "0 12 46 54");
    CHECK(layoutRectsText(layoutChildRects(g)) == "(0,6 10x10) (0,18 10x32) (0,52 10x8)");
}

TEST_CASE("No gap follows a column nothing covers, nor the last covered one", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* grid = gridOf({0, 0, 0, 0});
    grid->columnSpacing = 10;
    grid->fitFlags = 0;
    LayoutGroup g(grid, 0, 0, 100, 20);
    g.addBox(15, 10).cell(0, 0);
    g.addBox(20, 10).cell(2, 0);
    g.layout();
    CHECK(edgesText(grid->columnEdges) == "0 25 25 45 45");
    CHECK(layoutRectsText(layoutChildRects(g)) == "(0,0 15x10) (25,0 20x10)");
}

TEST_CASE("A nested grid that does not fill its cell takes exactly its content", "[layout-grid]") {
    guitest::ToolkitState state;
    struct Case {
        const char* name;
        uint8_t hSizing;
        bool parentHasLayout;
        int expectedW;
    } cases[] = {
        {"shrinks inside a layout", 0, true, 30},
        {"fills: only grows", 1, true, 80},
        {"outside a layout: only grows", 0, false, 80},
    };
    for (const auto& c : cases) {
        SECTION(c.name) {
            gui::Group outer;
            outer.resize(0, 0, 200, 100);
            if (c.parentHasLayout) outer.setLayout(gridOf({0}));
            auto* inner = new LayoutGroup(gridOf({0, 0}), 0, 0, 80, 40);
            outer.add(inner);
            inner->place().hSizing = c.hSizing;
            inner->addBox(10, 10).cell(0, 0);
            inner->addBox(20, 10).cell(1, 0);
            inner->layoutObject()->layout(*inner);
            CHECK(inner->w() == c.expectedW);
        }
    }
}

TEST_CASE("A grid without taking-part children changes nothing", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* grid = gridOf({0, 0});
    LayoutGroup g(grid, 0, 0, 50, 40);
    LayoutBox& b = g.addBox(10, 10);
    b.cell(1, 0);
    grid->layout(g);
    CHECK(edgesText(grid->columnEdges) == "0 0 10");
    b.hide();
    g.resize(0, 0, 70, 40);
    CHECK_FALSE(grid->layout(g));
    CHECK(layoutRectText(layoutRectOf(g)) == "(0,0 70x40)");
    CHECK(edgesText(grid->columnEdges) == "0 0 10");
}

TEST_CASE("A widget's size limits win over its cell without endless passes", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* grid = gridOf({1});
    LayoutGroup g(grid, 0, 0, 100, 20);
    g.addBox(10, 10).hSizing(1).cell(0, 0).limits(0, 40, 0, 0);
    CHECK(grid->layout(g));
    CHECK(layoutRectText(layoutRectOf(*g.child(0))) == "(0,0 40x10)");
    // The cell stays wider than the widget may be: that is no change.
    CHECK_FALSE(grid->layout(g));
}

TEST_CASE("A described row far beyond the grid is placed automatically", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* grid = gridOf({0, 0});
    LayoutGroup g(grid, 0, 0, 50, 40);
    g.addBox(10, 10).cell(0, 0);
    g.addBox(10, 10).cell(0, 2147483647);
    g.layout();
    CHECK(layoutRectsText(layoutChildRects(g)) == "(0,0 10x10) (10,0 10x10)");
    CHECK(grid->rowEdges.count() == 2);
}

TEST_CASE("Vertical layout stacks children one row each", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* vert = new gui::VertLayout;
    vert->rowSpacing = 2;
    vert->fitFlags = gui::Layout::kFitWidth;
    LayoutGroup g(vert, 0, 0, 60, 100);
    g.addBox(20, 10);
    LayoutBox& hidden = g.addBox(20, 10);
    hidden.vSizing(1);
    g.addBox(30, 10).hSizing(1).vSizing(1);
    LayoutBox& last = g.addBox(25, 10);
    // Placement records are rewritten to one cell per row.
    last.cell(3, 0).span(2, 2).flags(gui::AlignInfo::kLineBreak);
    hidden.hide();

    g.layout();
    // The hidden child keeps its row, which still takes a share of the 74
    // free pixels but, covering nothing, no gap: rows of 10 + 2, 37, 37 + 2
    // and 10.
    CHECK(edgesText(vert->rowEdges) == "0 12 49 88 98");
    CHECK(layoutRectText(layoutRectOf(*g.child(0))) == "(0,0 20x10)");
    CHECK(layoutRectText(layoutRectOf(*g.child(2))) == "(0,49 60x37)");
    CHECK(layoutRectText(layoutRectOf(*g.child(3))) == "(0,88 25x10)");
    const gui::AlignInfo& info = last.place();
    CHECK(info.column == 0);
    CHECK(info.row == 3);
    CHECK(info.colSpan == 1);
    CHECK(info.rowSpan == 1);
    CHECK(info.alignFlags == 0);
    // The single column stretches unless told to fit its content.
    CHECK_FALSE(vert->isFixedWidth());
}

TEST_CASE("Vertical layout rebuilds its rows only when the child count changes", "[layout-grid]") {
    guitest::ToolkitState state;
    auto* vert = new gui::VertLayout;
    vert->columnSizing = 2;
    vert->fitFlags = 0;
    LayoutGroup g(vert, 0, 0, 60, 100);
    LayoutBox& first = g.addBox(20, 10);
    g.addBox(30, 10);
    g.layout();
    CHECK(vert->isFixedWidth());
    CHECK(edgesText(vert->rowEdges) == "0 10 20");
    // A later change of vSizing does not reach the row ...
    first.vSizing(1);
    g.relayout(FL_LAYOUT_ALL);
    g.layout();
    CHECK(edgesText(vert->rowEdges) == "0 10 20");
    // ... until a child comes or goes.
    g.addBox(10, 10);
    g.layout();
    CHECK(edgesText(vert->rowEdges) == "0 80 90 100");
}
