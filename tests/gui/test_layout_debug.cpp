// The grid's diagnostic overlay: a golden sheet at pixel scale 1 and 2, and
// the drawing calls it makes.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/layout_grid.h"
#include "gui_test_util.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using namespace layouttest;

namespace {

const int kDebugSheetW = 200;
const int kDebugSheetH = 110;

// Restores the overlay switch.
struct DebugSwitchGuard {
    explicit DebugSwitchGuard(bool on) { Fl_Layout_Switches::debug = on; }
    ~DebugSwitchGuard() { Fl_Layout_Switches::debug = false; }
};

// A white sheet with a framed grid group of three columns and two rows.
struct DebugSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    LayoutGroup* group = nullptr;
    gui::GridLayout* grid = nullptr;

    DebugSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kDebugSheetW, kDebugSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        grid = new gui::GridLayout;
        grid->setGrid(3, 2, 0, 0);
        grid->setColumnStretch(1);
        grid->columnSpacing = 6;
        grid->rowSpacing = 4;
        grid->fitFlags = 0;
        group = new LayoutGroup(grid, 20, 24, 160, 70);
        root->add(*group);
        group->Fl_Widget::box(FL_BORDER_BOX);
        group->color(0xF4F4F400);
        group->setPadding(3, 3);
        const Fl_Color colours[] = {0x9CC3E600, 0xB6D7A800, 0xF9CB9C00, 0xD5A6BD00, 0xFFE59900};
        const int sizes[][2] = {{30, 20}, {40, 24}, {24, 16}, {50, 18}, {20, 30}};
        for (int i = 0; i < 5; ++i) {
            LayoutBox& b = group->addBox(sizes[i][0], sizes[i][1]);
            b.color(colours[i]);
            if (i == 1) b.hSizing(1);
        }
        group->layout();
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("The grid's debug overlay over a grid group", "[golden][layout-debug]") {
    DebugSwitchGuard overlay(true);
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        DebugSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kDebugSheetW, kDebugSheetH);
        CHECK(compareGolden(goldenDir(), "layout_grid_debug_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("The debug overlay is drawn only while the switch is on", "[layout-debug]") {
    DebugSheet sheet;
    for (bool on : {false, true}) {
        CAPTURE(on);
        DebugSwitchGuard overlay(on);
        Frame frame(1);
        sheet.draw();
        // In the gap between the first two columns, on the first row edge.
        int cx, cy, cw, ch;
        sheet.group->clientArea(cx, cy, cw, ch);
        const auto p = devicePixel(cx + sheet.grid->columnEdges[1] - 3, cy + sheet.grid->rowEdges[1]);
        CHECK(isWhite(p) == false);
        const std::array<int, 3> background = {0xF4, 0xF4, 0xF4};
        CHECK((p == background) == !on);
    }
}
