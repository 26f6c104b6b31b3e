// The horizontal flow layout: line breaking, stretching, alignment groups,
// vertical alignment in a line, and how the group fits its content.
#include <catch2/catch.hpp>

#include <vector>

#include "gui/layout_horz.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace layouttest;

namespace {

// One item of a flow case.
struct FlowItem {
    int w, h;
    uint8_t hSizing = 0;
    uint8_t hAlign = 6;
    uint8_t vAlign = 6;
    int flags = 0;
};

struct FlowCase {
    const char* name;
    int groupW;
    int columnSpacing;
    int rowSpacing;
    std::vector<FlowItem> items;
    std::vector<LayoutRect> placed;
    LayoutRect group;
};

constexpr int kBreak = gui::AlignInfo::kLineBreak;
constexpr int kKeep = gui::AlignInfo::kKeepWithPrevious;

}  // namespace

TEST_CASE("Flow layout places items line by line", "[layout-flow]") {
    guitest::ToolkitState state;
    const FlowCase cases[] = {
        {"the item that reaches the client width exactly goes to the next line",
         100, 0, 0,
         {{30, 10}, {30, 10}, {40, 10}},
         {{0, 0, 30, 10}, {30, 0, 30, 10}, {0, 10, 40, 10}},
         {0, 0, 100, 20}},
        {"one pixel less fits",
         100, 0, 0,
         {{30, 10}, {30, 10}, {39, 10}},
         {{0, 0, 30, 10}, {30, 0, 30, 10}, {60, 0, 39, 10}},
         {0, 0, 100, 10}},
        {"spacing counts in front of every item but a line's first",
         100, 5, 3,
         {{30, 10}, {30, 10}, {30, 10}},
         {{0, 0, 30, 10}, {35, 0, 30, 10}, {0, 13, 30, 10}},
         {0, 0, 100, 23}},
        {"three stretching items share 10 free pixels as 3, 3 and 4",
         100, 0, 0,
         {{90, 10}, {1, 10, 1}, {1, 10, 1}, {1, 10, 1}},
         {{0, 0, 90, 10}, {90, 0, 3, 10}, {93, 0, 3, 10}, {96, 0, 4, 10}},
         {0, 0, 100, 10}},
        {"an over-wide item stays alone and every line is laid out against it",
         100, 0, 0,
         {{50, 10}, {150, 10}, {30, 10, 0, 1}},
         {{0, 0, 50, 10}, {0, 10, 150, 10}, {60, 20, 30, 10}},
         {0, 0, 150, 30}},
        {"a line break on a line's first item does nothing, elsewhere it opens a line",
         100, 0, 0,
         {{20, 10, 0, 6, 6, kBreak}, {20, 10}, {20, 10, 0, 6, 6, kBreak}},
         {{0, 0, 20, 10}, {20, 0, 20, 10}, {0, 10, 20, 10}},
         {0, 0, 100, 20}},
        {"an item kept with the previous one moves to the next line with it",
         100, 0, 0,
         {{40, 10}, {40, 10}, {30, 10, 0, 6, 6, kKeep}},
         {{0, 0, 40, 10}, {0, 10, 40, 10}, {40, 10, 30, 10}},
         {0, 0, 100, 20}},
        {"a kept item that does not fit behind its line's first breaks away",
         100, 0, 0,
         {{10, 10}, {60, 10}, {50, 10, 0, 6, 6, kKeep}},
         {{0, 0, 10, 10}, {0, 10, 60, 10}, {0, 20, 50, 10}},
         {0, 0, 100, 30}},
        {"a left-aligned item after a centred one joins the centre group",
         100, 0, 0,
         {{20, 10, 0, 1}, {20, 10, 0, 0}},
         {{30, 0, 20, 10}, {50, 0, 20, 10}},
         {0, 0, 100, 10}},
        {"left, centre and right groups on one line",
         100, 2, 0,
         {{10, 10, 0, 0}, {20, 10, 0, 1}, {10, 10, 0, 2}, {5, 10, 0, 2}},
         {{0, 0, 10, 10}, {40, 0, 20, 10}, {83, 0, 10, 10}, {95, 0, 5, 10}},
         {0, 0, 100, 10}},
        {"a centre group that would reach into the right group moves left",
         100, 0, 0,
         {{10, 10, 0, 0}, {60, 10, 0, 1}, {25, 10, 0, 2}},
         {{0, 0, 10, 10}, {15, 0, 60, 10}, {75, 0, 25, 10}},
         {0, 0, 100, 10}},
        {"a stretching item on the line leaves no room for groups",
         100, 0, 0,
         {{10, 10, 0, 2}, {10, 10, 1}},
         {{0, 0, 10, 10}, {10, 0, 90, 10}},
         {0, 0, 100, 10}},
        {"items are centred in the line's height unless top or bottom",
         100, 0, 0,
         {{10, 20}, {10, 10, 0, 6, 3}, {10, 10, 0, 6, 4}, {10, 10}, {10, 10, 0, 6, 9}},
         {{0, 0, 10, 20}, {10, 0, 10, 10}, {20, 10, 10, 10}, {30, 5, 10, 10}, {40, 5, 10, 10}},
         {0, 0, 100, 20}},
    };
    for (const FlowCase& c : cases) {
        SECTION(c.name) {
            auto* flow = new gui::HorzLayout;
            flow->columnSpacing = c.columnSpacing;
            flow->rowSpacing = c.rowSpacing;
            LayoutGroup g(flow, 0, 0, c.groupW, 300);
            for (const FlowItem& item : c.items) {
                LayoutBox& b = g.addBox(item.w, item.h);
                b.hSizing(item.hSizing).hAlign(item.hAlign).vAlign(item.vAlign).flags(item.flags);
            }
            g.layout();
            CHECK(layoutRectsText(layoutChildRects(g)) == layoutRectsText(c.placed));
            CHECK(layoutRectText(layoutRectOf(g)) == layoutRectText(c.group));
            CHECK(flow->contentHeight == c.group[3]);
        }
    }
}

