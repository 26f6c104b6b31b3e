// The value chooser: the window's size rules, single-choice marks, the ids
// collected, type-ahead search with F3, marks by Space, check box clicks,
// the mark-all buttons and double clicks, the buttons and Escape, and the
// chooser as drawn at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "syswin/value_chooser.h"

using namespace guitest;
using gui::ChooseValue;
using gui::ChooseValueWindow;

namespace {

adt::Array<ChooseValue> chooserValues(const std::vector<std::pair<const char*, bool>>& rows) {
    adt::Array<ChooseValue> values;
    double id = 10;
    for (const auto& [text, marked] : rows) {
        ChooseValue v;
        v.text = text;
        v.marked = marked;
        v.id = id++;
        values.add(v);
    }
    return values;
}

std::vector<double> checkedIds(gui::ChooseValueGrid& grid, bool addCurrent) {
    adt::Array<double> out;
    out.add(-1);  // emptied first
    grid.collectChecked(out, addCurrent);
    return std::vector<double>(out.begin(), out.end());
}

std::vector<bool> chooserMarks(gui::ChooseValueGrid& grid) {
    std::vector<bool> m;
    for (const ChooseValue& v : grid.values()) m.push_back(v.marked);
    return m;
}

int typeInto(gui::ChooseValueGrid& grid, int key, const char* text, int state = 0) {
    setKey(key, text, state);
    return grid.handle(FL_KEYDOWN);
}

// A chooser of 300 x 200 shown as a dialog in a scene, laid out.
struct ChooserScene {
    explicit ChooserScene(int scale = 1) : scene(800, 600, scale) {
        window = std::make_unique<ChooseValueWindow>(adt::LongString("Типы узлов"), 300, 240);
    }
    void show() {
        window->showDialog(&log, ModalResultLog::onResult);
        scene.layout();
        scene.layout();
    }
    DialogScene scene;
    ModalResultLog log;
    std::unique_ptr<ChooseValueWindow> window;
};

void clickAt(Fl_Widget& w, int x, int y, int clicks = 0) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = clicks;
    w.handle(FL_PUSH);
    Fl::e_state = 0;
    w.handle(FL_RELEASE);
    Fl::e_clicks = 0;
}

}  // namespace

TEST_CASE("The chooser's height is cut to 435 and it only grows wider", "[value-chooser]") {
    ChooserScene s;
    ChooseValueWindow tall(adt::LongString("Выбор"), 320, 500);
    CHECK(tall.h() == 435);
    CHECK(tall.w() == 320);
    int minW, maxW, minH, maxH;
    tall.size_range(minW, maxW, minH, maxH);
    CHECK(minW == 320);
    CHECK(maxW == 0);
    CHECK(minH == 435);
    CHECK(maxH == 435);
    ChooseValueWindow low(adt::LongString("Выбор"), 200, 150);
    CHECK(low.h() == 150);
    CHECK(low.userTag() == 0);
}

TEST_CASE("Single-choice marks pick the current row; the ids come back", "[value-chooser]") {
    ChooserScene s;
    gui::ChooseValueGrid& grid = s.window->grid();
    SECTION("one mark becomes the current row and is cleared") {
        s.window->setValues(chooserValues({{"a", false}, {"b", false}, {"c", true}}), true);
        CHECK(grid.currentRow() == 2);
        CHECK(chooserMarks(grid) == std::vector<bool>{false, false, false});
        CHECK(checkedIds(grid, true) == std::vector<double>{12});
        CHECK(checkedIds(grid, false).empty());
    }
    SECTION("with two marks the first is current and both stay") {
        s.window->setValues(chooserValues({{"a", false}, {"b", true}, {"c", false}, {"d", true}}), true);
        CHECK(grid.currentRow() == 1);
        CHECK(checkedIds(grid, true) == std::vector<double>{11, 13});
    }
    SECTION("multiple choice keeps the marks and starts at the first row") {
        s.window->setValues(chooserValues({{"a", false}, {"b", true}}), false);
        CHECK(grid.currentRow() == 0);
        CHECK(checkedIds(grid, false) == std::vector<double>{11});
    }
    SECTION("an empty list gives nothing, even with the current row asked for") {
        s.window->setValues(chooserValues({}), true);
        CHECK(checkedIds(grid, true).empty());
    }
}

