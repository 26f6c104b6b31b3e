// Menu windows: measuring rows and columns, numbering, keyboard moves,
// typing, shortcuts, hovering into submenus, scrolling by rows, search
// and caption truncation.
#include <catch2/catch.hpp>

#include <cmath>
#include <string>

#include "adt/adt_assert.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_label.h"
#include "gui/style_edit.h"
#include "gui_test_util.h"
#include "menu_test_util.h"

using namespace menutest;
using gui::MenuItem;

namespace {

int menuLineHeight(gui::MenuGroup& g) {
    return fl_height(g.labelfont(), g.labelsize());
}

}  // namespace

TEST_CASE("Rows, columns and the menu's size", "[menu-window]") {
    MenuScene m;
    struct Case {
        const char* name;
        bool largeIcons;
        bool iconsOnDemand;
        bool withIcon;
        bool withSubmenu;
        int iconColumn;
        int arrowColumn;
    } cases[] = {
        {"plain", false, false, false, false, 24, 0},
        {"large icons", true, false, false, false, 32, 0},
        {"icons on demand, none", false, true, false, false, 0, 0},
        {"icons on demand, one icon", false, true, true, false, 24, 0},
        {"submenu", false, false, false, true, 24, 12},
        {"large submenu", true, false, false, true, 32, 14},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        MenuItems sub{"x"};
        MenuItems items{"Первый", "-", "Второй"};
        if (c.withIcon) items[0].image = 101;
        if (c.withSubmenu) items[2].submenu = sub.data();
        m.window = std::make_unique<gui::DefaultMenuWindow>(items.data(), nullptr, nullptr, 0, c.largeIcons);
        gui::MenuGroup& g = m.group();
        g._iconsOnDemand = c.iconsOnDemand;
        g.measure();
        const int row = std::max(menuLineHeight(g) + 7 + (c.largeIcons ? 15 : 0), 23);
        CHECK(int(g._itemHeight) == row);
        CHECK(int(g._dividerHeight) == row / 2);
        CHECK(int(g._iconColumn) == c.iconColumn);
        CHECK(int(g._arrowColumn) == c.arrowColumn);
        CHECK(g._itemTops.count() == 3);
        CHECK(g._itemTops[2] == row + row / 2);
        CHECK(g._itemCount == 2);
        // Columns and caption, at least 100.
        CHECK(g.w() == std::max(100, 8 + c.iconColumn + c.arrowColumn + int(g._captionWidth)));
        if (!c.largeIcons) CHECK(g.w() == 100);
        CHECK(g.h() == 2 * 3 + 2 * row + row / 2);
        CHECK(g._visibleRows == 3);
        CHECK_FALSE(g.isVertScrollable());
    }
}

TEST_CASE("A wide caption widens the menu up to three quarters of the screen", "[menu-window]") {
    MenuScene m;
    MenuItems items{"Сохранить документ в отдельный файл на диске", "Два"};
    items[1].shortcut = FL_CTRL | 's';
    m.window = std::make_unique<gui::DefaultMenuWindow>(items.data(), nullptr, nullptr, 0, false);
    gui::MenuGroup& g = m.group();
    g.measure();
    fl_font(g.labelfont(), g.labelsize());
    const int caption = int(fl_width(items[0].text) + 0.999) + 4;
    const int shortcut = int(fl_width(gui::MenuGroup::shortcutLabel(items[1]).c_str()) + 0.999);
    CHECK(int(g._captionWidth) == caption);
    CHECK(int(g._shortcutWidth) == shortcut);
    CHECK(g.w() == 8 + 24 + shortcut + caption);

    guitest::WorkAreaScope narrow(200, 720);
    g.measure();
    CHECK(g.w() == 150);
    CHECK(int(g._captionWidth) == 150 - 8 - 24 - shortcut);
}

