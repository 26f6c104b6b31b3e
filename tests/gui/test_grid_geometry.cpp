// Grid geometry: data area, cell rectangles and hit tests with fixed and
// scrolled columns and rows, scroll ranges, stretching, automatic fixed
// columns, header and row heights, and the flat column list.
#include <catch2/catch.hpp>

#include "grid_test_util.h"
#include "gui/style_grid.h"
#include "gui/style_scrollbar.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;
using gui::Grid;
using gui::GridColumn;

TEST_CASE("grid data area: one pixel without a header, the bars' room", "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50, 60}, 3, 300, 200);
    int dx, dy, dw, dh;
    grid.dataArea(dx, dy, dw, dh);
    CHECK(dx == grid.clientLeft());
    CHECK(dy == grid.clientTop() + 1);
    CHECK(dw == 300 - grid.nonClientWidth());
    CHECK(dh == 200 - 1 - grid.nonClientHeight());
    CHECK(grid._headerHeight == 0);

    SECTION("an indicator column and a load-more line") {
        grid._indicatorWidth = 12;
        grid._moreHeight = 15;
        grid.dataArea(dx, dy, dw, dh);
        CHECK(dx == grid.clientLeft() + 12);
        CHECK(dw == 300 - grid.nonClientWidth() - 12 - 1);
        CHECK(dh == 200 - 1 - grid.nonClientHeight() - 15);
    }
    SECTION("the vertical bar takes the style's width, at most 8, unless shown always") {
        grid.setRowCount(100);
        grid.layoutNow();
        REQUIRE(grid.isVertScrollable());
        const int size = grid.scrollBarSize();
        grid.dataArea(dx, dy, dw, dh);
        CHECK(dw == 300 - grid.nonClientWidth() - std::min(size, 8));
        grid.setBarMode(2);
        grid.dataArea(dx, dy, dw, dh);
        CHECK(dw == 300 - grid.nonClientWidth() - size);
    }
}

TEST_CASE("grid cell rectangles and hit tests", "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    grid._requestedFixedCols = 1;
    grid._fixedRows = 2;
    setUpGrid(grid, {50, 60, 70, 80}, 100, 300, 300);
    REQUIRE(grid._fixedCols == 1);
    // Column 1 and rows 2 to 4 are scrolled out.
    grid._firstCol = 2;
    grid._topRow = 5;
    int dx, dy, dw, dh;
    grid.dataArea(dx, dy, dw, dh);

    struct RectCase {
        int c, r;
        bool ok;
        int x, y, w, h;
    };
    const RectCase rects[] = {
        {0, 0, true, dx, dy, 50, 20},
        {1, 0, true, dx - 61, dy, 60, 20},
        {2, 1, true, dx + 51, dy + 21, 70, 20},
        {3, 5, true, dx + 51 + 71, dy + 42, 80, 20},
        {3, 6, true, dx + 51 + 71, dy + 63, 80, 20},
        {0, 3, true, dx, dy - 42, 50, 20},
        {0, 4, true, dx, dy - 21, 50, 20},
        {4, 0, false, 0, 0, 0, 0},
        {-1, 0, false, 0, 0, 0, 0},
        {0, -1, false, 0, 0, 0, 0},
        {0, 100, false, 0, 0, 0, 0},
    };
    for (const RectCase& k : rects) {
        CAPTURE(k.c, k.r);
        int x = -7, y = -7, w = -7, h = -7;
        CHECK(grid.cellRect(k.c, k.r, x, y, w, h) == k.ok);
        CHECK(x == k.x);
        CHECK(y == k.y);
        CHECK(w == k.w);
        CHECK(h == k.h);
    }

    struct HitCase {
        int px, py;
        int c, r;
    };
    const HitCase hits[] = {
        {dx, dy, 0, 0},
        // A point on a grid line belongs to the cell left of it or above it.
        {dx + 50, dy + 20, 0, 0},
        {dx + 51, dy + 21, 2, 1},
        {dx + 51, dy + 42, 2, 5},
        {dx + 121, dy + 62, 2, 5},
        {dx + 122, dy + 63, 3, 6},
        {dx - 1, dy, -1, -1},
        {dx, dy - 1, -1, -1},
        {dx + 51 + 71 + 81 + 5, dy, -1, -1},
    };
    for (const HitCase& k : hits) {
        CAPTURE(k.px, k.py);
        int c = 9, r = 9;
        CHECK(grid.cellAt(k.px, k.py, c, r) == (k.c >= 0));
        if (k.c >= 0) {
            CHECK(c == k.c);
            CHECK(r == k.r);
        }
    }

    SECTION("an extra row takes any row index and answers row 0 below the rows") {
        grid.extraRow = true;
        grid.setRowCount(2);
        grid._fixedRows = 0;
        grid._topRow = 0;
        int x, y, w, h;
        CHECK(grid.cellRect(2, 1000, x, y, w, h));
        CHECK(y == dy);
        CHECK(h == 21);
        int c, r;
        CHECK(grid.cellAt(dx + 55, dy + 200, c, r));
        CHECK(c == 2);
        CHECK(r == 0);
    }
    SECTION("the indicator row under a point") {
        grid._indicatorWidth = 10;
        grid.dataArea(dx, dy, dw, dh);
        CHECK(grid.indicatorRowAt(dx - 5, dy + 22) == 1);
        CHECK(grid.indicatorRowAt(dx - 5, dy + 43) == 5);
        CHECK(grid.indicatorRowAt(dx + 1, dy + 22) == -1);
    }
}

