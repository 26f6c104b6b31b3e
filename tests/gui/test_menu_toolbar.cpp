// The menu bar and the tab window: the bar's height with its first button,
// the hooks around a menu, hover switching, Left and Right between menus
// and into a submenu, the click on the open menu's button, the tab window's
// docking, the Back key of mobile runs and the tab registry.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/menu_toolbar.h"
#include "gui/modal_chain.h"
#include "gui/tab_window.h"
#include "menu_test_util.h"

using gui::DynamicMenuItem;
using gui::MenuItem;
using gui::MenuToolbar;
using gui::MenuToolbarButton;
using gui::MenuToolbarWindow;

namespace {

// Hooks' log, reached through the context widget.
class MenuBarContext : public Fl_Widget {
public:
    MenuBarContext() : Fl_Widget(0, 0, 1, 1) {}
    void draw() override {}
    int beforePopups = 0;
    std::vector<int> chosen;
    static void onBefore(Fl_Widget* w) { ++static_cast<MenuBarContext*>(w)->beforePopups; }
    static void onChoice(Fl_Widget* w, MenuItem* item) { static_cast<MenuBarContext*>(w)->chosen.push_back(item->id); }
};

MenuItem barRecord(int id, const char* text) {
    MenuItem m;
    m.id = id;
    m.text = text;
    return m;
}

// A bar of three menus at the top of the work area; the second menu's
// first entry has a submenu.
struct MenuBarScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    MenuBarContext context;
    MenuToolbar* bar = new MenuToolbar();
    MenuItem open = barRecord(11, "Открыть"), save = barRecord(12, "Сохранить");
    MenuItem insert = barRecord(21, "Вставка"), undo = barRecord(22, "Отменить");
    MenuItem row = barRecord(31, "Строка"), column = barRecord(32, "Столбец");
    MenuItem about = barRecord(41, "О программе");
    DynamicMenuItem fileTable[3] = {{&open, nullptr}, {&save, nullptr}, {}};
    DynamicMenuItem insertTable[3] = {{&row, nullptr}, {&column, nullptr}, {}};
    DynamicMenuItem editTable[3] = {{&insert, insertTable}, {&undo, nullptr}, {}};
    DynamicMenuItem helpTable[2] = {{&about, nullptr}, {}};
    std::vector<MenuToolbarButton*> buttons;

    MenuBarScene() {
        bar->resize(0, 0, 600, bar->h());
        bar->labelsize(12);
        scene.top.add(bar);
        scene.top.set_visible();
        const struct {
            const char* name;
            DynamicMenuItem* table;
        } menus[] = {{"Файл", fileTable}, {"Правка", editTable}, {"Справка", helpTable}};
        int x = 0;
        for (const auto& m : menus) {
            MenuToolbarButton* b = bar->addButton(m.name, m.table, &context);
            b->beforePopup = MenuBarContext::onBefore;
            b->choice = MenuBarContext::onChoice;
            b->position(x, 0);
            x += b->w();
            buttons.push_back(b);
        }
    }
    ~MenuBarScene() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (MenuToolbarButton* b : buttons) out.push_back(b->menuShown());
        return out;
    }
    // A key in the open menu's deepest window.
    static void key(MenuToolbarButton* b, int k) {
        gui::MenuWindow* w = b->menu.window->deepest();
        w->layout();
        guitest::setKey(k);
        w->keyGroup()->handle(FL_KEYBOARD);
    }
    static void highlight(MenuToolbarButton* b, int row) {
        b->menu.window->layout();
        b->menu.window->menuGroup()->setHighlighted(row);
    }
};

}  // namespace

TEST_CASE("The bar has no height before its first button", "[menu-toolbar]") {
    guitest::GlWindow::instance();
    guitest::ToolkitState state;
    MenuToolbar bar;
    bar.size(300, 0);
    CHECK(bar.h() == 0);
    MenuItem item = barRecord(1, "Первый");
    DynamicMenuItem table[2] = {{&item, nullptr}, {}};
    MenuToolbarButton* b = bar.addButton("Файл", table, nullptr);
    fl_font(bar.labelfont(), bar.labelsize());
    CHECK(bar.h() == fl_height() + 3 * bar.buttonPadding);
    CHECK(std::string(b->label()) == "Файл");
    CHECK(b->box() == FL_NO_BOX);
    CHECK(b->margin(gui::EDGE_LEFT) == 1);
    // Sized to the caption before the box went.
    CHECK(b->w() >= b->calcWidth());
    CHECK(bar.calcWidth() == bar.nonClientWidth() + b->w());
    CHECK_THROWS(bar.addButton(nullptr, table, nullptr));
    CHECK_THROWS(bar.addButton("Пусто", nullptr, nullptr));
}

