// Grid input: the key table, Shift+Down selection, wheel scrolling and
// zoom with its label on the frame clock, column resizing, header clicks
// and drags with auto-scroll, the context menu threshold and refused
// moves of the current cell.
#include <catch2/catch.hpp>

#include "grid_test_util.h"
#include "gui/style_grid.h"
#include "gui_test_util.h"
#include "sdl_event_fixture.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::Grid;
using gui::GridColumn;

namespace {

// Frame clock and toolkit globals put back after each test.
struct GridInputScope {
    ToolkitState toolkit;
    ThemeSettingsGuard theme;
    uint32_t savedFrame = Fl::frame_time;
    GridInputScope() { useInitialThemeSettings(); }
    ~GridInputScope() {
        Fl::frame_time = savedFrame;
        Fl::e_clicks = 0;
        Fl::e_dx = Fl::e_dy = 0;
    }
};

int gridKey(Grid& grid, int key, int state = 0, const char* text = "") {
    setKey(key, text, state);
    return grid.handle(FL_KEYDOWN);
}

void gridMouse(Grid& grid, int event, int x, int y, int button = 1, int state = 0) {
    setPointer(x, y);
    Fl::e_keysym = FL_Button + button;
    const int held = button == 1 ? FL_BUTTON1 : FL_BUTTON3;
    Fl::e_state = state | (event == FL_RELEASE || event == FL_MOVE ? 0 : held);
    grid.handle(event);
}

void runGridClock(uint32_t ms) {
    Fl::frame_time += ms;
    Fl::run_timeouts();
}

}  // namespace

TEST_CASE("grid keys move the current cell and ask for edits", "[grid][input]") {
    GridInputScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50, 50, 50, 50}, 30, 300, 100);
    REQUIRE(grid._rowsPerPage == 4);

    struct Step {
        int key;
        int state;
        const char* text;
        int result;
        int col, row;
        const char* log;
    };
    const Step steps[] = {
        {FL_Right, 0, "", 1, 1, 0, "endEdit changed1,0"},
        {FL_Down, 0, "", 1, 1, 1, "endEdit endEdit changed1,1"},
        {FL_Page_Down, 0, "", 1, 1, 5, "endEdit endEdit changed1,5"},
        {FL_Page_Down, FL_CTRL, "", 1, 1, 9, "endEdit endEdit changed1,9"},
        {FL_Home, FL_CTRL, "", 1, 1, 0, "endEdit endEdit changed1,0"},
        {FL_End, FL_CTRL, "", 1, 1, 29, "endEdit endEdit changed1,29"},
        {FL_Page_Up, 0, "", 1, 1, 25, "endEdit endEdit changed1,25"},
        {FL_Home, 0, "", 1, 0, 25, "endEdit changed0,25"},
        {FL_End, 0, "", 1, 3, 25, "endEdit changed3,25"},
        {FL_Left, FL_CTRL, "", 0, 3, 25, ""},
        {FL_Up, FL_ALT, "", 0, 3, 25, ""},
        {FL_Enter, 0, "", 1, 3, 25, "edit2: button2"},
        {FL_Enter, FL_SHIFT, "", 0, 3, 25, ""},
        {FL_F + 2, 0, "", 1, 3, 25, "edit1:"},
        {FL_F + 2, FL_CTRL, "", 0, 3, 25, ""},
        {'x', 0, "x", 1, 3, 25, "edit1:x"},
        {'x', FL_CTRL, "x", 0, 3, 25, ""},
        {'a', FL_CTRL, "a", 1, 3, 25, "selectAll"},
        {'0', FL_CTRL, "0", 0, 3, 25, ""},
        {FL_Escape, 0, "", 0, 3, 25, "clearSelection"},
        {FL_Menu, 0, "", 0, 3, 25, ""},
    };
    for (const Step& s : steps) {
        CAPTURE(s.key, s.state);
        grid.log.clear();
        CHECK(gridKey(grid, s.key, s.state, s.text) == s.result);
        CHECK(grid.currentColumn() == s.col);
        CHECK(grid.currentRow() == s.row);
        CHECK(grid.joined() == s.log);
    }
    CHECK(grid._editByF2 == 0);

    SECTION("Shift+Down twice toggles the first row once") {
        grid.log.clear();
        gridKey(grid, FL_Home, FL_CTRL);
        grid.log.clear();
        gridKey(grid, FL_Down, FL_SHIFT);
        gridKey(grid, FL_Down, FL_SHIFT);
        std::string toggles;
        for (const std::string& l : grid.log)
            if (l.rfind("toggle", 0) == 0) toggles += l + " ";
        CHECK(toggles == "toggle0 toggle1 ");
    }
    SECTION("Alt+Down opens the drop-down of kinds 2 and 3 only") {
        grid.column(3)->_cellKind = GridColumn::kDropDown;
        grid.log.clear();
        gridKey(grid, FL_Down, FL_ALT);
        CHECK(grid.joined() == "dropdown1");
        grid.column(3)->_cellKind = GridColumn::kArrow;
        grid.log.clear();
        gridKey(grid, FL_Down, FL_ALT);
        CHECK(grid.joined() == "button1");
        grid.column(3)->_cellKind = GridColumn::kEllipsis;
        grid.log.clear();
        gridKey(grid, FL_Down, FL_ALT);
        CHECK(grid.joined() == "");
    }
    SECTION("a column that cannot take the focus is passed over") {
        gridKey(grid, FL_Home, 0);
        grid.column(1)->focusable = 0;
        gridKey(grid, FL_Right, 0);
        CHECK(grid.currentColumn() == 2);
        gridKey(grid, FL_Left, 0);
        CHECK(grid.currentColumn() == 0);
    }
}

