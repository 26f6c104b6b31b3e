// The totals window: the counts line, "?" and the hand cursor for pending
// values, a press that asks for one field, the tab-separated copy of rows
// and columns, the menu's commands, Escape with and without a row
// selection, and the window as drawn at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "syswin/totals_window.h"
#include "tools/proxy_clipboard.h"

using namespace guitest;
using gui::FieldTotal;
using gui::TotalsGrid;
using gui::TotalsWindow;

namespace {

// A form grid's stand-in: records what the totals window asks of it.
class FakeTotalsGrid : public gui::Grid, public gui::GridTotalsSource {
public:
    FakeTotalsGrid() : gui::Grid(nullptr) {
        for (int i = 0; i < 3; ++i) {
            gui::GridColumnRef c = gui::GridColumn::create();
            c->caption = "Поле";
            addColumn(c);
            fields.push_back(c);
        }
    }
    void updateTotals(int field) override { updates.push_back(field); }
    void setCurrentColumn(int column, int direction) override {
        currentColumns.push_back(column);
        gui::Grid::setCurrentColumn(column, direction);
    }
    std::vector<gui::GridColumnRef> fields;
    std::vector<int> updates;
    std::vector<int> currentColumns;
};

FieldTotal totalOf(FakeTotalsGrid& owner, int column, const char* caption, const char* sum, const char* mean,
                   const char* minimum, const char* maximum) {
    FieldTotal t;
    t.column = owner.fields[size_t(column)];
    t.columnIndex = column;
    t.caption = caption;
    t.sumText = sum;
    t.meanText = mean;
    t.minimumText = minimum;
    t.maximumText = maximum;
    return t;
}

struct TotalsScene {
    explicit TotalsScene(int scale = 1, int width = 800, int height = 600) : scene(width, height, scale) {
        window = std::make_unique<TotalsWindow>(nullptr, &owner, &owner, adt::LongString());
        adt::Array<FieldTotal> totals;
        totals.add(totalOf(owner, 0, "Количество", "1250", "312.5", "10", "900"));
        totals.add(totalOf(owner, 1, "Сумма документа", "15 000.75", "", "", ""));
        totals.add(totalOf(owner, 2, "Вес", "42", "14", "2", "30"));
        totals.add(totalOf(owner, 0, "Цена", "7", "7", "7", "7"));
        window->setTotals(totals, 4);
        window->open(-1);
        window->resize(10, 10, 700, 300);
        scene.layout();
        scene.layout();
    }
    TotalsGrid& grid() { return window->grid(); }
    DialogScene scene;
    FakeTotalsGrid owner;
    std::unique_ptr<TotalsWindow> window;
};

std::string copied(TotalsGrid& grid) {
    adt::LongString text;
    if (!grid.copyText(text)) return "<nothing>";
    return text.c_str();
}

void pointAtCell(TotalsGrid& grid, int column, int row) {
    int cx, cy, cw, ch;
    REQUIRE(grid.cellRect(column, row, cx, cy, cw, ch));
    Fl::e_x = Fl::e_x_root = cx + cw / 2;
    Fl::e_y = Fl::e_y_root = cy + ch / 2;
}

}  // namespace

TEST_CASE("The counts line names the fields and the rows counted", "[totals]") {
    TotalsScene s;
    CHECK(std::string(s.window->caption().c_str()) == "Итоги");
    CHECK(std::string(s.window->panel().labelText().c_str()) == "Количество полей: 4    Количество строк: 4");
    s.window->setTotals(adt::Array<FieldTotal>(), 0);
    CHECK(std::string(s.window->panel().labelText().c_str()) == "Количество полей: 0    Количество строк: 0");
    CHECK(s.grid().rowCount() == 0);
    CHECK(copied(s.grid()) == "<nothing>");
}

TEST_CASE("Pending values show the hand cursor and a press asks for that field", "[totals]") {
    TotalsScene s;
    Fl::e_state = 0;
    for (int c = 1; c <= 4; ++c) {
        pointAtCell(s.grid(), c, 1);
        s.grid().handle(FL_MOVE);
        CHECK(s.window->cursorKind() == TotalsGrid::kHandCursor);
    }
    pointAtCell(s.grid(), 0, 1);
    s.grid().handle(FL_MOVE);
    CHECK(s.window->cursorKind() == 0);
    pointAtCell(s.grid(), 2, 0);
    s.grid().handle(FL_MOVE);
    CHECK(s.window->cursorKind() == 0);

    pointAtCell(s.grid(), 3, 1);
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    s.grid().handle(FL_PUSH);
    Fl::e_state = 0;
    s.grid().handle(FL_RELEASE);
    CHECK(s.owner.updates == std::vector<int>{1});
}

