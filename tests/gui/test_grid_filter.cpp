// The grid's fast-filter row (showing, hiding, the button in the parent,
// its menu's inactive items, presses on the marks), the footer rows and
// their hit test, the base selection hooks and the paste anchor, and a
// golden of the filter row with its marks at scale 1 and 2.
#include <catch2/catch.hpp>

#include <string>

#include "grid_test_util.h"
#include "gui/gui_button.h"
#include "gui/inplace_edit.h"
#include "gui/menu_window.h"
#include "gui/popup_menu.h"
#include "gui/style_grid.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::Grid;
using gui::GridColumn;

namespace {

// Logs the fast-filter hooks the base calls.
class FilterGrid : public TestGrid {
public:
    using TestGrid::TestGrid;
    void applyFastFilter() override { log.push_back("apply"); }
    void clearFastFilter() override { log.push_back("clear"); }
    void filterRowChanged() override { log.push_back("rowChanged"); }
    void startFastFilter(const gui::GridColumnRef& c) override {
        log.push_back(std::string("start:") + c->caption.c_str());
    }
    void filterIconClick(const gui::GridColumnRef& c) override {
        log.push_back(std::string("icon:") + c->caption.c_str());
    }
    using Grid::filterRowPush;
};

struct FilterScope {
    ToolkitState toolkit;
    ThemeSettingsGuard theme;
    FilterScope() { useInitialThemeSettings(); }
};

// A parent group holding a grid with an indicator and three columns, one
// of them a band with two children.
struct FilterScene {
    Fl_Group parent{0, 0, 400, 300};
    FilterGrid* grid = nullptr;
    gui::GridColumnRef code, band, name, inn;

    explicit FilterScene(int indicator = 14) {
        grid = new FilterGrid(&parent);
        parent.end();
        grid->_indicatorWidth = indicator;
        code = gridColumn("Код", 60);
        grid->addColumn(code);
        band = gridColumn("Контрагент", 0);
        grid->addColumn(band);
        name = gridColumn("Имя", 80, 0, band);
        inn = gridColumn("ИНН", 70, 0, band);
        grid->setRowCount(10);
        grid->_rowHeight = 20;
        grid->resize(0, 0, 380, 260);
        grid->layoutNow();
    }
};

}  // namespace

TEST_CASE("showing the filter row clears every filter, band children too", "[grid][filter]") {
    FilterScope scope;
    GlWindow::instance();
    FilterScene scene;
    FilterGrid& grid = *scene.grid;
    scene.code->filterText = "12";
    scene.code->flags |= GridColumn::kFilterApplied;
    scene.inn->filterText = "77";
    grid.showFilterRow();
    CHECK(grid.filterRowShown());
    CHECK(scene.code->filterText.IsEmpty());
    CHECK(scene.inn->filterText.IsEmpty());
    CHECK((scene.code->flags & GridColumn::kFilterApplied) == 0);
    CHECK(grid.joined() == "rowChanged");
    grid.layoutNow();
    CHECK(grid._filterRowHeight > 0);
    CHECK(grid._headerHeight == grid._captionHeight + grid._filterRowHeight);

    SECTION("showing again changes nothing") {
        scene.code->filterText = "x";
        grid.log.clear();
        grid.showFilterRow();
        CHECK(scene.code->filterText == "x");
        CHECK(grid.joined() == "");
    }
    SECTION("hiding deletes the button and clears the applied filter") {
        grid.log.clear();
        grid.hideFilterRow();
        CHECK_FALSE(grid.filterRowShown());
        CHECK(grid.filterButton() == nullptr);
        CHECK(grid.joined() == "clear rowChanged");
        grid.log.clear();
        grid.hideFilterRow();
        CHECK(grid.joined() == "rowChanged");
    }
}