TEST_CASE("grid zoom: steps of 0.1 between 0.5 and 2.5, the label for two seconds", "[grid][input]") {
    GridInputScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kZoom;
    setUpGrid(grid, {50}, 5, 200, 100);
    Fl::frame_time = 1000;
    setPointer(10, 10);
    Fl::e_state = FL_CTRL;
    for (int i = 0; i < 30; ++i) {
        Fl::e_dy = -1;
        CHECK(grid.handle(FL_MOUSEWHEEL) == 1);
    }
    CHECK(grid._zoom == Approx(2.5));
    CHECK(grid._showZoom == 1);
    for (int i = 0; i < 30; ++i) {
        Fl::e_dy = 1;
        grid.handle(FL_MOUSEWHEEL);
    }
    CHECK(grid._zoom == Approx(0.5));
    runGridClock(1999);
    CHECK(grid._showZoom == 1);
    runGridClock(1);
    CHECK(grid._showZoom == 0);
    gridKey(grid, '0', FL_CTRL, "0");
    CHECK(grid._zoom == 1.0);
    grid._flags &= ~uint32_t(Grid::kZoom);
    Fl::e_state = FL_CTRL;
    Fl::e_dy = -1;
    grid.handle(FL_MOUSEWHEEL);
    CHECK(grid._zoom == 1.0);
    Fl::remove_timeout(nullptr, &grid);
}

TEST_CASE("grid wheel: one unit one row, the end passed on with its flag", "[grid][input]") {
    GridInputScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50}, 10, 200, 100);
    setPointer(10, 10);
    Fl::e_state = 0;
    Fl::e_dy = 1;
    CHECK(grid.handle(FL_MOUSEWHEEL) == 1);
    CHECK(grid._topRow == 1);
    Fl::e_dy = 100;
    grid.handle(FL_MOUSEWHEEL);
    CHECK(grid._topRow == 10 - grid._rowsPerPage);
    CHECK(grid.handle(FL_MOUSEWHEEL) == 1);
    grid._flags |= Grid::kWheelPassesOn;
    CHECK(grid.handle(FL_MOUSEWHEEL) == 0);
    setPointer(500, 500);
    CHECK(grid.handle(FL_MOUSEWHEEL) == 0);
}

