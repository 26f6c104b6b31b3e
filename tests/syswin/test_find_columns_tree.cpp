// The find window's column tree: the lines it mirrors from a grid's
// columns, ticking, expanding, caption search, double clicks that move the
// searched grid's current column, and its look at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <string>

#include "dialog_test_util.h"
#include "gui/fltk/Fl_Group.h"
#include "harness/golden.h"
#include "syswin/find_columns_tree.h"

using gui::ColumnsTree;
using gui::FindColumnLine;
using gui::Grid;
using gui::GridColumn;
using gui::GridColumnRef;

namespace {

// The searched grid: records the columns made current.
class SearchedGridFake : public Grid {
public:
    SearchedGridFake() : Grid(nullptr) {}
    void setCurrentColumn(int column, int direction) override {
        currentColumns.add(column);
        Grid::setCurrentColumn(column, direction);
    }
    adt::Array<int> currentColumns;
};

// The tree's enclosing panel as the double click sees it.
class SearchedGridPanel : public Fl_Group, public gui::FindSearchedGridOwner {
public:
    SearchedGridPanel(int w, int h, Grid* grid) : Fl_Group(0, 0, w, h), _grid(grid) { end(); }
    Grid* searchedGrid() override { return _grid; }

private:
    Grid* _grid;
};

GridColumnRef addFindColumn(Grid& grid, const char* caption, int id, const GridColumnRef& parent = {},
                            bool visible = true) {
    GridColumnRef column = GridColumn::create();
    column->parent = parent;
    column->caption = caption;
    column->id = id;
    if (!visible) column->flags &= ~GridColumn::kVisible;
    if (parent)
        parent->children.add(adt::OwnedPtr<GridColumn>(column.get()));
    else
        grid.addColumn(column);
    return column;
}

// Name (id 1); Address band (2) with City (3), Street (4) and a hidden
// Zip (5); a hidden Secret (6); Notes band (7) whose only child is
// hidden; a caption-less column (9); "Итого\r\nза год" (10).
struct FindTreeSource {
    SearchedGridFake grid;
    GridColumnRef name, address, city, street, notes, blank, total;
    FindTreeSource() {
        name = addFindColumn(grid, "Name", 1);
        address = addFindColumn(grid, "Address", 2);
        city = addFindColumn(grid, "City", 3, address);
        street = addFindColumn(grid, "Street", 4, address);
        addFindColumn(grid, "Zip", 5, address, false);
        addFindColumn(grid, "Secret", 6, {}, false);
        notes = addFindColumn(grid, "Notes", 7);
        addFindColumn(grid, "Hidden note", 8, notes, false);
        blank = addFindColumn(grid, "", 9);
        total = addFindColumn(grid, "Итого\r\nза год", 10);
        grid.rebuildColumns();
    }
};

struct TreeScene {
    guitest::DialogScene scene;
    FindTreeSource source;
    SearchedGridPanel panel;
    ColumnsTree tree;
    explicit TreeScene(int scale = 1) : scene(320, 240, scale), panel(320, 240, &source.grid) {
        scene.top.add(panel);
        panel.add(tree);
        tree.resize(10, 10, 220, 200);
        tree.rebuild(source.grid);
        // A first frame lays the columns and rows out.
        scene.draw(0, 0, 1, 1);
    }
    ~TreeScene() {
        panel.remove(tree);
        scene.top.remove(panel);
    }
    int rowY(int row) {
        int x, y, w, h;
        tree.cellRect(0, row, x, y, w, h);
        return y + h / 2;
    }
    void press(int x, int y, int clicks = 0) {
        guitest::setPointer(x, y);
        Fl::e_clicks = clicks;
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        tree.handle(FL_PUSH);
        Fl::e_state = 0;
        tree.handle(FL_RELEASE);
    }
    int key(int key, const char* text = "", int state = 0) {
        guitest::setKey(key, text, state);
        return tree.handle(FL_KEYBOARD);
    }
    adt::LongString currentCaption() { return tree.lineCaption(*tree.lineAtRow(tree._curRow)); }
};

}  // namespace