TEST_CASE("the filter button lives in the grid's parent, only with an indicator", "[grid][filter]") {
    FilterScope scope;
    GlWindow::instance();
    SECTION("no indicator column, no button") {
        FilterScene scene(0);
        scene.grid->showFilterRow();
        CHECK(scene.grid->filterButton() == nullptr);
        CHECK(scene.parent.children() == 1);
    }
    SECTION("with an indicator column") {
        FilterScene scene;
        FilterGrid& grid = *scene.grid;
        grid._state |= Grid::kFilterApplied;
        grid.showFilterRow();
        grid.layoutNow();
        gui::Button* button = grid.filterButton();
        REQUIRE(button != nullptr);
        CHECK(button->parent() == &scene.parent);
        CHECK(scene.parent.child(scene.parent.children() - 1) == button);
        CHECK(std::string(button->tooltip()) == "Быстрый фильтр");
        CHECK(button->icon() == 2155);
        CHECK(button->x() == grid.x());
        CHECK(button->w() == grid.indicatorWidth() + 1);
        CHECK(button->h() == grid._filterRowHeight + 1);
        CHECK(button->y() + button->h() == grid.y() + grid.clientTop() + grid._headerHeight);
        grid.hide();
        CHECK_FALSE(button->visible());
        grid.show();
        CHECK(button->visible());
        grid.hideFilterRow();
        grid._state &= ~uint32_t(Grid::kFilterApplied);
        grid.showFilterRow();
        REQUIRE(grid.filterButton() != nullptr);
        CHECK(grid.filterButton()->icon() == 2159);
    }
    SECTION("a parent that deletes the button first leaves the grid safe") {
        auto* parent = new Fl_Group(0, 0, 300, 200);
        auto* grid = new FilterGrid(parent);
        parent->end();
        grid->_indicatorWidth = 10;
        grid->addColumn(gridColumn("A", 50));
        grid->showFilterRow();
        REQUIRE(grid->filterButton() != nullptr);
        delete parent;
    }
}

TEST_CASE("the filter menu's items are inactive without filter text", "[grid][filter]") {
    FilterScope scope;
    GlWindow::instance();
    FilterScene scene;
    FilterGrid& grid = *scene.grid;
    grid.showFilterRow();
    struct Case {
        const char* text;
        bool applied;
        const char* last;
        bool applyInactive, cancelInactive;
    };
    const Case cases[] = {
        {"", false, "", true, true},
        {"ab", false, "", false, false},
        {"ab", true, "", true, false},
        {"", false, "remembered", true, false},
    };
    for (const Case& k : cases) {
        CAPTURE(k.text, k.applied, k.last);
        scene.inn->filterText = k.text;
        if (k.applied)
            scene.inn->flags |= GridColumn::kFilterApplied;
        else
            scene.inn->flags &= ~uint32_t(GridColumn::kFilterApplied);
        grid._lastFilterText = k.last;
        // The menu must exist for its items to be recomputed.
        grid.popupFilterMenu();
        const gui::MenuItem* items = grid.filterMenuItems();
        CHECK(std::string(items[0].text) == "Применить");
        CHECK(items[0].image == 2155);
        CHECK(std::string(items[1].text) == "Отменить");
        CHECK(items[1].image == 2156);
        CHECK(std::string(items[2].text) == "Отменить и скрыть");
        CHECK(items[2].image == 0);
        CHECK(((items[0].flags & gui::MenuItem::Disabled) != 0) == k.applyInactive);
        CHECK(((items[1].flags & gui::MenuItem::Disabled) != 0) == k.cancelInactive);
        CHECK((items[2].flags & gui::MenuItem::Disabled) == 0);
        if (gui::PopupMenu* menu = grid.filterMenu(); menu && menu->window) menu->window->hide();
    }

    SECTION("the chosen item reaches the hooks") {
        gui::PopupMenu* menu = grid.filterMenu();
        REQUIRE(menu != nullptr);
        for (int id : {0, 1, 2}) {
            grid.log.clear();
            gui::MenuItem item = grid.filterMenuItems()[id];
            menu->onItemSelected.fire(menu, reinterpret_cast<intptr_t>(&item));
            const char* expected[] = {"apply", "clear", "clear rowChanged"};
            CHECK(grid.joined() == expected[id]);
        }
        CHECK_FALSE(grid.filterRowShown());
    }
}