TEST_CASE("grid mouse on cells: moves, refusals and retries", "[grid][input]") {
    GridInputScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50, 50, 50}, 10, 300, 200);
    int x, y, w, h;
    REQUIRE(grid.cellRect(2, 3, x, y, w, h));

    SECTION("a press moves the current cell") {
        gridMouse(grid, FL_PUSH, x + 5, y + 5);
        CHECK(grid.currentColumn() == 2);
        CHECK(grid.currentRow() == 3);
        CHECK(grid.joined() == "endEdit changed2,3");
    }
    SECTION("a non-focusable column ignores the press") {
        grid.column(2)->focusable = 0;
        gridMouse(grid, FL_PUSH, x + 5, y + 5);
        CHECK(grid.currentColumn() == 0);
        CHECK(grid.currentRow() == 0);
    }
    SECTION("endEdit 0 blocks the move") {
        grid.endEditResult = core::AsyncBool::False;
        gridMouse(grid, FL_PUSH, x + 5, y + 5);
        CHECK(grid.currentColumn() == 0);
        CHECK(grid.currentRow() == 0);
    }
    SECTION("endEdit 2 retries from a zero-delay timeout") {
        Fl::frame_time = 5000;
        grid.endEditResult = core::AsyncBool::Wait;
        gridMouse(grid, FL_PUSH, x + 5, y + 5);
        CHECK(grid.currentRow() == 0);
        runGridClock(1);
        CHECK(grid.currentRow() == 0);
        grid.endEditResult = core::AsyncBool::True;
        runGridClock(1);
        CHECK(grid.currentColumn() == 2);
        CHECK(grid.currentRow() == 3);
        Fl::remove_timeout(nullptr, &grid);
    }
    SECTION("an ellipsis button in the current cell clicks; Shift presses select a range") {
        grid.column(2)->_cellKind = GridColumn::kEllipsis;
        gridMouse(grid, FL_PUSH, x + 5, y + 5);
        grid.log.clear();
        gridMouse(grid, FL_PUSH, x + w - 2, y + 2);
        CHECK(grid._buttonPressed == 1);
        gridMouse(grid, FL_RELEASE, x + w - 2, y + 2);
        CHECK(grid.joined() == "button1up");
        grid.log.clear();
        int x2, y2, w2, h2;
        grid.cellRect(2, 5, x2, y2, w2, h2);
        gridMouse(grid, FL_PUSH, x2 + 5, y2 + 5, 1, FL_SHIFT);
        CHECK(grid.log.size() >= 3);
        CHECK(grid.log[0] == "toggle3");
        CHECK(grid.log[2] == "toggle5");
    }
    SECTION("a press on the load-more line") {
        grid._moreHeight = 16;
        grid.layoutNow();
        grid.draw();
        REQUIRE(grid._moreTop >= 0);
        grid.log.clear();
        gridMouse(grid, FL_PUSH, 20, grid._moreTop + 5);
        CHECK(grid.joined() == "more");
    }
}

TEST_CASE("grid header: resize borders, clicks, drags and auto-scroll", "[grid][input]") {
    GridInputScope scope;
    GlWindow::instance();
    TestGrid grid;
    setUpGrid(grid, {50, 60, 70}, 5, 400, 200);
    int dx, dy, dw, dh;
    grid.dataArea(dx, dy, dw, dh);
    const int hy = grid.clientTop() + 3;

    SECTION("the border between L - 4 and L + 4 resizes, the width divided by the zoom") {
        const int border = dx + 51;
        gridMouse(grid, FL_MOVE, border - 5, hy);
        CHECK(grid._resizeCol == -1);
        gridMouse(grid, FL_MOVE, border - 4, hy);
        CHECK(grid._resizeCol == 0);
        gridMouse(grid, FL_MOVE, border + 3, hy);
        CHECK(grid._resizeCol == 0);
        gridMouse(grid, FL_MOVE, border + 4, hy);
        CHECK(grid._resizeCol == -1);
        grid._flags |= Grid::kZoom;
        grid._zoom = 2.0;
        grid.layoutNow();
        grid.dataArea(dx, dy, dw, dh);
        const int zoomedBorder = dx + 101;
        gridMouse(grid, FL_MOVE, zoomedBorder, hy);
        REQUIRE(grid._resizeCol == 0);
        gridMouse(grid, FL_PUSH, zoomedBorder, hy);
        gridMouse(grid, FL_DRAG, zoomedBorder + 20, hy);
        CHECK(grid.column(0)->width == 60);
        gridMouse(grid, FL_RELEASE, zoomedBorder + 20, hy);
        CHECK(grid.joined() == "resized:C0=60");
        CHECK(grid._resizeCol == -1);
    }
    SECTION("a one-column grid stretched by its owner offers no border") {
        TestGrid single;
        single.addColumn(gridColumn("Only", 380, GridColumn::kStretchable));
        single._rowHeight = 20;
        single.setRowCount(2);
        single.resize(0, 0, 400, 200);
        single.layoutNow();
        single.column(0)->widthMode = 2;
        int sx, sy, sw, sh;
        single.dataArea(sx, sy, sw, sh);
        const int right = sx + single.column(0)->width + 1;
        gridMouse(single, FL_MOVE, right, hy);
        CHECK(single._resizeCol == -1);
        single.column(0)->widthMode = 0;
        gridMouse(single, FL_MOVE, right, hy);
        CHECK(single._resizeCol == 0);
    }
    SECTION("a drag onto itself is a header click; a drop moves the column") {
        gridMouse(grid, FL_PUSH, dx + 70, hy);
        CHECK(grid._dragFrom == 1);
        gridMouse(grid, FL_DRAG, dx + 75, hy);
        gridMouse(grid, FL_RELEASE, dx + 75, hy);
        CHECK(grid.joined() == "headerClick:C1");
        grid.log.clear();
        gridMouse(grid, FL_PUSH, dx + 70, hy);
        Fl::pushed(&grid);
        gridMouse(grid, FL_DRAG, dx + 150, hy);
        CHECK(grid._dragTo == 2);
        gridMouse(grid, FL_RELEASE, dx + 150, hy);
        grid.layoutNow();
        CHECK(std::string(grid.column(2)->caption.c_str()) == "C1");
        CHECK(grid.joined() == "");
    }
    SECTION("columns with flag 0x8000 refuse drops") {
        grid.column(2)->flags |= GridColumn::kUnmovable;
        gridMouse(grid, FL_PUSH, dx + 70, hy);
        Fl::pushed(&grid);
        gridMouse(grid, FL_DRAG, dx + 150, hy);
        gridMouse(grid, FL_RELEASE, dx + 150, hy);
        grid.layoutNow();
        CHECK(std::string(grid.column(1)->caption.c_str()) == "C1");
    }
    SECTION("at the left edge with columns scrolled the view scrolls every 1/6 s") {
        TestGrid wide;
        setUpGrid(wide, {100, 100, 100, 100, 100}, 3, 250, 150);
        wide._firstCol = 3;
        wide._curCol = 3;
        wide.updateHorzScroll(false);
        int wx, wy, ww, wh;
        wide.dataArea(wx, wy, ww, wh);
        Fl::frame_time = 10000;
        gridMouse(wide, FL_PUSH, wx + 30, hy);
        REQUIRE(wide._dragFrom == 3);
        Fl::pushed(&wide);
        gridMouse(wide, FL_DRAG, wx - 1, hy);
        CHECK(wide._dragTo == -1);
        CHECK(wide.autoScrolling());
        runGridClock(166);
        CHECK(wide._firstCol == 3);
        runGridClock(1);
        CHECK(wide._firstCol == 2);
        runGridClock(167);
        CHECK(wide._firstCol == 1);
        runGridClock(167);
        CHECK(wide._firstCol == 0);
        gridMouse(wide, FL_RELEASE, wx - 1, hy);
        CHECK_FALSE(wide.autoScrolling());
        Fl::remove_timeout(nullptr, &wide);
    }
}