TEST_CASE("Flow layout keeps the group's width and follows the content's height", "[layout-flow]") {
    guitest::ToolkitState state;
    struct Case {
        int fitFlags;
        LayoutRect group;
    } cases[] = {
        {3, {5, 7, 200, 10}},
        {1, {5, 7, 200, 300}},
        {2, {5, 7, 200, 10}},
        {0, {5, 7, 200, 300}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.fitFlags);
        auto* flow = new gui::HorzLayout;
        flow->fitFlags = c.fitFlags;
        LayoutGroup g(flow, 5, 7, 200, 300);
        g.addBox(50, 10);
        g.layout();
        CHECK(layoutRectText(layoutRectOf(g)) == layoutRectText(c.group));
        CHECK(layoutRectText(layoutRectOf(*g.child(0))) == "(5,7 50x10)");
        CHECK(flow->contentWidth == 50);
    }
}

TEST_CASE("Flow layout without children takes only its insets and header", "[layout-flow]") {
    guitest::ToolkitState state;
    auto* flow = new gui::HorzLayout;
    flow->headerHeight = 5;
    flow->marginLeft = 1;
    flow->marginTop = 4;
    LayoutGroup g(flow, 0, 0, 120, 300);
    g.setPadding(3, 2);
    // A hidden child and one the layout does not manage take no part.
    g.addBox(40, 40).hide();
    auto* unmanaged = new LayoutBox(30, 30);
    g.add(unmanaged);
    unmanaged->clear_flag(Fl_Widget::LAYOUT_MANAGED);
    unmanaged->resize(70, 80, 30, 30);
    CHECK(flow->layout(g));
    CHECK(flow->contentWidth == 6 + 1);
    CHECK(flow->contentHeight == 4 + 4 + 5);
    CHECK(layoutRectText(layoutRectOf(g)) == "(0,0 120x13)");
    CHECK(layoutRectText(layoutRectOf(*unmanaged)) == "(70,80 30x30)");
    // Settled: the next pass changes nothing.
    CHECK_FALSE(flow->layout(g));
}

TEST_CASE("Flow layout starts below the header inside the insets", "[layout-flow]") {
    guitest::ToolkitState state;
    auto* flow = new gui::HorzLayout;
    flow->headerHeight = 12;
    flow->marginLeft = 4;
    LayoutGroup g(flow, 10, 20, 100, 300);
    g.setPadding(2, 3);
    g.addBox(30, 10);
    g.addBox(30, 14);
    g.layout();
    CHECK(layoutRectsText(layoutChildRects(g)) == "(16,37 30x10) (46,35 30x14)");
    CHECK(layoutRectText(layoutRectOf(g)) == "(10,20 100x32)");
    CHECK(flow->contentWidth == 60 + 8);
}

TEST_CASE("A stretching form control breaks lines by its designed width", "[layout-flow]") {
    guitest::ToolkitState state;
    // A control stretched wide by an earlier pass would otherwise push
    // itself onto a line of its own.
    class DesignedBox : public LayoutBox, public gui::DesignedControl {
    public:
        DesignedBox() : LayoutBox(80, 10) {}
        int designWidth() const override { return 20; }
    };
    auto* flow = new gui::HorzLayout;
    LayoutGroup g(flow, 0, 0, 100, 300);
    g.addBox(50, 10);
    auto* control = new DesignedBox;
    control->hSizing(1);
    g.add(control);
    g.layout();
    CHECK(layoutRectsText(layoutChildRects(g)) == "(0,0 50x10) (50,0 50x10)");
}

TEST_CASE("Flow layout counts a child's minimum width and runs its layout step", "[layout-flow]") {
    guitest::ToolkitState state;
    auto* flow = new gui::HorzLayout;
    LayoutGroup g(flow, 0, 0, 100, 300);
    // The minimum counts for breaking even while the widget is narrower.
    LayoutBox& narrow = g.addBox(30, 10);
    narrow.limits(60, 0, 0, 0);
    g.addBox(30, 10);
    // A nested flow lays out its own children inside the outer pass.
    auto& inner = g.addGroup(new gui::HorzLayout, 10, 10);
    inner.addBox(25, 8);
    g.layout();
    CHECK(layoutRectText(layoutRectOf(*g.child(1))) == "(60,0 30x10)");
    CHECK(layoutRectText(layoutRectOf(inner)) == "(0,10 25x8)");
    CHECK(layoutRectText(layoutRectOf(*inner.child(0))) == "(0,10 25x8)");
}
