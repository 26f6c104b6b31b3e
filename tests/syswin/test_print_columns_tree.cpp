// The print columns tree: lines built from a column hierarchy, check
// states by click and Space, expanding, type-ahead search with F3, the
// saved selection, the printed header, and the columns page as drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "print_fakes.h"
#include "syswin/print_columns_tree.h"

using namespace guitest;
using gui::PrintColumnsTree;
using printtest::ColumnDesc;
using printtest::SourceGrid;

namespace {

// Root, "Имя", group "Адрес" of three, a group whose children are hidden,
// "Сумма".
std::vector<ColumnDesc> sampleColumns() {
    return {{"Имя", 1},
            {"Адрес", 2, {{"Город", 3}, {"Улица", 4}, {"Дом\r\nномер", 5}}},
            {"Скрытые", 6, {{"Нет", 7, {}, false}}},
            {"Сумма", 8},
            {"Не видна", 9, {}, false}};
}

std::vector<int> printTreeStates(const PrintColumnsTree& tree) {
    std::vector<int> s;
    for (const gui::PrintColumnLine& l : tree.lines()) s.push_back(l.checkState);
    return s;
}

std::vector<int> printLinesVector(const adt::Array<int32_t>& a) { return std::vector<int>(a.begin(), a.end()); }

int typeIntoTree(PrintColumnsTree& tree, int key, const char* text, int state = 0) {
    setKey(key, text, state);
    return tree.handle(FL_KEYDOWN);
}

void clickTree(PrintColumnsTree& tree, int x, int y) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = 0;
    tree.handle(FL_PUSH);
    Fl::e_state = 0;
    tree.handle(FL_RELEASE);
}

// The columns page over a source grid, in a window of the scene.
struct TreeScene {
    explicit TreeScene(const std::vector<ColumnDesc>& descs, int scale = 1)
        : scene(800, 600, scale), source(descs) {
        panel = new gui::PrintColumnsPanel();
        scene.top.add(panel);
        panel->resize(10, 10, 300, 260);
        panel->tree().setSource(&source);
        panel->tree().rebuild();
        scene.layout();
        scene.layout();
    }
    PrintColumnsTree& tree() { return panel->tree(); }
    DialogScene scene;
    SourceGrid source;
    gui::PrintColumnsPanel* panel = nullptr;
};

}  // namespace

TEST_CASE("The tree mirrors the visible column hierarchy", "[print-tree]") {
    TreeScene s(sampleColumns());
    PrintColumnsTree& tree = s.tree();
    REQUIRE(tree.lineCount() == 8);
    const auto& l = tree.lines();
    struct Expect {
        int parent, number, depth;
        bool children;
        int descendants;
        bool last;
    };
    const std::vector<Expect> expected = {{-1, -1, 0, true, 7, false}, {0, 1, 1, false, 0, false},
                                          {0, 2, 1, true, 3, false},   {2, 3, 2, false, 0, false},
                                          {2, 4, 2, false, 0, false},  {2, 5, 2, false, 0, true},
                                          {0, 6, 1, true, 0, false},   {0, 8, 1, false, 0, true}};
    for (size_t i = 0; i < expected.size(); ++i) {
        CAPTURE(i);
        CHECK(l[i].index == int(i));
        CHECK(l[i].parent == expected[i].parent);
        CHECK(l[i].columnNumber == expected[i].number);
        CHECK(l[i].depth == expected[i].depth);
        CHECK(l[i].hasChildren == expected[i].children);
        CHECK(l[i].descendants == expected[i].descendants);
        CHECK(l[i].lastSibling == expected[i].last);
        CHECK(l[i].checkState == 1);
        CHECK(l[i].row == int(i));
    }
    // A group of hidden columns is no leaf.
    CHECK(tree.leafCount() == 5);
    CHECK(tree.rowCount() == 8);
    CHECK(std::string(tree.lineCaption(0).c_str()) == "Столбцы");
    CHECK(std::string(tree.lineCaption(5).c_str()) == "Домномер");
    CHECK(printLinesVector(tree.checkedColumns(true)) == std::vector<int>{1, 3, 4, 5, 7});
    CHECK(printLinesVector(tree.checkedColumns(false)) == std::vector<int>{1, 3, 4, 5, 8});
}