TEST_CASE("grid context menu: pending only within 4 pixels of the right press", "[grid][input]") {
    GridInputScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50, 50}, 5, 200, 150);
    gridMouse(grid, FL_PUSH, 20, 20, 3);
    CHECK((grid._state & Grid::kContextMenuPending) != 0);
    gridMouse(grid, FL_DRAG, 24, 16, 3);
    CHECK((grid._state & Grid::kContextMenuPending) != 0);
    gridMouse(grid, FL_DRAG, 25, 20, 3);
    CHECK((grid._state & Grid::kContextMenuPending) == 0);
    gridMouse(grid, FL_PUSH, 20, 20, 1);
    CHECK((grid._state & Grid::kContextMenuPending) == 0);
    // No menu: the Menu key is not taken.
    CHECK(gridKey(grid, FL_Menu) == 0);
}

TEST_CASE("grid input through SDL events: a click, arrow keys and the wheel", "[grid][input][sdl]") {
    SdlEventScope scope;
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    ToolkitState toolkit;
    Fl_Window window{400, 300};
    TestGrid* grid = new TestGrid(&window);
    grid->_flags |= Grid::kNoHeader;
    setUpGrid(*grid, {50, 50, 50}, 40, 300, 200);
    window.end();
    window.show();
    pump(window, 1000);
    int x, y, w, h;
    REQUIRE(grid->cellRect(1, 2, x, y, w, h));
    scope.input.x = x + 5;
    scope.input.y = y + 5;
    queueButton(true, SDL_BUTTON_LEFT, 1010);
    queueButton(false, SDL_BUTTON_LEFT, 1020);
    pump(window, 1030);
    CHECK(grid->currentColumn() == 1);
    CHECK(grid->currentRow() == 2);
    CHECK(Fl::focus() == grid);
    queueKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 1040);
    queueKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 1045);
    queueKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 1050);
    queueKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 1055);
    pump(window, 1060);
    CHECK(grid->currentRow() == 3);
    CHECK(grid->currentColumn() == 2);
    // One notch, then two: one row each.
    queueWheel(0, -120, 1070);
    queueWheel(0, -240, 1071);
    pump(window, 1080);
    CHECK(grid->_topRow == 3);
}