TEST_CASE("Typing finds rows by containment, F3 finds the next", "[value-chooser]") {
    ChooserScene s;
    s.show();
    gui::ChooseValueGrid& grid = s.window->grid();
    s.window->setValues(
        chooserValues({{"Alpha", false}, {"bravo AB", false}, {"Cab", false}, {"xyz\r\nAB line", false},
                       {"Жёлтый ЖУК", false}}),
        false);
    s.scene.layout();
    REQUIRE(grid.currentRow() == 0);
    typeInto(grid, 'a', "a");
    CHECK(grid.currentRow() == 0);
    CHECK(std::string(grid.searchText().c_str()) == "a");
    typeInto(grid, 'b', "b");
    CHECK(grid.currentRow() == 1);
    CHECK(std::string(grid.searchText().c_str()) == "ab");
    // A letter that matches nothing is dropped.
    typeInto(grid, 'q', "q");
    CHECK(grid.currentRow() == 1);
    CHECK(std::string(grid.searchText().c_str()) == "ab");
    typeInto(grid, FL_F + 3, "");
    CHECK(grid.currentRow() == 2);
    // Line breaks inside a row do not hide a match.
    typeInto(grid, FL_F + 3, "");
    CHECK(grid.currentRow() == 3);
    // Nothing further: the row stays.
    typeInto(grid, FL_F + 3, "");
    CHECK(grid.currentRow() == 3);
    // Moving away starts a new search text; Cyrillic ignores case too.
    grid.setCurrentRow(0);
    typeInto(grid, 0x436, "жу");
    CHECK(grid.currentRow() == 4);
    CHECK(std::string(grid.searchText().c_str()) == "жу");
    // Ctrl with a letter is no search.
    grid.setCurrentRow(0);
    typeInto(grid, 'c', "c", FL_CTRL);
    CHECK(grid.currentRow() == 0);
}

TEST_CASE("Marks by Space, check box clicks and the mark-all buttons", "[value-chooser]") {
    ChooserScene s;
    s.show();
    gui::ChooseValueGrid& grid = s.window->grid();
    s.window->setValues(chooserValues({{"one", false}, {"two", false}, {"three", false}}), false);
    s.scene.layout();
    typeInto(grid, ' ', " ");
    CHECK(chooserMarks(grid) == std::vector<bool>{true, false, false});
    int bx, by;
    REQUIRE(grid.checkBoxRect(2, bx, by));
    clickAt(grid, bx + 8, by + 8);
    CHECK(chooserMarks(grid) == std::vector<bool>{true, false, true});
    CHECK(grid.currentRow() == 2);
    // A click on the text beside the box only moves the current row.
    REQUIRE(grid.checkBoxRect(1, bx, by));
    clickAt(grid, bx + 60, by + 8);
    CHECK(chooserMarks(grid) == std::vector<bool>{true, false, true});
    CHECK(grid.currentRow() == 1);
    s.window->panel().checkAllButton().do_callback();
    CHECK(chooserMarks(grid) == std::vector<bool>{true, true, true});
    s.window->panel().uncheckAllButton().do_callback();
    CHECK(chooserMarks(grid) == std::vector<bool>{false, false, false});
    CHECK(std::string(s.window->panel().checkAllButton().tooltip()) == "Выбрать все");
    CHECK(std::string(s.window->panel().uncheckAllButton().tooltip()) == "Снять всё");
}

TEST_CASE("A double click marks only its row and chooses", "[value-chooser]") {
    ChooserScene s;
    s.show();
    gui::ChooseValueGrid& grid = s.window->grid();
    s.window->setValues(chooserValues({{"one", true}, {"two", false}, {"three", true}}), false);
    s.scene.layout();
    int bx, by;
    REQUIRE(grid.checkBoxRect(1, bx, by));
    clickAt(grid, bx + 60, by + 8);
    clickAt(grid, bx + 60, by + 8, 1);
    CHECK(chooserMarks(grid) == std::vector<bool>{false, true, false});
    CHECK(s.log.results == std::vector<int>{1});
    CHECK(checkedIds(grid, true) == std::vector<double>{11});
}