TEST_CASE("grid header hits reach 4 pixels left and 8 right of a column", "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    setUpGrid(grid, {50, 60, 70}, 5, 400, 200);
    REQUIRE(grid._headerHeight > 1);
    int dx, dy, dw, dh;
    grid.dataArea(dx, dy, dw, dh);
    const int hy = grid.clientTop() + 2;
    struct Case {
        int px, c;
    };
    const Case cases[] = {{dx, 0}, {dx + 58, 0}, {dx + 59, 1}, {dx + 51 + 60 + 8, 1}, {dx + 51 + 60 + 9, 2},
                          {dx - 1, -1}};
    for (const Case& k : cases) {
        CAPTURE(k.px);
        CHECK(grid.headerColumnAt(k.px, hy) == k.c);
    }
    CHECK(grid.headerColumnAt(dx + 5, dy + 2) == -1);
    gui::GridHeaderHit hit;
    CHECK(grid.headerCellAt(dx + 55, hy, hit));
    CHECK(hit.column == grid.column(1).get());
    CHECK(hit.x == dx + 51);
    CHECK_FALSE(grid.headerCellAt(dx + 55, dy + 3, hit));
}

TEST_CASE("grid scroll ranges", "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;

    SECTION("columns that fit leave no horizontal scrolling") {
        setUpGrid(grid, {50, 60}, 3, 300, 200);
        grid._firstCol = 1;
        grid.updateHorzScroll(false);
        CHECK(grid._firstCol == grid._fixedCols);
        CHECK_FALSE(grid.isHorzScrollable());
        CHECK(grid._totalWidth == 51 + 61);
        CHECK(grid.horzTotal() == 2);
        CHECK(grid.horzPage() == 2);
    }
    SECTION("the page counts the columns that fit, the first stretchable one adding a pixel") {
        setUpGrid(grid, {100, 100, 100, 100}, 3, 0, 200);
        int dx, dy, dw, dh;
        grid.resize(0, 0, 202 + grid.nonClientWidth() - 1, 200);
        grid.dataArea(dx, dy, dw, dh);
        REQUIRE(dw == 201);
        grid.updateHorzScroll(false);
        CHECK(grid.horzPage() == 1);
        CHECK(grid._totalWidth == 202);
        grid.column(0)->flags |= GridColumn::kStretchable;
        grid._stretchColumns = 0;
        grid.updateHorzScroll(false);
        CHECK(grid.horzPage() == 2);
        CHECK(grid.isHorzScrollable());
    }
    SECTION("the vertical update scrolls up so no space is left under the last row") {
        setUpGrid(grid, {50}, 20, 200, 0);
        int dx, dy, dw, dh;
        grid.resize(0, 0, 200, 1 + grid.nonClientHeight() + 105);
        grid.dataArea(dx, dy, dw, dh);
        REQUIRE(dh == 105);
        grid._topRow = 19;
        grid.updateVertScroll(false);
        CHECK(grid._rowsPerPage == 5);
        CHECK(grid._topRow == 15);
        CHECK(grid.vertPos() == 15);
        CHECK(grid.vertTotal() == 20);
        CHECK(grid.vertPage() == 5);
        CHECK((grid._state & Grid::kVertScrollChanged) != 0);
        grid._topRow = 50;
        grid.updateVertScroll(false);
        CHECK(grid._topRow == 15);
        grid.setRowCount(0);
        grid.updateVertScroll(false);
        CHECK(grid._topRow == 0);
        CHECK(grid._rowsPerPage == 1);
    }
}