TEST_CASE("A menu taller than the screen shows whole rows and scrolls by rows", "[menu-window]") {
    MenuScene m;
    guitest::WorkAreaScope area(800, 240);
    MenuItems items;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("Строка " + std::to_string(i + 1));
    for (int i = 0; i < 30; ++i) items.add(names[size_t(i)].c_str(), i + 1);
    m.open(items.data());
    gui::MenuGroup& g = m.group();
    const int row = int(g._itemHeight);
    const int limit = (240 - 40) / row * row;
    CHECK(g.h() == 6 + limit);
    CHECK(int(g._visibleRows) == limit / row);
    CHECK(g.isVertScrollable());
    CHECK(g.vertTotal() == 30 * row + row / 2);
    CHECK(g.vertPage() == limit);
    CHECK(g.w() == std::max(100, 8 + 24 + int(g._captionWidth) + g.scrollBarSize()));

    SECTION("the wheel moves whole rows and stops at the last page") {
        Fl::e_dy = 3;
        int x, y;
        MenuScene::rowCentre(g, 0, x, y);
        m.pointer(FL_MOUSEWHEEL, x, y);
        CHECK(g._topItem == 3);
        CHECK(g.vertPos() == 3 * row);
        Fl::e_dy = 100;
        m.pointer(FL_MOUSEWHEEL, x, y);
        CHECK(g._topItem == 30 - int(g._visibleRows));
        Fl::e_dy = 0;
    }
    SECTION("any scroll position snaps to a row top") {
        for (int pos : {0, 1, row - 1, row, 5 * row + 7, 12 * row + row / 2}) {
            CAPTURE(pos);
            g.doVertScrollEx(pos, gui::Scrollable::Push::VERT_THUMB);
            CHECK(g.vertPos() % row == 0);
            CHECK(g.vertPos() <= pos);
            CHECK(g._topItem == g.vertPos() / row);
        }
    }
    SECTION("Down past the last visible row scrolls by the rows moved") {
        const int visible = int(g._visibleRows);
        for (int i = 0; i < visible; ++i) m.key(FL_Down);
        CHECK(g._highlighted == visible - 1);
        CHECK(g._topItem == 0);
        m.key(FL_Down);
        CHECK(g._highlighted == visible);
        CHECK(g._topItem == 1);
        // Up from the top row brings the row above into view.
        g.scrollToRow(5);
        g.setHighlighted(5);
        m.key(FL_Up);
        CHECK(g._highlighted == 4);
        CHECK(g._topItem == 4);
    }
    SECTION("a right-button drag scrolls in proportion to the view") {
        int x, y;
        MenuScene::rowCentre(g, 2, x, y);
        m.pointer(FL_PUSH, x, y, 3);
        CHECK(g._dragging);
        const int span = g.h() - g.nonClientHeight();
        m.pointer(FL_DRAG, x, y - span / 2, 3);
        CHECK(g._topItem == (span / 2) * int(g._visibleRows) / span);
        CHECK(g.vertPos() == g._topItem * row);
        m.pointer(FL_RELEASE, x, y - span / 2, 3);
        CHECK_FALSE(g._dragging);
        CHECK(m.log.chosen.empty());
    }
    SECTION("row lookup stops at the client area's bottom") {
        int x, y;
        MenuScene::rowCentre(g, int(g._visibleRows) - 1, x, y);
        CHECK(g.rowAt(x, y) == int(g._visibleRows) - 1);
        CHECK(g.rowAt(x, y + row) == -1);
        CHECK(g.rowAt(g.x() - 1, y) == -1);
    }
    SECTION("a row above the view has no rectangle") {
        g.scrollToRow(4);
        int rx, ry, rw, rh;
        CHECK_THROWS_WITH(g.itemRect(3, rx, ry, rw, rh),
                          Catch::Contains("_topItem <= index && index < _activeItems.count()"));
    }
}

TEST_CASE("A row limit caps the height in whole rows", "[menu-window]") {
    MenuScene m;
    MenuItems items{"1", "2", "3", "4", "5", "6"};
    m.window = std::make_unique<gui::DefaultMenuWindow>(items.data(), nullptr, nullptr, 0, false);
    m.window->maxVisibleItems = 4;
    gui::MenuGroup& g = m.group();
    g.measure();
    CHECK(g.h() == 6 + 4 * int(g._itemHeight));
    CHECK(g._visibleRows == 4);
}

TEST_CASE("Numbering prefixes", "[menu-window]") {
    struct Case {
        int mode, number;
        const char* prefix;
    } cases[] = {
        {0, 0, ""},  {0, 5, ""},   {1, 0, "1"},    {1, 8, "9"},   {1, 9, "А"},     {1, 36, "Я"},
        {1, 37, "а"}, {1, 64, "я"}, {1, 65, ""},   {1, 500, ""},  {2, 0, "1"},     {2, 99, "100"},
        {7, 9, "10"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.mode, c.number);
        CHECK(gui::MenuGroup::numberPrefix(c.mode, c.number) == c.prefix);
    }
    MenuScene m;
    MenuItems items{"Открыть", "-", "Закрыть"};
    items[1].flags |= MenuItem::Hidden;
    m.open(items.data(), 1);
    // Numbers count non-divider records, hidden ones included.
    CHECK(items[0].number == 0);
    CHECK(items[2].number == 1);
    CHECK(m.group().itemLabel(items[2]) == "2. Закрыть");
}