TEST_CASE("The buttons and Escape end the chooser", "[value-chooser]") {
    ChooserScene s;
    s.show();
    s.window->setValues(chooserValues({{"one", false}}), false);
    SECTION("Выбрать") {
        CHECK(std::string(s.window->panel().chooseButton().label()) == "Выбрать");
        s.window->panel().chooseButton().do_callback();
        CHECK(s.log.results == std::vector<int>{1});
    }
    SECTION("Отменить") {
        CHECK(std::string(s.window->panel().cancelButton().label()) == "Отменить");
        s.window->panel().cancelButton().do_callback();
        CHECK(s.log.results == std::vector<int>{2});
    }
    SECTION("Escape") {
        CHECK(DialogScene::key(*s.window, FL_Escape) == 1);
        CHECK(s.log.results == std::vector<int>{2});
    }
    SECTION("the list does not take Escape") {
        CHECK(typeInto(s.window->grid(), FL_Escape, "\x1b") == 0);
    }
}

TEST_CASE("The panel's layout: navigator on top, list, buttons at the bottom right", "[value-chooser]") {
    ChooserScene s;
    s.show();
    gui::ChooseValuePanel& p = s.window->panel();
    int cx, cy, cw, ch;
    p.clientArea(cx, cy, cw, ch);
    const int B = p.chooseButton().h();
    CHECK(p.navigator().visible());
    CHECK(p.navigator().x() == cx);
    CHECK(p.navigator().y() == cy);
    CHECK(p.grid().y() == cy + p.navigator().h());
    CHECK(p.grid().x() == cx + 1);
    CHECK(p.grid().y() + p.grid().h() == cy + ch - B - 10 - 20);
    CHECK(p.chooseButton().x() == cx + cw - 180);
    CHECK(p.cancelButton().x() == cx + cw - 90);
    CHECK(p.chooseButton().w() == 80);
    CHECK(p.chooseButton().y() == cy + ch - B - 10);
    // Without check boxes the navigator goes and the list starts at the top.
    p.grid().setShowChecks(false);
    p.relayout(FL_LAYOUT_ALL);
    p.layout();
    CHECK_FALSE(p.navigator().visible());
    CHECK(p.grid().y() == cy);
}

TEST_CASE("A row too long for the list shows its whole text as a tooltip", "[value-chooser]") {
    ChooserScene s;
    s.show();
    gui::ChooseValueGrid& grid = s.window->grid();
    const char* longText = "Очень длинное название типа узла, которое не помещается в список";
    s.window->setValues(chooserValues({{longText, false}, {"короткий", false}}), false);
    s.scene.layout();
    int bx, by;
    auto moveTo = [&](int row) {
        REQUIRE(grid.checkBoxRect(row, bx, by));
        Fl::e_x = Fl::e_x_root = bx + 40;
        Fl::e_y = Fl::e_y_root = by + 4;
        Fl::e_state = 0;
        grid.handle(FL_MOVE);
    };
    moveTo(0);
    REQUIRE(grid.tooltip());
    CHECK(std::string(grid.tooltip()) == longText);
    moveTo(1);
    CHECK(grid.tooltip() == nullptr);
}

TEST_CASE("The chooser as drawn", "[golden][value-chooser]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    ChooserScene s(scale);
    s.show();
    s.window->resize(10, 10, 300, 240);
    adt::Array<ChooseValue> values = chooserValues(
        {{"Справочник", true}, {"Документ", false}, {"Отчёт", true}, {"Обработка", false}, {"Регистр", false}});
    values[1].image = 2;
    s.window->setValues(values, false);
    s.scene.layout();
    s.scene.layout();
    const std::string png = s.scene.draw(0, 0, 320, 260);
    CHECK(compareGolden(goldenDir(), "value_chooser_" + std::to_string(scale), png) == "");
}