TEST_CASE("grid stretching shares the free width and the last stretchable column takes the rest",
          "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    grid.addColumn(gridColumn("A", 50));
    grid.addColumn(gridColumn("B", 40, GridColumn::kStretchable));
    grid.addColumn(gridColumn("C", 60, GridColumn::kStretchable));
    grid._rowHeight = 20;
    grid.resize(0, 0, 0, 200);
    grid.resize(0, 0, 298 + grid.nonClientWidth(), 200);
    grid.layoutNow();
    int dx, dy, dw, dh;
    grid.dataArea(dx, dy, dw, dh);
    REQUIRE(dw == 298);
    // share = (298 - 1 - (51 + 41 + 61)) / 2 = 72.
    CHECK(grid.column(0)->width == 50);
    CHECK(grid.column(1)->width == 112);
    CHECK(grid.column(2)->width == 133);
    CHECK_FALSE(grid.isHorzScrollable());

    SECTION("a narrower grid shrinks only the last stretchable column, never below its minimum") {
        grid.resize(0, 0, 120 + grid.nonClientWidth(), 200);
        grid.layoutNow(Grid::kLayoutWidth);
        CHECK(grid.column(1)->width == 112);
        CHECK(grid.column(2)->width == 60);
        grid.resize(0, 0, 298 + 20 + grid.nonClientWidth(), 200);
        grid.layoutNow(Grid::kLayoutWidth);
        CHECK(grid.column(1)->width == 112 + 10);
        CHECK(grid.column(2)->width == 133 + 10);
    }
    SECTION("a negative share leaves the widths") {
        grid.column(1)->width = 45;
        grid.resize(0, 0, 100 + grid.nonClientWidth(), 200);
        grid.layoutNow(Grid::kLayoutWidth);
        CHECK(grid.column(1)->width == 45);
    }
}

TEST_CASE("grid fixed columns", "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;

    SECTION("requested: at most count - 1, or count with the last-column flag") {
        grid._requestedFixedCols = 5;
        setUpGrid(grid, {50, 50, 50}, 3, 300, 200);
        CHECK(grid._fixedCols == 2);
        grid._flags |= Grid::kLastColumnFixable;
        grid._flags &= ~uint32_t(Grid::kNoHeader);
        grid.layoutNow(Grid::kLayoutColumns);
        CHECK(grid._fixedCols == 3);
        CHECK(grid._fixedWidth == 153);
    }
    SECTION("automatic: by own flag, width - 1 each, stopping at 1 pixel left") {
        grid._flags |= Grid::kAutoFixedColumns;
        grid.addColumn(gridColumn("A", 100, GridColumn::kFixed));
        grid.addColumn(gridColumn("B", 100, GridColumn::kFixed));
        grid.addColumn(gridColumn("C", 100, GridColumn::kFixed));
        grid.addColumn(gridColumn("D", 100));
        grid._rowHeight = 20;
        grid.resize(0, 0, 0, 200);
        // A = 201: after A 102, after B 3, after C -96: two fixed.
        grid.resize(0, 0, 201 + grid.nonClientWidth(), 200);
        grid.layoutNow();
        CHECK(grid._fixedCols == 2);
        // A = 199: after B 1 pixel would remain: only A.
        grid.resize(0, 0, 199 + grid.nonClientWidth(), 200);
        grid.layoutNow(Grid::kLayoutColumns);
        CHECK(grid._fixedCols == 1);
    }
    SECTION("automatic with a limit: the leading columns, the last never walked") {
        grid._flags |= Grid::kAutoFixedColumns;
        grid._autoFixedLimit = 5;
        setUpGrid(grid, {20, 20, 20}, 3, 400, 200);
        CHECK(grid._fixedCols == 2);
    }
}

