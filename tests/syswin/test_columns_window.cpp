// The columns window: its height on opening, the search bar and its
// buttons, F3 and Escape, the focus handed back to the grid, and its look
// at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "columns_test_util.h"
#include "dialog_test_util.h"
#include "gui/gui_button.h"
#include "gui/input_field.h"
#include "harness/golden.h"
#include "syswin/columns_window.h"

using gui::ColumnsWindow;
using guitest::ConfiguredColumns;

namespace {

// A form the grid sits in.
class ColumnsFormFake : public Fl_Group, public gui::ColumnsWindowForm {
public:
    ColumnsFormFake(int w, int h) : Fl_Group(0, 0, w, h) { end(); }
};

struct ColumnsWindowScene {
    guitest::DialogScene scene;
    ConfiguredColumns source;
    std::unique_ptr<ColumnsWindow> window;
    explicit ColumnsWindowScene(int scale = 1, int w = 640, int h = 480) : scene(w, h, scale) {
        window = std::make_unique<ColumnsWindow>(nullptr, &source.grid);
        source.grid._curCol = 2;  // Цена
    }
    ~ColumnsWindowScene() {
        if (window->visible()) window->hide();
    }
    void open() {
        window->open();
        scene.layout();
    }
    int key(int key, int state = 0) { return guitest::DialogScene::key(*window, key, state); }
    void type(const char* text) { window->searchInput().copyValue(text, int(std::strlen(text))); }
    std::string currentCaption() {
        gui::ColumnsPanel& p = window->panel();
        return p.lineCaption(*p.lineAtRow(p._curRow)).c_str();
    }
};

void addPlainConfiguredColumns(gui::Grid& grid, int count) {
    for (int i = 0; i < count; ++i) guitest::addConfiguredColumn(grid, "Столбец", 100 + i, true, true);
}

}  // namespace

TEST_CASE("The window opens as high as its lines ask, within its bounds", "[columns_window]") {
    SECTION("three columns open it 300 high with the grid's current column current") {
        guitest::DialogScene scene(640, 480);
        guitest::ConfiguredGridFake grid;
        addPlainConfiguredColumns(grid, 3);
        grid.rebuildColumns();
        grid._curCol = 2;
        ColumnsWindow window(nullptr, &grid);
        window.open();
        CHECK(std::string(window.caption().c_str()) == "Видимость столбцов");
        CHECK(window.visible());
        CHECK(window.shown());
        CHECK(window.h() == 300);
        CHECK(window.w() == ColumnsWindow::kWidth);
        CHECK_FALSE(window.searchBar().visible());
        CHECK(window.panel()._curRow == 3);
        window.hide();
    }
    SECTION("many lines stop at the maximum height") {
        ColumnsWindowScene s;
        addPlainConfiguredColumns(s.source.grid, 100);
        s.open();
        CHECK(s.window->maxHeight() == 300);
        CHECK(s.window->h() == 300);
    }
    SECTION("a form among the grid's parents raises the maximum to its height") {
        guitest::DialogScene scene(640, 480);
        ColumnsFormFake form(600, 700);
        ConfiguredColumns source;
        form.add(source.grid);
        addPlainConfiguredColumns(source.grid, 100);
        ColumnsWindow window(nullptr, &source.grid);
        CHECK(window.maxHeight() == 700);
        window.open();
        CHECK(window.h() == 700);
        window.hide();
        form.remove(source.grid);
        // Lines that need less than the form take what they need.
        ConfiguredColumns some;
        form.add(some.grid);
        addPlainConfiguredColumns(some.grid, 10);
        ColumnsWindow smaller(nullptr, &some.grid);
        smaller.open();
        const int wanted = (smaller.panel().rowHeight(0) + 1) * 23 + 50;
        CHECK(smaller.h() == wanted);
        CHECK(wanted > 300);
        smaller.hide();
        form.remove(some.grid);
    }
}

TEST_CASE("The search bar", "[columns_window]") {
    ColumnsWindowScene s;
    s.open();
    gui::ColumnsPanel& panel = s.window->panel();
    const int fullHeight = panel.h();
    SECTION("Ctrl+F in the tree shows it at the bottom; reopening hides it empty") {
        guitest::setKey('f', "\x06", FL_CTRL);
        panel.handle(FL_KEYBOARD);
        REQUIRE(s.window->searchBar().visible());
        CHECK(s.window->searchBar().h() == 25);
        CHECK(panel.h() == fullHeight - 25);
        CHECK(Fl::focus() == &s.window->searchInput());
        int cx, cy, cw, ch;
        s.window->clientArea(cx, cy, cw, ch);
        CHECK(s.window->searchBar().y() + 25 == cy + ch - 5);
        s.type("Цена");
        s.window->hide();
        s.window->open();
        CHECK_FALSE(s.window->searchBar().visible());
        CHECK(std::string(s.window->searchInput().value()) == "");
        CHECK(panel.h() == fullHeight);
    }
    SECTION("the menu's find item shows it too") {
        panel.runCommand(gui::ColumnsPanel::kFind);
        CHECK(s.window->searchBar().visible());
    }
    SECTION("'Найти с начала', 'Найти далее' and F3") {
        s.window->showSearch();
        s.type("ц");
        panel.setCurrentRow(6);
        s.window->fromStartButton().do_callback();
        CHECK(s.currentCaption() == "Улица");
        s.window->nextButton().do_callback();
        CHECK(s.currentCaption() == "Цена");
        // Nothing further down: nothing changes.
        CHECK(s.key(FL_F + 3) == 1);
        CHECK(s.currentCaption() == "Цена");
        s.type("Сред");
        CHECK(s.key(FL_F + 3) == 1);
        CHECK(s.currentCaption() == "Среднее");
        // F3 with Shift is not the search key.
        panel.setCurrentRow(0);
        s.key(FL_F + 3, FL_SHIFT);
        CHECK(panel._curRow == 0);
        // The input's Enter searches from the first row.
        s.type("Город");
        s.window->searchInput().do_callback();
        CHECK(s.currentCaption() == "Город");
    }
}

TEST_CASE("Escape closes the window and the grid gets the focus", "[columns_window]") {
    ColumnsWindowScene s;
    s.open();
    s.window->panel().take_focus();
    // The tree leaves Escape to the window.
    guitest::setKey(FL_Escape, "", 0);
    CHECK(s.window->panel().handle_key(FL_KEYBOARD) == 0);
    CHECK(s.key(FL_Escape) == 1);
    CHECK_FALSE(s.window->visible());
    CHECK_FALSE(s.window->shown());
    CHECK(Fl::focus() == &s.source.grid);
}

TEST_CASE("The columns window as drawn", "[golden][columns_window]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        ColumnsWindowScene s(scale, 420, 320);
        s.open();
        s.window->position(10, 10);
        s.window->showSearch();
        s.type("Сумма");
        s.window->searchColumns(false);
        const std::string png = s.scene.draw(0, 0, 420, 320);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "columns_window_" + std::to_string(scale), png) == "");
    }
}