TEST_CASE("presses on the filter row: the clear cross, the apply mark, the cell", "[grid][filter]") {
    FilterScope scope;
    GlWindow::instance();
    FilterScene scene;
    FilterGrid& grid = *scene.grid;
    grid.showFilterRow();
    grid.layoutNow();
    const int c = grid.columnIndexById(scene.code->id);
    REQUIRE(c == 0);
    int cx, cy, cw, ch;
    REQUIRE(grid.filterCellRect(c, cx, cy, cw, ch));
    const int crossX = cx + cw - ch / 2, markX = cx + cw - ch - ch / 2, midY = cy + ch / 2;
    grid.log.clear();

    SECTION("a press on an empty cell starts the filter editor") {
        CHECK(grid.filterRowPush(cx + 3, midY) == 1);
        CHECK(grid.joined() == "start:Код");
        CHECK((scene.code->flags & GridColumn::kFilterDrawn) != 0);
    }
    SECTION("the apply mark of pending text applies it") {
        scene.code->filterText = "12";
        CHECK(grid.filterRowPush(markX, midY) == 1);
        CHECK((scene.code->flags & GridColumn::kFilterApplied) != 0);
        CHECK(grid.joined() == "apply");
    }
    SECTION("the clear cross drops the text, the applied flag and the mirror") {
        scene.code->filterText = "12";
        scene.code->flags |= GridColumn::kFilterApplied | GridColumn::kListFilter;
        grid._filterMirrorColumn = scene.code;
        grid._lastFilterText = "12";
        CHECK(grid.filterRowPush(crossX, midY) == 1);
        CHECK(scene.code->filterText.IsEmpty());
        CHECK((scene.code->flags & (GridColumn::kFilterApplied | GridColumn::kListFilter)) == 0);
        CHECK(grid._filterMirrorColumn == nullptr);
        CHECK(grid._lastFilterText.IsEmpty());
        CHECK(grid.joined() == "apply");
    }
    SECTION("the value-list mark of a list-filtered column goes to filterIconClick") {
        scene.code->flags |= GridColumn::kFastFilter | GridColumn::kListFilter;
        CHECK(grid.filterRowPush(markX, midY) == 1);
        CHECK(grid.joined() == "icon:Код");
    }
    SECTION("below the row nothing is taken") {
        CHECK(grid.filterRowPush(cx + 3, cy + ch + 5) == 0);
        CHECK(grid.joined() == "");
    }
}

