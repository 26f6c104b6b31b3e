// The column visibility tree: the lines it lists, the tri-state rules and
// what a tick does to the grid, keys, moves by keys and by dragging, caption
// search, double clicks and its look at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <string>

#include "columns_test_util.h"
#include "dialog_test_util.h"
#include "harness/golden.h"
#include "syswin/columns_panel.h"

using gui::ColumnLine;
using gui::ColumnsPanel;
using gui::ColumnVisibleState;
using guitest::ConfiguredColumns;

namespace {

struct ColumnsPanelScene {
    guitest::DialogScene scene;
    ConfiguredColumns source;
    ColumnsPanel panel{nullptr};
    explicit ColumnsPanelScene(int scale = 1) : scene(320, 320, scale) {
        scene.top.add(panel);
        panel.resize(10, 10, 240, 280);
        panel.loadColumns(source.grid);
        scene.draw(0, 0, 1, 1);
    }
    ~ColumnsPanelScene() { scene.top.remove(panel); }
    int rowY(int row) {
        int x, y, w, h;
        panel.cellRect(0, row, x, y, w, h);
        return y + h / 2;
    }
    // The check box of a line of a level.
    int boxX(int level) { return panel.x() + 16 * level + 2 + 8; }
    void push(int x, int y, int button = 1, int clicks = 0) {
        guitest::setPointer(x, y);
        Fl::e_clicks = clicks;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = button == 1 ? FL_BUTTON1 : FL_BUTTON3;
        panel.handle(FL_PUSH);
    }
    void drag(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_state = FL_BUTTON1;
        panel.handle(FL_DRAG);
    }
    void release(int x, int y, int button = 1) {
        guitest::setPointer(x, y);
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = 0;
        panel.handle(FL_RELEASE);
    }
    void click(int x, int y) {
        push(x, y);
        release(x, y);
    }
    int key(int key, const char* text = "", int state = 0) {
        guitest::setKey(key, text, state);
        return panel.handle(FL_KEYBOARD);
    }
    std::string currentCaption() { return panel.lineCaption(*panel.lineAtRow(panel._curRow)).c_str(); }
};

std::string columnsTopCaptions(gui::Grid& grid) {
    std::string out;
    for (uint32_t i = 0; i < grid.columns().count(); ++i) out += std::string(grid.columns()[i]->caption.c_str()) + ";";
    return out;
}

}  // namespace

TEST_CASE("The tree lists the columns the user may show or hide", "[columns_panel]") {
    ColumnsPanelScene s;
    struct Expected {
        const char* caption;
        int parent, level;
        bool expandable;
        int descendants;
        bool isLast;
        ColumnVisibleState state;
    };
    using S = ColumnVisibleState;
    const Expected expected[] = {
        {"Столбцы", -1, 0, true, 12, false, S::PartlyVisible},
        {"Код", 0, 1, false, 0, false, S::VisibleFixed},
        {"Адрес", 0, 1, true, 2, false, S::PartlyVisible},
        {"Город", 2, 2, false, 0, false, S::Visible},
        {"Улица", 2, 2, false, 0, true, S::Hidden},
        {"Цена", 0, 1, false, 0, false, S::Visible},
        {"Итоги", 0, 1, true, 2, false, S::Visible},
        {"Сумма", 6, 2, false, 0, false, S::VisibleFixed},
        {"Среднее", 6, 2, false, 0, true, S::Visible},
        {"<столбец>(HTML)", 0, 1, false, 0, false, S::Visible},
        {"Примечание", 0, 1, false, 0, false, S::Visible},
        {"<столбец>", 0, 1, false, 0, false, S::Visible},
        {"Свёрнутый", 0, 1, false, 0, true, S::Visible},
    };
    const auto& lines = s.panel.lines();
    REQUIRE(lines.count() == std::size(expected));
    for (uint32_t i = 0; i < lines.count(); ++i) {
        CAPTURE(i);
        const ColumnLine& line = lines[i];
        CHECK(std::string(s.panel.lineCaption(line).c_str()) == expected[i].caption);
        CHECK(line.index == int(i));
        CHECK(line.parent == expected[i].parent);
        CHECK(line.level == expected[i].level);
        CHECK(line.expandable == expected[i].expandable);
        CHECK(line.descendants == expected[i].descendants);
        CHECK(line.isLast == expected[i].isLast);
        CHECK(line.row == int(i));
        CHECK(s.panel.lineState(int(i)) == expected[i].state);
        CHECK(s.panel.idxByRow(int(i)) == int(i));
    }
    CHECK(s.panel.rowCount() == 13);
    CHECK(s.panel.idxByRow(13) == -1);
    CHECK(s.panel.idxByRow(-1) == -1);
    // A hidden leaf the user may not show is answered, never listed.
    CHECK(s.panel.getVisibleState(s.source.grid.columns()[3].get()) == ColumnVisibleState::HiddenFixed);
    CHECK_THROWS_WITH(s.panel.getVisibleState(nullptr), Catch::Contains("column"));
}