TEST_CASE("The column tree mirrors the grid's visible columns", "[find_tree]") {
    TreeScene s;
    struct Expected {
        const char* caption;
        int parent, number, depth;
        bool hasChildren;
        int descendants;
        bool lastSibling;
    };
    const Expected expected[] = {
        {"Столбцы", -1, -1, 0, true, 7, false},   {"Name", 0, 1, 1, false, 0, false},
        {"Address", 0, 2, 1, true, 2, false},     {"City", 2, 3, 2, false, 0, false},
        {"Street", 2, 4, 2, false, 0, true},      {"Notes", 0, 7, 1, true, 0, false},
        {"<столбец>", 0, 9, 1, false, 0, false}, {"Итогоза год", 0, 10, 1, false, 0, true},
    };
    const auto& lines = s.tree.lines();
    REQUIRE(lines.count() == std::size(expected));
    for (uint32_t i = 0; i < lines.count(); ++i) {
        CAPTURE(i);
        const FindColumnLine& line = lines[i];
        CHECK(std::string(s.tree.lineCaption(line).c_str()) == expected[i].caption);
        CHECK(line.index == int(i));
        CHECK(line.parent == expected[i].parent);
        CHECK(line.columnNumber == expected[i].number);
        CHECK(line.depth == expected[i].depth);
        CHECK(line.hasChildren == expected[i].hasChildren);
        CHECK(line.descendants == expected[i].descendants);
        CHECK(line.lastSibling == expected[i].lastSibling);
        CHECK(line.row == int(i));
        CHECK(line.expanded);
        CHECK_FALSE(line.checked);
    }
    CHECK(s.tree.rowCount() == 8);
    CHECK(s.tree.checkedColumnNumbers().count() == 0);
}

TEST_CASE("A grid without columns gives the root line alone", "[find_tree]") {
    TreeScene s;
    SearchedGridFake empty;
    s.tree.rebuild(empty);
    REQUIRE(s.tree.lines().count() == 1);
    CHECK_FALSE(s.tree.lines()[0].hasChildren);
    CHECK(s.tree.rowCount() == 1);
    // The root shows a check box, but its tick never names a column.
    s.press(s.tree.x() + 3 + 8, s.rowY(0));
    CHECK(s.tree.lines()[0].checked);
    CHECK(s.tree.checkedColumnNumbers().count() == 0);
}

TEST_CASE("Ticking columns of the tree", "[find_tree]") {
    TreeScene s;
    SECTION("showColumn makes the line current and ticks it when asked") {
        s.tree.showColumn(s.source.street, false);
        CHECK(s.tree._curRow == 4);
        CHECK(s.tree.checkedColumnNumbers().count() == 0);
        s.tree.showColumn(s.source.total, true);
        s.tree.showColumn(s.source.city, true);
        CHECK(s.tree._curRow == 3);
        const adt::Array<int32_t> numbers = s.tree.checkedColumnNumbers();
        REQUIRE(numbers.count() == 2);
        CHECK(numbers[0] == 3);  // line order, not ticking order
        CHECK(numbers[1] == 10);
        // An empty column or one not in the tree changes nothing.
        s.tree.showColumn({}, true);
        s.tree.showColumn(GridColumn::create(), true);
        CHECK(s.tree._curRow == 3);
        CHECK(s.tree.checkedColumnNumbers().count() == 2);
    }
    SECTION("setAllChecked ticks the leaves only") {
        s.tree.setAllChecked(true);
        const adt::Array<int32_t> numbers = s.tree.checkedColumnNumbers();
        REQUIRE(numbers.count() == 5);
        const int32_t wanted[] = {1, 3, 4, 9, 10};
        for (int i = 0; i < 5; ++i) CHECK(numbers[size_t(i)] == wanted[i]);
        s.tree.setAllChecked(false);
        CHECK(s.tree.checkedColumnNumbers().count() == 0);
    }
    SECTION("a click on a leaf's check box and Space toggle it; a group has no box") {
        const int boxX = s.tree.x() + 16 * 2 + 1 + 8;
        s.press(boxX, s.rowY(3));
        CHECK(s.tree.lines()[3].checked);
        CHECK(s.tree._curRow == 3);
        s.press(boxX, s.rowY(3));
        CHECK_FALSE(s.tree.lines()[3].checked);
        // Notes: a group whose sub-columns are all hidden.
        s.press(s.tree.x() + 16 + 1 + 8, s.rowY(5));
        CHECK_FALSE(s.tree.lines()[5].checked);
        s.tree.showColumn(s.source.name, false);
        s.key(' ', " ");
        CHECK(s.tree.lines()[1].checked);
    }
    SECTION("Enter and Escape are left to the window") {
        CHECK(s.key(FL_Enter) == 0);
        CHECK(s.key(FL_Escape) == 0);
    }
}