TEST_CASE("Typing a numbering key chooses its item at once", "[menu-window]") {
    MenuScene m;
    MenuItems items;
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    for (const char* n : names) items.add(n);
    struct Case {
        int numbering;
        const char* typed;
        const char* chosen;  // null: nothing
    } cases[] = {
        {1, "1", "a"}, {1, "9", "i"}, {1, "А", "j"}, {1, "Б", "k"}, {1, "Я", nullptr},
        {0, "1", nullptr}, {2, "1", "a"}, {2, "12", "l"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.numbering, c.typed);
        m.log.chosen.clear();
        m.open(items.data(), c.numbering);
        m.key('1', c.typed);
        if (c.chosen) {
            REQUIRE(m.log.chosen.size() == 1);
            CHECK(m.log.lastText() == c.chosen);
        } else {
            CHECK(m.log.chosen.empty());
        }
    }
    SECTION("not with Ctrl held, and never a disabled item") {
        m.open(items.data(), 1);
        m.log.chosen.clear();
        m.key('1', "1", FL_CTRL);
        CHECK(m.log.chosen.empty());
        items[0].flags |= MenuItem::Disabled;
        m.key('1', "1");
        CHECK(m.log.chosen.empty());
    }
}

TEST_CASE("Up and Down skip rows that cannot be highlighted", "[menu-window]") {
    MenuScene m;
    MenuItems items{"A", "-", "B", "C", "D"};
    items[3].flags |= MenuItem::Disabled;
    items[4].flags |= MenuItem::Hidden;
    m.open(items.data());
    gui::MenuGroup& g = m.group();
    REQUIRE(g.rowCount() == 4);  // A, divider, B, C
    struct Step {
        int key;
        int state;
        int highlighted;
    } steps[] = {
        {FL_Down, 0, 0},  // nothing highlighted: the top row
        {FL_Down, 0, 2},  // over the divider
        {FL_Down, 0, 2},  // C is disabled: no change
        {FL_Up, 0, 0},    {FL_Up, 0, 0},
        {FL_Down, FL_SHIFT, 0},  // consumed, nothing moves
    };
    for (const Step& s : steps) {
        CHECK(m.key(s.key, "", s.state) == 1);
        CHECK(g._highlighted == s.highlighted);
    }
    // Enter chooses the highlighted item.
    m.key(FL_Enter);
    CHECK(m.log.lastText() == "A");
}