TEST_CASE("A click opens the menu under the button with the owner's hooks", "[menu-toolbar]") {
    MenuBarScene m;
    MenuToolbarButton* file = m.buttons[0];
    m.scene.pointer(FL_PUSH, file->x() + 3, file->y() + 3);
    m.scene.pointer(FL_RELEASE, file->x() + 3, file->y() + 3);
    REQUIRE(file->menuShown());
    CHECK(m.context.beforePopups == 1);
    auto* window = dynamic_cast<MenuToolbarWindow*>(file->menu.window.get());
    REQUIRE(window);
    CHECK(window->menuToolbar() == m.bar);
    CHECK(window->menuGroup()->_largeIcons);
    CHECK(window->anchorLeft() == file->x());
    CHECK(window->anchorTop() == file->y() + file->h());
    m.highlight(file, 1);
    m.key(file, FL_Enter);
    CHECK(m.context.chosen == std::vector<int>{12});
    CHECK_FALSE(file->menuShown());
}

TEST_CASE("While a menu is open the pointer switches menus over the bar", "[menu-toolbar]") {
    MenuBarScene m;
    m.buttons[0]->openMenu();
    REQUIRE(m.shown() == std::vector<bool>{true, false, false});
    MenuToolbarWindow& window = *static_cast<MenuToolbarWindow*>(m.buttons[0]->menu.window.get());
    window.layout();

    // The window wants moves over the bar although they are outside it.
    const int overX = m.buttons[2]->x() + 3, overY = m.buttons[2]->y() + 3;
    guitest::setPointer(overX, overY);
    for (int event : {FL_ENTER, FL_LEAVE, FL_DRAG, FL_MOVE}) CHECK(window.acceptsEventOutside(event) == 1);
    CHECK(window.acceptsEventOutside(FL_PUSH) == 0);
    guitest::setPointer(900, 600);
    CHECK(window.acceptsEventOutside(FL_MOVE) == 0);

    guitest::WindowScene::sendTo(*m.buttons[2], FL_ENTER, overX, overY);
    CHECK(m.shown() == std::vector<bool>{false, false, true});
    // Only one bar menu is on the modal stack.
    CHECK(gui::Modality::top() == m.buttons[2]->menu.window.get());

    SECTION("without an open menu entering does nothing") {
        gui::Modality::top()->closeModal();
        guitest::WindowScene::sendTo(*m.buttons[1], FL_ENTER, m.buttons[1]->x() + 3, 3);
        CHECK(m.shown() == std::vector<bool>{false, false, false});
    }
}

TEST_CASE("Left and Right move between the menus and into a submenu", "[menu-toolbar]") {
    MenuBarScene m;
    SECTION("Left in the first menu opens the last") {
        m.buttons[0]->openMenu();
        m.key(m.buttons[0], FL_Left);
        CHECK(m.shown() == std::vector<bool>{false, false, true});
    }
    SECTION("Right in the last menu opens the first") {
        m.buttons[2]->openMenu();
        m.highlight(m.buttons[2], 0);
        m.key(m.buttons[2], FL_Right);
        CHECK(m.shown() == std::vector<bool>{true, false, false});
    }
    SECTION("Right without a highlighted entry opens the next menu") {
        m.buttons[0]->openMenu();
        m.key(m.buttons[0], FL_Right);
        CHECK(m.shown() == std::vector<bool>{false, true, false});
    }
    SECTION("Right on an entry with a submenu opens the submenu, Left closes it") {
        m.buttons[1]->openMenu();
        m.highlight(m.buttons[1], 0);
        m.key(m.buttons[1], FL_Right);
        CHECK(m.shown() == std::vector<bool>{false, true, false});
        gui::MenuWindow* root = m.buttons[1]->menu.window.get();
        REQUIRE(root->child);
        CHECK(dynamic_cast<MenuToolbarWindow*>(root->child));
        CHECK(root->child->menuGroup()->_highlighted == 0);
        m.key(m.buttons[1], FL_Left);
        CHECK(root->child == nullptr);
        CHECK(m.shown() == std::vector<bool>{false, true, false});
        m.key(m.buttons[1], FL_Left);
        CHECK(m.shown() == std::vector<bool>{true, false, false});
    }
}

TEST_CASE("A click on the open menu's button only closes the menu", "[menu-toolbar]") {
    MenuBarScene m;
    MenuToolbarButton* edit = m.buttons[1];
    edit->openMenu();
    gui::MenuWindow& window = *edit->menu.window;
    window.layout();
    const int x = edit->x() + 3, y = edit->y() + 3;
    CHECK(guitest::WindowScene::sendTo(window, FL_PUSH, x, y) == 1);
    CHECK_FALSE(edit->menuShown());
    CHECK(m.context.beforePopups == 1);

    SECTION("a click elsewhere closes the menu and passes on") {
        edit->openMenu();
        gui::MenuWindow& again = *edit->menu.window;
        again.layout();
        CHECK(guitest::WindowScene::sendTo(again, FL_PUSH, 900, 600) == 0);
        CHECK_FALSE(edit->menuShown());
    }
}