TEST_CASE("Expanding and collapsing groups", "[find_tree]") {
    TreeScene s;
    // The Address band's box: depth 1, centred in the first indent.
    const int boxX = s.tree.x() + (16 - 11) / 2 + 5;
    SECTION("a click on the expander collapses and moves the current row to the group") {
        s.tree.showColumn(s.source.total, false);
        s.press(boxX, s.rowY(2));
        CHECK_FALSE(s.tree.lines()[2].expanded);
        CHECK(s.tree.lines()[3].row == -1);
        CHECK(s.tree.lines()[4].row == -1);
        CHECK(s.tree.lines()[5].row == 3);
        CHECK(s.tree.rowCount() == 6);
        CHECK(s.tree._curRow == 2);
        s.press(boxX, s.rowY(2));
        CHECK(s.tree.lines()[2].expanded);
        CHECK(s.tree.rowCount() == 8);
        CHECK(s.tree.lines()[4].row == 4);
    }
    SECTION("Left and Right collapse and expand; the root stays open") {
        s.tree.showColumn(s.source.address, false);
        s.key(FL_Left);
        CHECK_FALSE(s.tree.lines()[2].expanded);
        CHECK(s.tree.rowCount() == 6);
        s.key(FL_Right);
        CHECK(s.tree.lines()[2].expanded);
        CHECK(s.tree.rowCount() == 8);
        s.tree.setCurrentRow(0);
        s.key(FL_Left);
        CHECK(s.tree.lines()[0].expanded);
        CHECK(s.tree.rowCount() == 8);
    }
}

TEST_CASE("Finding a column by typing part of its caption", "[find_tree]") {
    TreeScene s;
    s.tree.setCurrentRow(0);
    s.key('t', "t");
    CHECK(std::string(s.currentCaption().c_str()) == "City");
    s.key('r', "r");
    CHECK(std::string(s.currentCaption().c_str()) == "Street");
    CHECK(std::string(s.tree.searchText().c_str()) == "tr");
    // A letter that matches nothing keeps the text and the row.
    s.key('q', "q");
    CHECK(std::string(s.tree.searchText().c_str()) == "tr");
    CHECK(s.tree._curRow == 4);
    // F3 goes on from the next row; the caption-less column never matches,
    // and there is no wrap-around.
    s.tree.setCurrentRow(0);
    s.key('e', "e");
    CHECK(std::string(s.currentCaption().c_str()) == "Name");
    CHECK(s.key(FL_F + 3) == 1);
    CHECK(std::string(s.currentCaption().c_str()) == "Address");
    s.key(FL_F + 3);
    CHECK(std::string(s.currentCaption().c_str()) == "Street");
    s.key(FL_F + 3);
    CHECK(std::string(s.currentCaption().c_str()) == "Notes");
    s.key(FL_F + 3);
    CHECK(s.tree._curRow == 5);
    // Captions match without their line breaks and regardless of case.
    s.tree.setCurrentRow(0);
    s.key(FL_F + 3);  // the row moved away from the last match: text kept for F3
    s.tree.setCurrentRow(0);
    s.key(0x43E, "огоз");
    CHECK(std::string(s.currentCaption().c_str()) == "Итогоза год");
}

TEST_CASE("A double click makes the column current in the searched grid", "[find_tree]") {
    TreeScene s;
    struct Case {
        int row;
        int wantedColumn;  // the grid's flat index; -1 nothing
    };
    // Flat visible leaves: Name 0, City 1, Street 2, Notes 3, blank 4, total 5.
    const Case cases[] = {{1, 0}, {2, 1}, {4, 2}, {7, 5}, {0, -1}};
    for (const Case& c : cases) {
        CAPTURE(c.row);
        s.source.grid.currentColumns.clear();
        s.press(s.tree.x() + 150, s.rowY(c.row), 1);
        if (c.wantedColumn < 0) {
            CHECK(s.source.grid.currentColumns.count() == 0);
        } else {
            REQUIRE(s.source.grid.currentColumns.count() == 1);
            CHECK(s.source.grid.currentColumns[0] == c.wantedColumn);
        }
    }
}

TEST_CASE("The column tree as drawn", "[golden][find_tree]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        TreeScene s(scale);
        s.tree.showColumn(s.source.city, true);
        s.tree.showColumn(s.source.total, true);
        s.tree.showColumn(s.source.street, false);
        const std::string png = s.scene.draw(0, 0, 240, 220);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "find_columns_tree_" + std::to_string(scale), png) == "");
    }
}
