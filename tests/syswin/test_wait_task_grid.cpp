// The wait window's task grid: row height from the font, the grid's
// height, what a stopped row keeps, and the elapsed time of a row.
#include <catch2/catch.hpp>

#include "gui/fltk/fl_draw.h"
#include "wait_window_test_util.h"

using namespace waitwin;

TEST_CASE("Task rows are 32 pixels for small fonts, else twice the font height plus 10", "[wait_task_grid]") {
    WaitScene s;
    s.startBase(1);
    s.enter(1);
    s.enter(1);
    s.frame();
    gui::TaskGrid& grid = s.window()->taskGrid();
    REQUIRE(grid.rowCount() == 3);
    int small = 0, large = 0;
    for (int size = 6; size <= 30 && (!small || !large); ++size) {
        const int doubled = 2 * fl_height(grid.labelfont(), size);
        if (doubled <= 22 && !small) small = size;
        if (doubled > 22 && !large) large = size;
    }
    REQUIRE(small);
    REQUIRE(large);
    grid.labelsize(small);
    CHECK(grid.taskRowHeight() == 32);
    CHECK(grid.wantedHeight() == 102);
    grid.labelsize(large);
    const int doubled = 2 * fl_height(grid.labelfont(), large);
    CHECK(grid.taskRowHeight() == doubled + 10);
    CHECK(grid.wantedHeight() == 3 * (doubled + 11) + 3);
}

TEST_CASE("A stopped row keeps what it showed", "[wait_task_grid]") {
    WaitScene s;
    StoppableClasses classes;
    auto first = s.startBase(11);
    first->setHideButton(false);
    first->setText("чтение");
    auto second = s.enter(12);
    second->setText("запись");
    first->setPosition(40);
    second->setPosition(40);
    s.draw();
    gui::TaskGrid& grid = s.window()->taskGrid();
    REQUIRE(grid.stopped().count() == 2);
    CHECK(grid.stopped()[0].progress == Approx(0.4));

    SECTION("an interrupted bar stays at 40 % while the position moves") {
        second->finishInterrupted(true);
        second->setPosition(90);
        s.draw();
        CHECK(grid.stopped()[1].progress == Approx(0.4));
    }
    SECTION("a finished bar follows the position") {
        second->finishSuccess(true);
        second->setPosition(90);
        s.draw();
        CHECK(grid.stopped()[1].progress == Approx(0.9));
    }
    SECTION("a finished row freezes its text and time until the rows are synced") {
        second->finishSuccess(true);
        s.draw();
        core::setLocalClock(secondsAfterBase(70));
        second->text = "изменено";
        s.draw();
        CHECK(grid.stopped()[1].text == "запись");
        CHECK(grid.stopped()[1].elapsed == "00:00");
        CHECK(grid.stopped()[0].elapsed == "01:10");
        grid.syncRows();
        CHECK(grid.stopped()[1].text == "изменено");
        CHECK(grid.stopped()[1].elapsed == "00:00");
    }
}

TEST_CASE("A row shows how long its task has run", "[wait_task_grid]") {
    WaitScene s;
    s.startBase(1);
    core::setLocalClock(secondsAfterBase(3600 + 5 * 60 + 3));
    s.draw();
    CHECK(s.window()->taskGrid().stopped()[0].elapsed == "1ч. 05:03");
}