TEST_CASE("A tick shows or hides columns by the tri-state rules", "[columns_panel]") {
    struct Case {
        const char* name;
        int firstLine, secondLine;  // toggled in turn; -1 none
        const char* shown;          // Код Адрес Город Улица Цена Итоги Сумма Среднее
    };
    // Before: 1 1 1 0 1 1 1 1.
    const Case cases[] = {
        {"a partly shown group shows all of it", 2, -1, "11111111"},
        {"a shown group hides with all of it", 2, 2, "10001111"},
        {"hiding the last shown child hides the group", 3, -1, "10001111"},
        {"hiding one of two shown children keeps the group", 2, 4, "11101111"},
        {"hiding the other of a fixed column's siblings keeps the group", 8, -1, "11101110"},
        {"a group holding a fixed shown column stays shown", 6, -1, "11101110"},
        {"a fixed column's line changes nothing", 1, 7, "11101111"},
        {"the root line shows everything", 0, -1, "11111111"},
        {"the root line hides all but the fixed columns' groups", 2, 0, "10000110"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ColumnsPanelScene s;
        s.panel.toggleLine(c.firstLine);
        if (c.secondLine >= 0) s.panel.toggleLine(c.secondLine);
        CHECK(s.source.shown() == c.shown);
    }
}

TEST_CASE("A tick records the user's choice and the grid lays out once", "[columns_panel]") {
    ColumnsPanelScene s;
    const int before = s.source.grid.columnCount();
    s.click(s.boxX(1), s.rowY(5));  // Цена
    CHECK_FALSE(s.source.price->isVisible());
    CHECK(s.source.price->userHidden == 1);
    CHECK(s.source.code->userHidden == -1);
    s.source.grid.layout();
    CHECK(s.source.grid.columnCount() == before - 1);
    // Space toggles the current line back.
    s.panel.setCurrentRow(5);
    s.key(' ', " ");
    CHECK(s.source.price->isVisible());
    CHECK(s.source.price->userHidden == 0);
    // A click beside the box does not tick.
    s.click(s.boxX(1) + 40, s.rowY(5));
    CHECK(s.source.price->isVisible());
}

TEST_CASE("Keys expand, collapse and leave Enter and Escape to the window", "[columns_panel]") {
    ColumnsPanelScene s;
    SECTION("'-' on the root collapses everything, '*' opens the whole subtree") {
        s.panel.setCurrentRow(2);
        s.key(FL_Left);
        CHECK(s.panel.rowCount() == 11);
        s.panel.setCurrentRow(0);
        s.key('-', "-");
        CHECK(s.panel.rowCount() == 1);
        s.key('*', "*");
        CHECK(s.panel.rowCount() == 13);
        for (const ColumnLine& line : s.panel.lines()) CHECK(line.expanded);
    }
    SECTION("'*' on an open line with a collapsed child gains nothing") {
        s.panel.setCurrentRow(2);
        s.key(FL_Left);
        s.panel.setCurrentRow(0);
        s.key('*', "*");
        CHECK(s.panel.rowCount() == 11);
    }
    SECTION("Left and Right act on groups, never on the root") {
        s.panel.setCurrentRow(6);
        s.key(FL_Left);
        CHECK_FALSE(s.panel.lines()[6].expanded);
        CHECK(s.panel.lines()[7].row == -1);
        CHECK(s.panel.lines()[9].row == 7);
        s.key(FL_Right);
        CHECK(s.panel.rowCount() == 13);
        s.panel.setCurrentRow(0);
        s.key(FL_Left);
        CHECK(s.panel.lines()[0].expanded);
        CHECK(s.panel.rowCount() == 13);
    }
    SECTION("Enter and Escape pass") {
        CHECK(s.key(FL_Enter) == 0);
        CHECK(s.key(FL_Escape) == 0);
    }
}

TEST_CASE("A click on the expand box folds a group and keeps its line current", "[columns_panel]") {
    ColumnsPanelScene s;
    const int boxX = s.panel.x() + (16 - 11) / 2 + 5;
    s.panel.setCurrentRow(11);
    s.push(boxX, s.rowY(2));
    CHECK_FALSE(s.panel.lines()[2].expanded);
    CHECK(s.panel.rowCount() == 11);
    CHECK(s.currentCaption() == "Адрес");
    s.release(boxX, s.rowY(2));
    s.click(boxX, s.rowY(2));
    CHECK(s.panel.rowCount() == 13);
    // The tick state is untouched by folding.
    CHECK(s.source.shown() == "11101111");
}

TEST_CASE("Moving lines among their siblings", "[columns_panel]") {
    ColumnsPanelScene s;
    SECTION("the menu items follow the line's place among its siblings") {
        struct Case {
            int row;
            bool up, down;
        };
        const Case cases[] = {{3, false, true}, {4, true, false}, {2, true, true}, {0, false, false}};
        for (const Case& c : cases) {
            CAPTURE(c.row);
            s.panel.setCurrentRow(c.row);
            s.panel.updateMenuItems();
            CHECK(((s.panel.menuItems()[1].flags & gui::MenuItem::Disabled) == 0) == c.up);
            CHECK(((s.panel.menuItems()[2].flags & gui::MenuItem::Disabled) == 0) == c.down);
            CHECK_FALSE(s.panel.menuItems()[0].flags & gui::MenuItem::Disabled);
        }
    }
    SECTION("a right-button release opens the menu with the items as allowed") {
        s.panel.setCurrentRow(3);
        s.release(s.panel.x() + 100, s.rowY(3), 3);
        REQUIRE(gui::Modality::top() != nullptr);
        CHECK(s.panel.menuItems()[1].flags & gui::MenuItem::Disabled);
        CHECK_FALSE(s.panel.menuItems()[2].flags & gui::MenuItem::Disabled);
        CHECK(std::string(s.panel.menuItems()[2].text) == "Переместить вниз");
        CHECK(s.panel.menuItems()[2].image == ColumnsPanel::kMoveDownIcon);
    }
    SECTION("Ctrl+Up on a first child does nothing; Ctrl+Down moves it") {
        s.panel.setCurrentRow(3);
        CHECK(s.key(FL_Up, "", FL_CTRL) == 1);
        CHECK(s.source.address->children[0].get() == s.source.city.get());
        s.key(FL_Down, "", FL_CTRL);
        CHECK(s.source.address->children[0].get() == s.source.street.get());
        CHECK(s.currentCaption() == "Город");
        CHECK(s.panel._curRow == 4);
    }
    SECTION("a group moves down past a sibling group, the tree reloads expanded") {
        s.panel.setCurrentRow(6);
        s.key(FL_Left);
        s.panel.setCurrentRow(2);
        s.panel.runCommand(ColumnsPanel::kMoveDown);
        CHECK(columnsTopCaptions(s.source.grid) ==
              "Код;Цена;Адрес;Скрытый;Итоги;Служебные;<b>Жирный</b>;;;Свёрнутый;");
        CHECK(s.currentCaption() == "Адрес");
        CHECK(s.panel._curRow == 3);
        CHECK(s.panel.rowCount() == 13);
        s.panel.runCommand(ColumnsPanel::kMoveDown);
        CHECK(s.currentCaption() == "Адрес");
        CHECK(s.panel._curRow == 6);
        s.panel.runCommand(ColumnsPanel::kMoveUp);
        s.panel.runCommand(ColumnsPanel::kMoveUp);
        CHECK(s.panel._curRow == 2);
        CHECK(columnsTopCaptions(s.source.grid).rfind("Код;Адрес;Цена;", 0) == 0);
    }
}

TEST_CASE("Dragging a line onto a sibling moves it", "[columns_panel]") {
    ColumnsPanelScene s;
    const int x = s.panel.x() + 100;
    struct Case {
        const char* name;
        int from, over;
        int target;  // line, -1 none
        int cursor;
    };
    const Case cases[] = {
        {"onto a sibling", 3, 4, 4, ColumnsPanel::kMoveCursor},
        {"into another group's subtree", 3, 7, -1, ColumnsPanel::kNoDropCursor},
        {"onto a top-level column from inside a group", 3, 5, -1, ColumnsPanel::kNoDropCursor},
        {"onto a sibling's child", 2, 8, 6, ColumnsPanel::kMoveCursor},
        {"into its own subtree", 2, 3, -1, ColumnsPanel::kNoDropCursor},
        {"over its own row", 2, 2, -1, ColumnsPanel::kMoveCursor},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        s.push(x, s.rowY(c.from));
        s.drag(x, s.rowY(c.over));
        CHECK(s.panel.moving());
        CHECK(s.panel.moveTarget() == c.target);
        CHECK(s.panel.dropRow() == c.target);
        CHECK(s.panel.cursorShown() == c.cursor);
        if (c.target >= 0) CHECK(s.panel.cellColor(s.panel.column(0), 0, c.target) == ColumnsPanel::kDropTargetColour);
        CHECK(s.panel.cellColor(s.panel.column(0), 0, c.from) == s.panel.column(0)->cellColour);
        // Dragging back over the moved line drops nothing.
        s.drag(x, s.rowY(c.from));
        s.release(x, s.rowY(c.from));
        CHECK_FALSE(s.panel.moving());
        CHECK(s.panel.cursorShown() == 0);
    }
    CHECK(columnsTopCaptions(s.source.grid).rfind("Код;Адрес;Цена;Скрытый;Итоги;", 0) == 0);
    // A drop onto a sibling's child moves before that sibling's end.
    s.push(x, s.rowY(2));
    s.drag(x, s.rowY(8));
    s.release(x, s.rowY(8));
    CHECK(columnsTopCaptions(s.source.grid).rfind("Код;Цена;Скрытый;Итоги;Адрес;", 0) == 0);
    CHECK(s.currentCaption() == "Адрес");
    CHECK(s.panel.lines()[s.panel.idxByRow(s.panel._curRow)].col.get() == s.source.address.get());
}

TEST_CASE("Dragging beyond the tree scrolls it and moves nothing", "[columns_panel]") {
    ColumnsPanelScene s;
    s.panel.resize(10, 10, 240, 60);
    s.scene.layout();
    const int x = s.panel.x() + 100;
    s.push(x, s.rowY(1));
    s.drag(x, s.panel.y() + s.panel.h() + 30);
    CHECK(s.panel.autoScrolling());
    CHECK(s.panel.moveDown());
    CHECK(s.panel.scrollInterval() == Approx(0.05));
    CHECK(Fl::has_timeout(&ColumnsPanel::autoScrollTimeout, &s.panel));
    // Farther away it steps faster; close by at the slowest pace.
    s.drag(x, s.panel.y() + s.panel.h() + 2);
    CHECK(s.panel.scrollInterval() == Approx(0.5));
    const int firstRow = s.panel._topRow;
    s.panel.autoScrollStep();
    s.panel.autoScrollStep();
    CHECK(s.panel.scrollRow() == firstRow + 2);
    CHECK(s.panel._topRow == firstRow + 2);
    CHECK(s.panel.cursorShown() == ColumnsPanel::kMoveCursor);
    s.release(x, s.panel.y() + s.panel.h() + 2);
    CHECK_FALSE(s.panel.autoScrolling());
    CHECK_FALSE(Fl::has_timeout(&ColumnsPanel::autoScrollTimeout, &s.panel));
    CHECK(columnsTopCaptions(s.source.grid).rfind("Код;Адрес;Цена;", 0) == 0);
    // Above the tree it scrolls back up, not past the first row.
    s.push(x, s.rowY(s.panel._topRow));
    s.drag(x, s.panel.y() - 9);
    CHECK_FALSE(s.panel.moveDown());
    CHECK(s.panel.scrollInterval() == Approx(0.5 / 3));
    for (int i = 0; i < 5; ++i) s.panel.autoScrollStep();
    CHECK(s.panel.scrollRow() == 0);
    // Back inside, the auto-scroll stops.
    s.drag(x, s.rowY(s.panel._topRow));
    CHECK_FALSE(s.panel.autoScrolling());
    s.release(x, s.rowY(s.panel._topRow));
}

TEST_CASE("Finding a line by its caption", "[columns_panel]") {
    ColumnsPanelScene s;
    struct Case {
        const char* text;
        int fromRow;
        bool fromNext;
        int foundRow;  // -1 not found: the row stays
    };
    const Case cases[] = {
        {"ц", 0, false, 4},   {"Ц", 4, true, 5},    {"ц", 5, true, -1}, {"", 0, false, -1},
        {"ЖИР", 0, false, 9}, {"примеч", 0, false, -1}, {"столбец", 0, false, -1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text, c.fromRow);
        s.panel.setCurrentRow(c.fromRow);
        CHECK(s.panel.findCaption(c.text, c.fromNext) == (c.foundRow >= 0));
        CHECK(s.panel._curRow == (c.foundRow >= 0 ? c.foundRow : c.fromRow));
    }
    // Lines inside a collapsed group are not searched.
    s.panel.setCurrentRow(2);
    s.key(FL_Left);
    CHECK_FALSE(s.panel.findCaption("Город", false));
}

TEST_CASE("A double click makes the line's column current in the grid", "[columns_panel]") {
    ColumnsPanelScene s;
    // The grid's shown leaves: Код 0, Город 1, Цена 2, Сумма 3, Среднее 4, ...
    struct Case {
        int row;
        int column;  // -1 none
    };
    const Case cases[] = {{5, 2}, {2, 1}, {6, 3}, {0, -1}};
    for (const Case& c : cases) {
        CAPTURE(c.row);
        s.source.grid.currentColumns.clear();
        s.push(s.panel.x() + 150, s.rowY(c.row), 1, 1);
        s.release(s.panel.x() + 150, s.rowY(c.row));
        if (c.column < 0) {
            CHECK(s.source.grid.currentColumns.count() == 0);
        } else {
            REQUIRE(s.source.grid.currentColumns.count() == 1);
            CHECK(s.source.grid.currentColumns[0] == c.column);
        }
    }
    // A group without a shown leaf picks nothing.
    s.panel.toggleLine(2);
    s.panel.toggleLine(2);
    s.source.grid.rebuildColumns();
    s.source.grid.currentColumns.clear();
    s.push(s.panel.x() + 150, s.rowY(2), 1, 1);
    s.release(s.panel.x() + 150, s.rowY(2));
    CHECK(s.source.grid.currentColumns.count() == 0);
}

TEST_CASE("selectColumn makes the column's line current", "[columns_panel]") {
    ColumnsPanelScene s;
    s.panel.selectColumn(ConfiguredColumns::ref(s.source.mean));
    CHECK(s.panel._curRow == 8);
    s.panel.selectColumn(gui::GridColumn::create());
    s.panel.selectColumn({});
    CHECK(s.panel._curRow == 8);
}

TEST_CASE("The column visibility tree as drawn", "[golden][columns_panel]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        ColumnsPanelScene s(scale);
        s.panel.setCurrentRow(6);
        s.key(FL_Left);
        s.panel.setCurrentRow(3);
        s.scene.layout();
        const std::string png = s.scene.draw(0, 0, 260, 300);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "columns_tree_" + std::to_string(scale), png) == "");
    }
}