TEST_CASE("grid heights: rows, buttons, bands and the filter row", "[grid][geometry]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    grid.labelfont(0);
    grid.labelsize(14);
    fl_font(0, 14);
    const int H = fl_height();
    const gui::GridStyle& st = gui::GridStyle::instance();

    SECTION("row height is the font height plus the row gap; buttons follow above 17") {
        grid.calcRowHeight();
        CHECK(grid._rowHeight == H + st._cellPaddingV);
        CHECK(grid._cellButtonWidth == (grid._rowHeight > 17 ? std::max(20, grid._rowHeight) : 17));
    }
    SECTION("multi-level header heights by running totals") {
        const gui::GridColumnRef tall = gridColumn("A caption that wraps over several lines", 40);
        const gui::GridColumnRef band = gridColumn("Band", 0);
        const gui::GridColumnRef b1 = gridColumn("B1", 50, 0, band);
        const gui::GridColumnRef b2 = gridColumn("B2", 50, 0, band);
        grid.addColumn(tall);
        grid.addColumn(band);
        grid.setRowCount(3);
        grid._rowHeight = 20;
        grid.resize(0, 0, 400, 300);
        grid.layoutNow();
        CHECK(band->width == 101);
        CHECK(b1->headerHeight == b2->headerHeight);
        // The leaf at the top reaches down to the bottom of the bands.
        CHECK(tall->headerHeight == band->headerHeight + 1 + b1->headerHeight);
        CHECK(tall->headerHeight >= 3 * H);
        CHECK(grid._headerHeight == tall->headerHeight + 1);
        CHECK(grid.columnCount() == 3);
    }
    SECTION("the filter row follows the zoom even with zoom off, and keeps the caption height") {
        grid.addColumn(gridColumn("A", 40));
        grid._rowHeight = 20;
        grid._zoom = 2.0;
        grid.resize(0, 0, 400, 300);
        grid.layoutNow();
        const int plain = grid._headerHeight;
        grid._state |= Grid::kFilterRowShown;
        grid.calcHeaderHeight();
        fl_font(0, 28);
        CHECK(grid._filterRowHeight == fl_height() + 4);
        CHECK(grid._captionHeight == plain);
        CHECK(grid._headerHeight == plain + grid._filterRowHeight);
        grid._state &= ~uint32_t(Grid::kFilterRowShown);
        grid.calcHeaderHeight();
        CHECK(grid._headerHeight == plain);
        CHECK(grid._captionHeight == plain);
    }
    SECTION("without a header the filter row is the whole header") {
        grid._flags |= Grid::kNoHeader;
        grid._state |= Grid::kFilterRowShown;
        grid.calcHeaderHeight();
        CHECK(grid._captionHeight == 0);
        CHECK(grid._headerHeight == H + 4);
    }
}

TEST_CASE("grid columns: flat list, hidden bands, zoom and styles", "[grid][model]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    GlWindow::instance();
    TestGrid grid;
    const gui::GridColumnRef a = gridColumn("A", 40);
    a->id = 7;
    const gui::GridColumnRef band = gridColumn("Band", 0);
    const gui::GridColumnRef b1 = gridColumn("B1", 50, 0, band);
    b1->id = 8;
    const gui::GridColumnRef empty = gridColumn("Empty", 30);
    const gui::GridColumnRef hidden = gridColumn("Hidden", 30, 0, empty);
    hidden->setVisible(false);
    hidden->filterText = "x";
    grid.addColumn(a);
    grid.addColumn(band);
    grid.addColumn(empty);
    setUpGrid(grid, {}, 4, 400, 200);
    CHECK(grid.columnCount() == 3);
    CHECK(grid.column(2) == empty.get());
    CHECK(grid.columnIndexById(8) == 1);
    CHECK(grid.columnIndexById(99) == -1);
    CHECK(hidden->filterText.IsEmpty());
    CHECK(a->minWidth == 40);
    grid._flags |= Grid::kSkipEmptyBands;
    grid.layoutNow(Grid::kLayoutColumns);
    CHECK(grid.columnCount() == 2);
    CHECK_FALSE(grid.canFocusColumn(2, 0));
    b1->focusable = 0;
    CHECK_FALSE(grid.canFocusColumn(1, 0));
    CHECK(grid.canFocusColumn(0, 0));
    CHECK_FALSE(grid.hasOwnerFlaggedColumn(grid.columns()));
    b1->setOwnerFlag(true);
    CHECK(grid.hasOwnerFlaggedColumn(grid.columns()));

    SECTION("zoom scales only with the zoom flag") {
        grid._zoom = 1.5;
        CHECK(grid.zoomed(41) == 41);
        grid._flags |= Grid::kZoom;
        CHECK(grid.zoomed(41) == 62);
        CHECK(grid.zoomed(-3) == -5);
        CHECK(grid.zoomedUnsigned(41) == 62);
    }
    SECTION("own style copies once; setStyle with an empty style reverts and refreshes the font") {
        const adt::SharedPtr<gui::GridStyle> own = grid.ownStyle();
        CHECK(own->_copied == 1);
        CHECK(grid.ownStyle() == own.get());
        own->_fontSize = 23;
        adt::SharedPtr<gui::GridStyle> none;
        grid.setStyle(none);
        CHECK(none == own.get());
        CHECK(&grid.style() == &gui::GridStyle::instance());
        CHECK(grid.labelsize() == gui::GridStyle::instance()._fontSize);
        TestGrid tree(nullptr, 1);
        CHECK(&tree.style() == &gui::GridStyle::treeInstance());
    }
}