TEST_CASE("Submenus open from the keyboard and by hovering", "[menu-window]") {
    MenuScene m;
    MenuItems inner{"Внутри 1", "Внутри 2"};
    inner[1].shortcut = FL_CTRL | 'q';
    MenuItems items{"Файл", "Правка", "Вид"};
    items[1].submenu = inner.data();
    m.open(items.data());
    gui::MenuGroup& g = m.group();

    SECTION("Right opens at row 0, Left returns, Left at the root does nothing") {
        m.key(FL_Down);
        m.key(FL_Down);
        REQUIRE(g._highlighted == 1);
        // Reaching an item by key activates it: the submenu opens beside it.
        REQUIRE(m.window->child != nullptr);
        m.key(FL_Right);
        m.settle();
        gui::MenuWindow* child = m.window->child;
        REQUIRE(child != nullptr);
        CHECK(Fl::focus() == child->menuGroup());
        CHECK(child->menuGroup()->_highlighted == 0);
        CHECK(child->depth == 1);
        CHECK(child->root == m.window.get());
        m.key(FL_Down);
        CHECK(child->menuGroup()->_highlighted == 1);
        m.key(FL_Left);
        CHECK(m.window->child == nullptr);
        CHECK(Fl::focus() == &g);
        CHECK(m.key(FL_Left) == 1);
        CHECK(m.window->visible());
    }
    SECTION("a choice in the submenu reaches the root's receiver") {
        g.setHighlighted(1);
        m.key(FL_Right);
        m.settle();
        m.key(FL_Enter);
        CHECK(m.log.lastText() == "Внутри 1");
    }
    SECTION("hovering 0.2 s opens the submenu beside the row, another row closes it") {
        int x, y;
        MenuScene::rowCentre(g, 1, x, y);
        gui::runState().frameCounter = 5;
        m.pointer(FL_MOVE, x, y);
        CHECK(g._highlighted == 1);
        MenuScene::runFor(150);
        CHECK(m.window->child == nullptr);
        MenuScene::runFor(60);
        REQUIRE(m.window->child != nullptr);
        m.settle();
        int rx, ry, rw, rh;
        g.itemRect(1, rx, ry, rw, rh);
        CHECK(m.window->child->anchorLeft() == rx + rw + 1);
        CHECK(m.window->child->anchorTop() == ry - 1);
        CHECK(m.window->child->x() >= rx + rw - 10);

        MenuScene::rowCentre(g, 2, x, y);
        m.pointer(FL_MOVE, x, y);
        CHECK(m.window->child != nullptr);
        MenuScene::runFor(210);
        CHECK(m.window->child == nullptr);
    }
    SECTION("a mouse move in the frame of a key press changes nothing") {
        gui::runState().frameCounter = 9;
        m.key(FL_Down);
        int x, y;
        MenuScene::rowCentre(g, 2, x, y);
        m.pointer(FL_MOVE, x, y);
        CHECK(g._highlighted == 0);
        gui::runState().frameCounter = 10;
        m.pointer(FL_MOVE, x, y);
        CHECK(g._highlighted == 2);
    }
    SECTION("a click chooses, a press on a submenu row opens it") {
        int x, y;
        MenuScene::rowCentre(g, 1, x, y);
        m.pointer(FL_PUSH, x, y);
        CHECK(m.window->child != nullptr);
        CHECK(g._pressState == FL_PUSH);
        MenuScene::rowCentre(g, 2, x, y);
        m.pointer(FL_RELEASE, x, y);
        CHECK(m.log.lastText() == "Вид");
    }
    SECTION("shortcuts search the whole tree") {
        guitest::setKey('q', "q", FL_CTRL);
        CHECK(m.window->handle(FL_SHORTCUT) == 1);
        CHECK(m.log.lastText() == "Внутри 2");
        // A disabled parent hides its submenu's shortcuts.
        items[1].flags |= MenuItem::Disabled;
        m.log.chosen.clear();
        CHECK(m.window->handle(FL_SHORTCUT) == 0);
        CHECK(m.log.chosen.empty());
    }
}

TEST_CASE("Resting on an item shows its hint", "[menu-window]") {
    MenuScene m;
    MenuItems items{"С подсказкой", "Без"};
    items[0].hint = "Открывает файл";
    m.open(items.data());
    gui::MenuGroup& g = m.group();
    int x, y;
    gui::runState().frameCounter = 3;
    MenuScene::rowCentre(g, 0, x, y);
    m.pointer(FL_MOVE, x, y);
    REQUIRE(g.tooltip() != nullptr);
    CHECK(std::string(g.tooltip()) == "Открывает файл");
    MenuScene::rowCentre(g, 1, x, y);
    m.pointer(FL_MOVE, x, y);
    CHECK(g.tooltip() == nullptr);
}