TEST_CASE("Copy writes selected rows in row order, TAB between cells, CR LF between rows", "[totals]") {
    TotalsScene s;
    TotalsGrid& g = s.grid();
    SECTION("rows 3 then 1, all columns") {
        g.toggleRowSelection(3);
        g.toggleRowSelection(1);
        CHECK(copied(g) == "Сумма документа\t15 000.75\t\t\t\r\nЦена\t7\t7\t7\t7");
    }
    SECTION("columns 0 and 2 give two cells per row") {
        g.toggleRowSelection(2);
        g.toggleRowSelection(0);
        g.toggleColumnSelection(2);
        g.toggleColumnSelection(0);
        CHECK(copied(g) == "Количество\t312.5\r\nВес\t14");
    }
    SECTION("selecting a column without rows selects every row") {
        g.selectColumn(1);
        CHECK(g.rowSelection().count() == 4);
        CHECK(copied(g) == "1250\r\n15 000.75\r\n42\r\n7");
    }
    SECTION("no selection: the current cell") {
        g.setCurrentColumn(1, 0);
        g.setCurrentRow(2, 0);
        CHECK(copied(g) == "42");
    }
    SECTION("the current column -1 copies nothing") {
        g._curCol = -1;
        CHECK(copied(g) == "<nothing>");
    }
}

TEST_CASE("C copies into the clipboard with any modifiers", "[totals]") {
    TotalsScene s;
    TotalsGrid& g = s.grid();
    g.toggleRowSelection(2);
    core::ProxyClipboard& clipboard = core::ProxyClipboard::instance();
    struct ClearAfter {
        ~ClearAfter() { core::ProxyClipboard::instance().clear(); }
    } clearAfter;
    for (int state : {0, FL_CTRL, FL_SHIFT | FL_ALT}) {
        clipboard.clear();
        setKey('c', "c", state);
        CHECK(g.handle(FL_KEYBOARD) == 1);
        adt::LongString text;
        clipboard.readTextString(text);
        CHECK(std::string(text.c_str()) == "Вес\t42\t14\t2\t30");
    }
}

TEST_CASE("A right-button release makes its cell current and opens the menu", "[totals]") {
    TotalsScene s;
    pointAtCell(s.grid(), 2, 3);
    Fl::e_keysym = FL_Button + 3;
    Fl::e_state = 0;
    CHECK(s.grid().handle(FL_RELEASE) == 1);
    CHECK(s.grid().currentRow() == 3);
    CHECK(s.grid().currentColumn() == 2);
    REQUIRE(gui::Modality::top() != nullptr);
    CHECK(gui::Modality::top() != s.window.get());
}

TEST_CASE("A double click makes the row's column current in the owner", "[totals]") {
    TotalsScene s;
    s.owner.rebuildColumns();
    s.grid().setCurrentRow(2, 0);
    Fl::e_keysym = FL_Button + 1;
    CHECK_FALSE(s.grid().onDoubleClick());
    CHECK(s.owner.currentColumn() == 2);
}

TEST_CASE("The menu computes fields, shows a column and copies", "[totals]") {
    TotalsScene s;
    TotalsGrid& g = s.grid();
    g.setCurrentRow(2, 0);
    g.runCommand(TotalsGrid::kComputeField);
    g.runCommand(TotalsGrid::kComputeAll);
    CHECK(s.owner.updates == std::vector<int>{2, -1});
    g.runCommand(TotalsGrid::kShowColumn);
    REQUIRE(!s.owner.currentColumns.empty());
    CHECK(s.owner.currentColumns.back() == 2);
    s.window->setTotals(adt::Array<FieldTotal>(), 0);
    g.runCommand(TotalsGrid::kShowColumn);
    CHECK(s.owner.currentColumns.back() == -1);
    g.runCommand(TotalsGrid::kComputeField);
    CHECK(s.owner.updates.back() == -1);
}

TEST_CASE("showColumn makes the first record of the column current", "[totals]") {
    TotalsScene s;
    s.window->showColumn(s.owner.fields.at(2));
    CHECK(s.grid().currentRow() == 2);
    s.window->showColumn(s.owner.fields.at(0));
    CHECK(s.grid().currentRow() == 0);
    s.window->showColumn(gui::GridColumnRef());
    CHECK(s.grid().currentRow() == 0);
}

TEST_CASE("Escape clears a row selection first, then hides the window", "[totals]") {
    TotalsScene s;
    TotalsGrid& g = s.grid();
    g.toggleRowSelection(1);
    setKey(FL_Escape, "", 0);
    CHECK(g.handle_key(FL_KEYBOARD) == 1);
    CHECK(s.window->visible());

    g.clearSelection();
    CHECK(g.handle_key(FL_KEYBOARD) == 0);
    CHECK(DialogScene::key(*s.window, FL_Escape) == 1);
    CHECK_FALSE(s.window->visible());
    CHECK(Fl::focus() == &s.owner);
    CHECK_FALSE(s.window->shown());
}

TEST_CASE("The totals window as drawn", "[golden][totals]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    // The window centres itself; a small work area keeps it near the corner.
    TotalsScene s(scale, 400, 300);
    s.grid().toggleRowSelection(2);
    s.window->resize(10, 10, 320, 200);
    s.scene.layout();
    s.scene.layout();
    TotalsWindow& w = *s.window;
    const std::string png = s.scene.draw(w.x() - 10, w.y() - 10, w.w() + 20, w.h() + 20);
    CHECK(compareGolden(goldenDir(), "totals_window_" + std::to_string(scale), png) == "");
}