namespace {

// The top-level strip's stand-in: a group that counts its tabs.
class FakeTabStrip : public gui::Group, public gui::TopLevelTabs {
public:
    int tabs = 1;
    int tabCount() override { return tabs; }
};

class TestTab : public gui::TabWindow {
public:
    explicit TestTab(double key, std::vector<std::string>* log = nullptr) : _key(key), _log(log) {}
    void release() override {
        if (_log) _log->push_back("release " + std::to_string(int(_key)));
    }
    bool matches(double key) override { return key == _key; }
    void close() override { closed = true; }
    bool closed = false;

private:
    double _key;
    std::vector<std::string>* _log;
};

}  // namespace

TEST_CASE("A tab window docks its menu bar above its toolbar", "[menu-toolbar][tab-window]") {
    guitest::GlWindow::instance();
    guitest::ToolkitState state;
    TestTab tab(1);
    CHECK(tab.tabWindow() == &tab);
    CHECK(tab.menuToolbar().h() == 0);
    CHECK(tab.menuToolbar().buttonPadding == 2);
    CHECK(tab.menuToolbar().labelsize() == FL_NORMAL_SIZE);
    CHECK(tab.find(&tab.menuToolbar()) == 0);
    CHECK(tab.find(&tab.toolbar()) == 1);
    CHECK(tab.openedAt().Value() > 0);

    MenuItem item = barRecord(1, "Первый");
    DynamicMenuItem table[2] = {{&item, nullptr}, {}};
    tab.menuToolbar().addButton("Файл", table, &tab);
    gui::ToolbarItem* group = tab.toolbar().newItem("Файл");
    MenuItem command = barRecord(2, "Открыть");
    command.image = 1120;
    group->addButton(&command);
    tab.toolbar().arrangeItems();
    tab.resize(0, 0, 500, 300);
    tab.relayout(FL_LAYOUT_ALL);
    tab.layout();
    CHECK(tab.menuToolbar().y() == tab.y());
    CHECK(tab.menuToolbar().w() == 500);
    CHECK(tab.toolbar().y() == tab.menuToolbar().y() + tab.menuToolbar().h());
}

TEST_CASE("In mobile mode Back closes the focused tab unless it is the last one", "[menu-toolbar][tab-window]") {
    guitest::GlWindow::instance();
    guitest::WindowScene scene;
    auto* strip = new FakeTabStrip();
    auto* tab = new TestTab(1);
    strip->add(tab);
    scene.top.add(strip);
    scene.top.set_visible();
    Fl::focus(tab);
    struct Case {
        bool mobile;
        int tabs;
        bool closes;
    } cases[] = {{true, 1, false}, {true, 2, true}, {false, 2, false}};
    for (const Case& c : cases) {
        CAPTURE(c.mobile, c.tabs);
        gui::runState().mobile = c.mobile;
        strip->tabs = c.tabs;
        tab->closed = false;
        guitest::setKey(gui::Window::kKeyBack);
        CHECK(tab->handle(FL_SHORTCUT) == (c.closes ? 1 : 0));
        CHECK(tab->closed == c.closes);
    }
    // The focus outside the tab leaves it alone.
    gui::runState().mobile = true;
    strip->tabs = 2;
    tab->closed = false;
    Fl::focus(strip);
    guitest::setKey(gui::Window::kKeyBack);
    tab->handle(FL_SHORTCUT);
    CHECK_FALSE(tab->closed);
}

TEST_CASE("The tab registry finds, forgets and releases its tabs", "[tab-window]") {
    guitest::GlWindow::instance();
    guitest::ToolkitState state;
    std::vector<std::string> log;
    gui::CachedTabs& tabs = gui::cachedTabs();
    REQUIRE(tabs.count() == 0);
    auto* a = new TestTab(1, &log);
    auto* b = new TestTab(2, &log);
    auto* c = new TestTab(3, &log);
    tabs.add(a);
    tabs.add(b);
    tabs.add(c);
    tabs.add(b);
    CHECK(tabs.find(2) == b);
    CHECK(tabs.find(5) == nullptr);
    tabs.remove(b);
    CHECK(tabs.count() == 3);
    CHECK(tabs.at(2) == b);
    // A tab that goes takes its (first) entry with it.
    delete a;
    CHECK(tabs.count() == 2);
    CHECK(tabs.at(0) == c);
    tabs.releaseAll();
    CHECK(log == std::vector<std::string>{"release 3", "release 2"});
    CHECK(tabs.count() == 0);
    delete b;
    delete c;
}