TEST_CASE("A source without columns gives the root alone", "[print-tree]") {
    TreeScene s({});
    CHECK(s.tree().lineCount() == 1);
    CHECK_FALSE(s.tree().lines()[0].hasChildren);
    CHECK(s.tree().leafCount() == 0);
    CHECK(s.tree().checkedColumns(true).isEmpty());
    reports::PrintHeaderRows rows;
    s.tree().buildHeader(rows);
    CHECK(rows.isEmpty());
}

TEST_CASE("Check box clicks set the subtree and settle the ancestors", "[print-tree]") {
    TreeScene s(sampleColumns());
    PrintColumnsTree& tree = s.tree();
    int bx, by;
    // "Улица" off: its group and the root become partial.
    REQUIRE(tree.checkBoxRect(4, bx, by));
    clickTree(tree, bx + 8, by + 8);
    CHECK(printTreeStates(tree) == std::vector<int>{2, 1, 2, 1, 0, 1, 1, 1});
    CHECK(tree.currentRow() == 4);
    // On again: both back to 1.
    clickTree(tree, bx + 8, by + 8);
    CHECK(printTreeStates(tree) == std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1});
    // The group's box sets its whole subtree.
    REQUIRE(tree.checkBoxRect(2, bx, by));
    clickTree(tree, bx + 8, by + 8);
    CHECK(printTreeStates(tree) == std::vector<int>{2, 1, 0, 0, 0, 0, 1, 1});
    // The root turns everything off, then on.
    REQUIRE(tree.checkBoxRect(0, bx, by));
    clickTree(tree, bx + 8, by + 8);
    CHECK(printTreeStates(tree) == std::vector<int>(8, 1));
    clickTree(tree, bx + 8, by + 8);
    CHECK(printTreeStates(tree) == std::vector<int>(8, 0));
    CHECK(tree.checkedColumns(true).isEmpty());
    // A click on the caption only moves the current row.
    REQUIRE(tree.checkBoxRect(1, bx, by));
    clickTree(tree, bx + 60, by + 8);
    CHECK(printTreeStates(tree) == std::vector<int>(8, 0));
    CHECK(tree.currentRow() == 1);
}

TEST_CASE("Space toggles the line alone; Left and Right collapse and expand", "[print-tree]") {
    TreeScene s(sampleColumns());
    PrintColumnsTree& tree = s.tree();
    tree.setCurrentRow(2, 0);
    typeIntoTree(tree, ' ', " ");
    CHECK(printTreeStates(tree) == std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1});
    typeIntoTree(tree, FL_Left, "");
    CHECK(tree.rowCount() == 5);
    CHECK(tree.lines()[3].row == -1);
    CHECK(tree.lineAtRow(3) == 6);
    CHECK(tree.lineAtRow(5) == -1);
    typeIntoTree(tree, FL_Right, "");
    CHECK(tree.rowCount() == 8);
    CHECK(tree.lineAtRow(3) == 3);
    // The root never collapses; Enter and Escape are the window's.
    tree.setCurrentRow(0, 0);
    typeIntoTree(tree, FL_Left, "");
    CHECK(tree.rowCount() == 8);
    CHECK(typeIntoTree(tree, FL_Enter, "\r") == 0);
    CHECK(typeIntoTree(tree, FL_Escape, "") == 0);
}

TEST_CASE("A click on a group's expand box collapses it", "[print-tree]") {
    TreeScene s(sampleColumns());
    PrintColumnsTree& tree = s.tree();
    int bx, by;
    REQUIRE(tree.expandBoxRect(2, bx, by));
    clickTree(tree, bx + 5, by + 5);
    CHECK(tree.rowCount() == 5);
    CHECK(printTreeStates(tree) == std::vector<int>(8, 1));
    clickTree(tree, bx - 1, by - 1);
    CHECK(tree.rowCount() == 8);
    // A leaf has no box to hit: the press lands on the line.
    REQUIRE(tree.expandBoxRect(1, bx, by));
    clickTree(tree, bx + 5, by + 5);
    CHECK(tree.rowCount() == 8);
}