TEST_CASE("Search hides what does not match, dividers while text is present", "[menu-window]") {
    MenuScene m;
    MenuItems items{"Копировать", "-", "Вставить", "Вырезать", "-", "Удалить"};
    m.window = std::make_unique<gui::DefaultMenuWindow>(items.data(), nullptr, nullptr, 0, false);
    m.window->searchEnabled = true;
    m.window->applySearchStyle(nullptr);
    m.window->bindItemChosen(&m.log, MenuChoiceLog::onChosen);
    m.window->setAnchor(100, 100, 100, 100);
    m.window->showModal(gui::Window::MODAL_POPUP, nullptr, nullptr, &m.scene.top);
    m.settle();
    gui::MenuGroup& g = m.group();
    gui::MenuSearchEdit& edit = *m.window->searchEdit;
    CHECK(edit.visible());
    CHECK(m.window->searchIcon->visible());
    CHECK(m.window->searchIcon->imageId() == 1120);
    CHECK(edit.padding_left() == 23);
    CHECK(g.y() == edit.y() - 4 + edit.h() + 6);

    struct Case {
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"в", {"Копировать", "Вставить"}},
        {"В", {"Вставить", "Вырезать"}},
        {"ить", {"Вставить", "Удалить"}},
        {"нет такого", {}},
        {"", {"Копировать", "-", "Вставить", "Вырезать", "-", "Удалить"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        edit.value(c.text);
        m.window->filterItems();
        std::vector<std::string> rows;
        for (int r = 0; r < g.rowCount(); ++r)
            rows.push_back(g.rowItem(r)->isDivider() ? "-" : g.rowItem(r)->text);
        CHECK(rows == c.rows);
        CHECK(g.w() >= 100);
        CHECK(m.window->w() == m.window->nonClientWidth() + g.w());
    }
    SECTION("the menu keys pass from the edit to the list") {
        edit.take_focus();
        REQUIRE(Fl::focus() == &edit);
        m.key(FL_Down);
        CHECK(g._highlighted == 0);
        m.key(FL_Enter);
        CHECK(m.log.lastText() == "Копировать");
    }
    SECTION("numbered prefixes take part in the match") {
        g._numbering = 2;
        edit.value("3. ");
        m.window->filterItems();
        REQUIRE(g.rowCount() == 1);
        CHECK(std::string(g.rowItem(0)->text) == "Вырезать");
    }
}

TEST_CASE("The search edit's box and height follow the edit style", "[menu-window]") {
    MenuScene m;
    MenuItems items{"A"};
    m.window = std::make_unique<gui::DefaultMenuWindow>(items.data(), nullptr, nullptr, 0, false);
    gui::MenuSearchEdit& edit = *m.window->searchEdit;
    const gui::EditStyle& current = gui::EditStyle::instance();
    m.window->applySearchStyle(nullptr);
    CHECK(edit.h() == current._fontSize + 12 + current._paddingTop + current._paddingBottom);
    CHECK(edit.box() == (current._radius > 0 ? 70 : FL_FLAT_BOX));

    adt::SharedPtr<gui::EditStyle> own(new gui::EditStyle(current));
    own->_fontSize = 20;
    own->_paddingTop = 2;
    own->_paddingBottom = 3;
    own->_radius = 4;  // the box selector
    own->_edgeColor = 0x11223300;
    m.window->applySearchStyle(own);
    CHECK(edit.h() == int(20 * 1.35 + 12 + 5));
    CHECK(edit.box() == 70);
    CHECK(edit.edge_color_ == 0x11223300);
    own->_radius = 0;
    m.window->applySearchStyle(own);
    CHECK(edit.box() == FL_FLAT_BOX);
    edit.leftPadding = 0;
    CHECK(edit.padding_left() == 5);
}

TEST_CASE("A caption that fits exactly stays whole, a longer one ends in ...", "[menu-window]") {
    guitest::Recording rec;
    MenuScene m;
    const std::string whole = "Сохранить как шаблон";
    MenuItems items;
    items.add(whole.c_str());
    m.window = std::make_unique<gui::DefaultMenuWindow>(items.data(), nullptr, nullptr, 0, false);
    gui::MenuGroup& g = m.group();
    m.window->setAnchor(100, 100, 100, 100);
    m.window->showModal(gui::Window::MODAL_POPUP, nullptr, nullptr, &m.scene.top);
    m.settle();
    fl_font(g.labelfont(), g.labelsize());
    const double full = fl_width(whole.c_str());
    auto drawnCaption = [&](int captionWidth) {
        g._captionWidth = uint32_t(captionWidth);
        rec.painter.calls.clear();
        static_cast<Fl_Widget&>(g).draw();
        for (const auto& call : rec.painter.of("drawText"))
            if (!call.text.empty()) return call.text;
        return std::string();
    };
    // The plain layout keeps 4 pixels of the column free.
    CHECK(drawnCaption(int(std::ceil(full)) + 4) == whole);
    // One pixel short: whole characters fit up to the cut, the last two
    // of those give way to "...".
    const std::string cut = drawnCaption(int(std::ceil(full)) + 3);
    REQUIRE(cut.size() > 3);
    CHECK(cut.substr(cut.size() - 3) == "...");
    const std::string kept = cut.substr(0, cut.size() - 3);
    CHECK(whole.compare(0, kept.size(), kept) == 0);
    // All of the text but its last character fits; two more give way.
    CHECK(kept == "Сохранить как шаб");
    // Three characters or fewer fit: no ellipsis.
    fl_font(g.labelfont(), g.labelsize());
    const int three = int(std::ceil(fl_width("Сох")));
    CHECK(drawnCaption(three + 4) == "Сох");
}