TEST_CASE("footer rows: heights, uncovered rows and the hit test", "[grid][footer]") {
    FilterScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50, 60}, 30, 200, 200);
    int dx, dy, dw, dh;
    grid.dataArea(dx, dy, dw, dh);
    const int fullHeight = dh;

    grid._footer.reset(new gui::GridFooter);
    grid._footer->addRow("Итого");
    grid._footer->addRow("");
    grid._footer->addRow("Скрыто").visible = 0;
    // Only the first column has cells, and the second column's object is
    // one cell short, so it covers nothing.
    adt::SharedPtr<gui::FooterObj> cells(new gui::FooterObj);
    for (int i = 0; i < 3; ++i) cells->addCell(gui::GridFont{0, 12, 0});
    grid.column(0)->footer = cells;
    adt::SharedPtr<gui::FooterObj> shortCells(new gui::FooterObj);
    shortCells->addCell(gui::GridFont{0, 30, 0});
    grid.column(1)->footer = shortCells;
    grid.layoutNow();

    const gui::GridFooter& footer = *grid._footer;
    fl_font(0, 12);
    int tw = 0, th = 0;
    fl_measure("Wg", tw, th);
    CHECK(footer.rows[0]->height == th + grid.styleRowGap());
    CHECK(footer.rows[1]->height == th + grid.styleRowGap());
    CHECK(footer.rows[2]->height == 0);
    CHECK(footer.hasText == 1);
    CHECK(grid._footerHeight == 2 * (th + grid.styleRowGap()) + 3 - 1);
    grid.dataArea(dx, dy, dw, dh);
    CHECK(dh == fullHeight - grid._footerHeight);

    int c = -1, r = -1;
    CHECK(grid.footerCellAt(dx + 60, dy + dh + 2, c, r));
    CHECK(c == 1);
    CHECK(r == 0);
    CHECK(grid.footerCellAt(dx + 5, dy + dh + footer.rows[0]->height + 2, c, r));
    CHECK(c == 0);
    CHECK(r == 1);
    CHECK_FALSE(grid.footerCellAt(dx + 5, dy + dh - 2, c, r));

    SECTION("the footer cells are drawn for every shown column") {
        struct FooterLog : TestGrid {
            std::vector<std::string> cells;
            void drawFooterCell(const gui::GridColumnRef& col, int, int x, int, int w, int, bool last) override {
                cells.push_back(std::string(col->caption.c_str()) + "@" + std::to_string(x) + "+" +
                                std::to_string(w) + (last ? "!" : ""));
            }
        } logged;
        logged._flags |= Grid::kNoHeader;
        setUpGrid(logged, {50, 60}, 3, 200, 200);
        logged._footer.reset(new gui::GridFooter);
        logged._footer->addRow("Итого");
        logged.layoutNow();
        logged.draw();
        int lx, ly, lw, lh;
        logged.dataArea(lx, ly, lw, lh);
        REQUIRE(logged.cells.size() == 2);
        CHECK(logged.cells[0] == "C0@" + std::to_string(lx) + "+51");
        CHECK(logged.cells[1].back() == '!');
    }
}

TEST_CASE("the base grid selects nothing but the current cell", "[grid][selection]") {
    FilterScope scope;
    GlWindow::instance();
    TestGrid grid;
    grid._flags |= Grid::kNoHeader;
    setUpGrid(grid, {50, 60}, 5, 200, 150);
    grid._curRow = 2;
    grid._curCol = 1;
    CHECK(grid.isRowSelected(2) == 1);
    CHECK(grid.isRowSelected(3) == 0);
    CHECK(grid.isColumnSelected(1) == 1);
    CHECK(grid.isColumnSelected(0) == 0);
    CHECK(grid.isCellSelected(2, 1) == 0);
    CHECK_FALSE(grid.hasColumnSelection());
    int x, y, w, h, caret, offset;
    grid.textInputArea(x, y, w, h, caret, offset);
    int cx, cy, cw, ch;
    REQUIRE(grid.cellRect(1, 2, cx, cy, cw, ch));
    CHECK(x == cx);
    CHECK(y == cy);
    CHECK(w == cw);
    CHECK(h == ch);
    grid.setRowCount(0);
    grid._curRow = 0;
    grid.textInputArea(x, y, w, h, caret, offset);
    CHECK(x == grid.x());
    CHECK(w == grid.w());
}

TEST_CASE("filter row sheet", "[grid][filter][golden]") {
    FilterScope scope;
    ImageListScope images;
    ImageListScope::addCollectionIcon(2159, solidIco({{16, 0xFF4682B4}}), squareSvg("#4682B4"));
    for (int scale : {1, 2}) {
        Frame frame(scale);
        fl_rectf(0, 0, 320, 160, FL_WHITE);
        Fl_Group parent{0, 0, 320, 160};
        auto* grid = new FilterGrid(&parent);
        parent.end();
        grid->labelfont(0);
        grid->labelsize(12);
        grid->_indicatorWidth = 14;
        const gui::GridColumnRef pending = gridColumn("Код", 100);
        const gui::GridColumnRef applied = gridColumn("Имя", 90);
        const gui::GridColumnRef list = gridColumn("Вид", 60, GridColumn::kFastFilter);
        const gui::GridColumnRef empty = gridColumn("Сумма", 40);
        for (const auto& c : {pending, applied, list, empty}) grid->addColumn(c);
        grid->setRowCount(4);
        grid->resize(0, 0, 300, 140);
        grid->showFilterRow();
        pending->filterText = "12";
        applied->filterText = "Иванов";
        applied->flags |= GridColumn::kFilterApplied;
        list->flags |= GridColumn::kListFilter;
        grid->layoutNow();
        grid->draw();
        parent.child(parent.children() - 1)->draw();
        const std::string png = frame.window.screenshot(0, 0, 300, 140);
        CHECK(compareGolden(goldenDir(), "grid_filter_row_" + std::to_string(scale), png) == "");
    }
}