TEST_CASE("Typing searches the captions from the current row; F3 the next", "[print-tree]") {
    TreeScene s({{"Alpha", 1}, {"Группа", 2, {{"Cab", 3}, {"Ab\nline", 4}}}, {"ab", 5}});
    PrintColumnsTree& tree = s.tree();
    REQUIRE(tree.currentRow() == 0);
    typeIntoTree(tree, 'a', "a");
    CHECK(tree.currentRow() == 1);
    typeIntoTree(tree, 'b', "b");
    CHECK(tree.currentRow() == 3);
    CHECK(std::string(tree.searchText().c_str()) == "ab");
    typeIntoTree(tree, 'q', "q");
    CHECK(std::string(tree.searchText().c_str()) == "ab");
    typeIntoTree(tree, FL_F + 3, "");
    CHECK(tree.currentRow() == 4);
    typeIntoTree(tree, FL_F + 3, "");
    CHECK(tree.currentRow() == 5);
    // At the last match nothing further is found: the row stays.
    typeIntoTree(tree, FL_F + 3, "");
    CHECK(tree.currentRow() == 5);
    // The root's own caption never matches; Cyrillic ignores case.
    tree.setCurrentRow(0, 0);
    typeIntoTree(tree, 0x441, "с");
    CHECK(tree.currentRow() == 0);
    typeIntoTree(tree, 0x433, "г");
    CHECK(tree.currentRow() == 2);
}

TEST_CASE("A saved selection restores leaves and settles the groups", "[print-tree]") {
    TreeScene s(sampleColumns());
    PrintColumnsTree& tree = s.tree();
    adt::Array<int32_t> saved;
    for (int p : {3, 5, 99, -1}) saved.add(p);
    tree.restoreSelection(saved);
    CHECK(printTreeStates(tree) == std::vector<int>{2, 0, 2, 1, 0, 1, 1, 0});
    CHECK(printLinesVector(tree.checkedColumns(true)) == std::vector<int>{3, 5});
    saved.clear();
    tree.restoreSelection(saved);
    CHECK(printTreeStates(tree) == std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0});
}

TEST_CASE("The printed header spans groups over their printed leaves", "[print-tree]") {
    TreeScene s({{"Адрес", 2, {{"Город", 3}, {"Улица", 4}, {"Дом", 5}}}, {"Сумма", 8}});
    PrintColumnsTree& tree = s.tree();
    reports::PrintHeaderRows rows;
    tree.buildHeader(rows);
    REQUIRE(rows.count() == 2);
    REQUIRE(rows[0].count() == 4);
    REQUIRE(rows[1].count() == 4);
    const auto& group = rows[0][0];
    CHECK(group.column == 2);
    CHECK(group.colspan == 3);
    CHECK(group.rowspan == 1);
    CHECK(group.group);
    CHECK(group.width == 52);
    CHECK(std::string(group.caption.c_str()) == "Адрес");
    for (int i : {1, 2}) CHECK(rows[0][size_t(i)].column == -1);
    CHECK(rows[0][3].column == 8);
    CHECK(rows[0][3].colspan == 1);
    CHECK(rows[0][3].rowspan == 2);
    CHECK_FALSE(rows[0][3].group);
    for (int i : {0, 1, 2}) {
        CHECK(rows[1][size_t(i)].column == 3 + i);
        CHECK(rows[1][size_t(i)].rowspan == 1);
        CHECK(rows[1][size_t(i)].colspan == 1);
    }
    CHECK(rows[1][3].column == -1);
    CHECK(rows[1][3].width == -1);

    // A partial group gives no cell: its printed leaves stand alone.
    int bx, by;
    REQUIRE(tree.checkBoxRect(3, bx, by));
    clickTree(tree, bx + 8, by + 8);
    tree.buildHeader(rows);
    REQUIRE(rows.count() == 2);
    REQUIRE(rows[0].count() == 3);
    for (int i : {0, 1}) CHECK(rows[0][size_t(i)].column == -1);
    CHECK(rows[0][2].column == 8);
    CHECK(rows[1][0].column == 3);
    CHECK(rows[1][1].column == 5);
}

TEST_CASE("The columns page as drawn", "[golden][print-tree]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    TreeScene s(sampleColumns(), scale);
    int bx, by;
    REQUIRE(s.tree().checkBoxRect(4, bx, by));
    clickTree(s.tree(), bx + 8, by + 8);
    s.tree().setCurrentRow(1, 0);
    s.scene.layout();
    const std::string png = s.scene.draw(0, 0, 320, 280);
    CHECK(compareGolden(goldenDir(), "print_columns_" + std::to_string(scale), png) == "");
}