namespace {

// The base fast-filter editor behind the hooks that FilterGrid logs.
class EditingFilterGrid : public FilterGrid {
public:
    using FilterGrid::FilterGrid;
    void startFastFilter(const gui::GridColumnRef& c) override { Grid::startFastFilter(c); }
};

}  // namespace

TEST_CASE("the fast-filter editor: opened on a cell, committed, cleared by the cross", "[grid][filter]") {
    FilterScope scope;
    GlWindow::instance();
    Fl_Group parent{0, 0, 400, 300};
    auto* grid = new EditingFilterGrid(&parent);
    parent.end();
    const gui::GridColumnRef code = gridColumn("Код", 90);
    grid->addColumn(code);
    grid->addColumn(gridColumn("Имя", 90));
    grid->setRowCount(5);
    grid->_rowHeight = 20;
    grid->resize(0, 0, 380, 200);
    grid->layoutNow();
    grid->startFastFilter(code);
    grid->layoutNow();
    CHECK(grid->filterRowShown());
    REQUIRE(grid->filterEditor() != nullptr);
    gui::InplaceEdit& edit = *grid->filterEditor();
    REQUIRE(edit.visible());
    CHECK(grid->_filterColumn == code.get());
    int cx, cy, cw, ch;
    REQUIRE(grid->filterCellRect(0, cx, cy, cw, ch));
    CHECK(edit.x() == cx + 1);
    CHECK(edit.y() == cy + 1);
    CHECK(edit.w() == cw - 1);
    CHECK(edit.h() == ch - 2);
    edit.setText("12");
    // A changed text leaves room for the apply mark.
    grid->filterEditorMoved();
    CHECK(edit.w() == cw - ch - 1);
    const int crossX = cx + cw - ch / 2, midY = cy + ch / 2;

    SECTION("Enter commits the text and applies it") {
        grid->log.clear();
        grid->_filterHost.finishEdit(true, false);
        CHECK(code->filterText == "12");
        CHECK((code->flags & GridColumn::kFilterApplied) == 0);
        CHECK_FALSE(edit.visible());
        CHECK(grid->_filterColumn == nullptr);
        CHECK(grid->joined() == "apply");
    }
    SECTION("Escape through the grid closes it without the text") {
        setKey(FL_Escape);
        CHECK(grid->handle(FL_KEYDOWN) == 1);
        CHECK_FALSE(edit.visible());
        CHECK(code->filterText.IsEmpty());
    }
    SECTION("the clear cross closes the editor and applies the empty filter") {
        code->filterText = "12";
        grid->log.clear();
        CHECK(grid->filterRowPush(crossX, midY) == 1);
        CHECK_FALSE(edit.visible());
        CHECK(code->filterText.IsEmpty());
        CHECK(grid->_filterColumn == nullptr);
        CHECK(grid->joined() == "apply");
    }
    SECTION("the mirror column takes the last committed text") {
        grid->_filterMirrorColumn = code;
        grid->commitFilterText();
        CHECK(grid->_lastFilterText == "12");
        code->filterText.Clear();
        grid->startFastFilter(code);
        CHECK(std::string(grid->filterEditor()->text().c_str()) == "12");
    }
}
