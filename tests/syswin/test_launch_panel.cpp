// The start screen: tile geometry, keyboard moves and reordering, drag
// reordering, the keys that open windows, the wheel, typing into the
// search, the mouse lock, the search filter and its field's width.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "launch_panel_test_util.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_tiles.h"

using launchtest::Connection;
using launchtest::LaunchScene;
using launchtest::RecordingHost;

namespace {

std::vector<Connection> numbered(int count) {
    static const char* agents[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11", "a12"};
    std::vector<Connection> list;
    for (int i = 0; i < count; ++i) list.push_back({"", agents[i], "user"});
    return list;
}

}  // namespace

TEST_CASE("Tiles are 204 x 276, 65 and 15 pixels apart, in 80 % of the width", "[launch][tiles]") {
    RecordingHost host;
    LaunchScene s(numbered(5), 1280, 720);
    gui::LaunchItemsPanel& items = s.items();
    CHECK(items.x() == 128);
    CHECK(items.w() == 1024);
    for (int i = 0; i < items.children(); ++i) {
        CAPTURE(i);
        CHECK(s.tile(i).w() == 204);
        CHECK(s.tile(i).h() == 276);
    }
    // 1024 takes four tiles a row: 4 * 204 + 3 * 65 = 1011.
    CHECK(s.tile(1).x() - (s.tile(0).x() + 204) == 65);
    CHECK(s.tile(3).y() == s.tile(0).y());
    CHECK(s.tile(4).y() == s.tile(0).y() + 276 + 15);
    CHECK(s.tile(0).x() == 128 + (1024 - 1011) / 2);
    // Two rows (567) fit below the search row: centred in the room.
    CHECK(items.h() == 567);
    CHECK_FALSE(s.panel->isVertScrollable());
    CHECK(items.y() == 80 + (720 - 80) / 2 - 567 / 2);
    // The search row: 30 below the top, 38 high, 30 short of the right edge.
    CHECK(s.panel->searchPanel().y() == 30);
    CHECK(s.panel->searchPanel().h() == 38);
    CHECK(s.panel->searchPanel().w() == 1250);
}

TEST_CASE("Tiles that do not fit start at y + 80 and scroll 20 pixels a notch", "[launch][tiles]") {
    RecordingHost host;
    LaunchScene s(numbered(9), 800, 600);
    gui::LaunchItemsPanel& items = s.items();
    REQUIRE(s.panel->isVertScrollable());
    CHECK(items.y() == 80);
    guitest::setPointer(400, 300);
    CHECK(s.wheel(1) == 1);
    CHECK(items.y() == 60);
    CHECK(s.panel->vertPos() == 20);
    CHECK(s.wheel(2) == 1);
    CHECK(items.y() == 20);
    CHECK(s.wheel(-3) == 1);
    CHECK(items.y() == 80);
    // At the top a notch up moves nothing and is not taken.
    CHECK(s.wheel(-1) == 0);

    // A window large enough removes the bar and centres the tiles.
    s.panel->resize(0, 0, 1280, 1000);
    s.scene.top.resize(0, 0, 1280, 1000);
    s.settle();
    CHECK_FALSE(s.panel->isVertScrollable());
    CHECK(items.y() == 80 + (1000 - 80) / 2 - items.h() / 2);
}

TEST_CASE("Arrow keys move the selection and stop at the edges", "[launch][keys]") {
    RecordingHost host;
    LaunchScene s(numbered(5), 1280, 720);
    // Without a last login the first connection starts selected.
    REQUIRE(s.selectedIndex() == 1);
    REQUIRE(Fl::focus() == &s.items());

    struct Step {
        int from;
        int key;
        int to;
    };
    // Rows: [+ a1 a2 a3] [a4 a5], the second centred: a4 stands under a1.
    const Step steps[] = {
        {0, FL_Left, 5},  {5, FL_Right, 0}, {1, FL_Left, 0},  {2, FL_Right, 3}, {1, FL_Up, 1},
        {0, FL_Up, 0},    {4, FL_Down, 4},  {5, FL_Down, 5},  {1, FL_Down, 4},  {4, FL_Up, 1},
        {0, FL_Down, 4},  {3, FL_Down, 5},  {5, FL_Up, 2},
    };
    for (const Step& step : steps) {
        CAPTURE(step.from, step.key, step.to);
        REQUIRE(s.items().sourcePanel(&s.tile(step.from)));
        CHECK(s.key(step.key) == 1);
        CHECK(s.selectedIndex() == step.to);
    }
}

TEST_CASE("Ctrl+Right swaps two connections and the launch file follows", "[launch][keys]") {
    RecordingHost host;
    LaunchScene s(numbered(3), 1280, 720);
    REQUIRE(s.selectedAgent() == "a1");
    CHECK(s.key(FL_Right, "", FL_CTRL) == 1);
    CHECK(s.tileAgents() == std::vector<std::string>{"a2", "a1", "a3"});
    CHECK(s.selectedAgent() == "a1");
    // Ctrl+Left on the first connection does not move it onto the add tile.
    CHECK(s.key(FL_Left, "", FL_CTRL) == 1);
    CHECK(s.key(FL_Left, "", FL_CTRL) == 1);
    CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a2", "a3"});
    CHECK(s.key(FL_Right, "", FL_CTRL) == 1);
    CHECK(s.key(FL_Right, "", FL_CTRL) == 1);
    CHECK(s.tileAgents() == std::vector<std::string>{"a2", "a3", "a1"});
    s.close();
    CHECK(s.folder.agentsOnDisk() == std::vector<std::string>{"a2", "a3", "a1"});
}

TEST_CASE("With a search text Ctrl+arrows only move the selection", "[launch][keys][search]") {
    RecordingHost host;
    LaunchScene s(numbered(3), 1280, 720);
    s.items().searchConnection(adt::StringView("a"));
    s.panel->searchPanel().searchField().input().copyValue("a", 1);
    REQUIRE(Fl::focus() == &s.items());
    CHECK(s.key(FL_Right, "", FL_CTRL) == 1);
    CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a2", "a3"});
    CHECK(s.selectedAgent() == "a2");
}

TEST_CASE("A drag of more than 5 pixels reorders live; Escape ends it", "[launch][drag]") {
    RecordingHost host;
    LaunchScene s(numbered(3), 1280, 720);
    const int x = s.cx(1), y = s.cy(1);
    REQUIRE(s.push(x, y) == 1);

    SECTION("5 pixels stay a click") {
        s.drag(x + 5, y - 5);
        CHECK(s.items().draggedPanel() == nullptr);
        s.release(x + 5, y - 5);
        CHECK(host.calls == std::vector<std::string>{"connect a1"});
    }
    SECTION("6 pixels start a drag, the order follows the mouse, no click") {
        s.drag(x + 6, y);
        REQUIRE(s.items().draggedPanel() == &s.connection(1));
        CHECK(s.connection(1).hasTileFlag(gui::LaunchItemPanel::kDragged));
        // Over the third connection's tile: the first moves there.
        const int tx = s.cx(3), ty = s.cy(3);
        s.drag(tx, ty);
        CHECK(s.tileAgents() == std::vector<std::string>{"a2", "a3", "a1"});
        CHECK(host.cursors.back() == gui::LaunchItemsPanel::kMoveCursor);
        SECTION("Escape") {
            CHECK(s.key(FL_Escape) == 1);
        }
        SECTION("release") {
            s.release(tx, ty);
        }
        CHECK(s.items().draggedPanel() == nullptr);
        CHECK(host.cursors.back() == 0);
        CHECK(host.calls.empty());
        CHECK(s.tileAgents() == std::vector<std::string>{"a2", "a3", "a1"});
        auto* dragged = s.items().tileAt(3);
        CHECK_FALSE(dragged->hasTileFlag(gui::LaunchItemPanel::kDragged | gui::LaunchItemPanel::kPressed));
        s.close();
        CHECK(s.folder.agentsOnDisk() == std::vector<std::string>{"a2", "a3", "a1"});
    }
}

TEST_CASE("No drag starts while a search text is present", "[launch][drag][search]") {
    RecordingHost host;
    LaunchScene s(numbered(3), 1280, 720);
    s.panel->searchPanel().searchField().input().copyValue("a", 1);
    s.items().searchConnection(adt::StringView("a"));
    s.settle();
    const int x = s.cx(1), y = s.cy(1);
    REQUIRE(s.push(x, y) == 1);
    s.drag(x + 40, y);
    CHECK(s.items().draggedPanel() == nullptr);
    CHECK(s.connection(1).hasTileFlag(gui::LaunchItemPanel::kDragCapable));
    s.release(x + 40, y);
    CHECK(host.calls.empty());
    CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a2", "a3"});
}

TEST_CASE("Enter, F2 and Delete act only without modifiers and connection", "[launch][keys]") {
    RecordingHost host;
    LaunchScene s(numbered(2), 1280, 720);
    REQUIRE(s.selectedAgent() == "a1");
    for (int state : {FL_SHIFT, FL_CTRL, FL_ALT}) {
        CAPTURE(state);
        CHECK(s.key(FL_Enter, "", state) == 0);
        CHECK(s.key(FL_F + 2, "", state) == 0);
        CHECK(s.key(FL_Delete, "", state) == 0);
    }
    host.active = true;
    CHECK(s.key(FL_Enter) == 0);
    CHECK(s.key(FL_F + 2) == 0);
    CHECK(s.key(FL_Delete) == 0);
    CHECK(host.calls.empty());

    host.active = false;
    CHECK(s.key(FL_Enter) == 1);
    CHECK(s.key(FL_F + 2) == 1);
    CHECK(s.key(FL_Delete) == 1);
    CHECK(s.key(' ') == 1);
    // The space's text that follows the key neither connects again nor
    // starts a search.
    CHECK(s.key(' ', " ") == 1);
    CHECK(host.calls == std::vector<std::string>{"connect a1", "change a1", "ask delete a1", "connect a1"});
    // Enter on the add tile asks for a new connection.
    REQUIRE(s.items().sourcePanel(&s.tile(0)));
    CHECK(s.key(FL_Enter) == 1);
    CHECK(host.calls.back() == "new");
}

TEST_CASE("A typed letter starts a search; Ctrl or Alt with it does not", "[launch][keys][search]") {
    RecordingHost host;
    LaunchScene s({{"Иванов", "a1", "u"}, {"", "b2", "u"}, {"", "a3", "u"}}, 1280, 720);
    gui::Input& field = s.panel->searchPanel().searchField().input();
    REQUIRE(Fl::focus() == &s.items());
    CHECK(s.key('b', "b", FL_CTRL) == 0);
    CHECK(s.key('b', "b", FL_ALT) == 0);
    CHECK(Fl::focus() == &s.items());
    CHECK(std::string(field.value()) == "");

    CHECK(s.key('b', "b") == 1);
    CHECK(Fl::focus() == &field);
    CHECK(std::string(field.value()) == "b");
    CHECK(s.connection(1).visible() == 0);
    CHECK(s.connection(2).visible() != 0);
    CHECK(s.connection(3).visible() == 0);
    // The selected a1 was filtered away with nothing visible before it.
    CHECK(s.selectedIndex() == 0);
    CHECK(s.panel->mouseLock());
}

TEST_CASE("Up and Down released in the search field move through the tiles left", "[launch][search]") {
    RecordingHost host;
    LaunchScene s({{"", "x1", "u"}, {"", "y2", "u"}, {"", "x3", "u"}, {"", "x4", "u"}}, 1280, 720);
    gui::Input& field = s.panel->searchPanel().searchField().input();
    REQUIRE(s.key('x', "x") == 1);
    REQUIRE(Fl::focus() == &field);
    REQUIRE(s.selectedAgent() == "x1");
    CHECK(s.keyUp(FL_Down, FL_CTRL) == 1);
    CHECK(s.selectedAgent() == "x3");
    CHECK(s.keyUp(FL_Down) == 1);
    CHECK(s.selectedAgent() == "x4");
    CHECK(s.keyUp(FL_Up) == 1);
    CHECK(s.selectedAgent() == "x3");
    CHECK(s.tileAgents() == std::vector<std::string>{"x1", "y2", "x3", "x4"});
}

TEST_CASE("The mouse lock keeps the keyboard's selection under a resting mouse", "[launch][mouse]") {
    RecordingHost host;
    LaunchScene s(numbered(3), 1280, 720);
    REQUIRE(s.selectedAgent() == "a1");
    // The mouse rests on the second connection when a dialog closes.
    s.move(s.cx(2), s.cy(2));
    REQUIRE(s.move(s.cx(2) + 1, s.cy(2)) == 1);
    REQUIRE(s.items().sourcePanel(&s.tile(1)));
    s.items().noteDialogClosed();
    const int x = s.cx(2) + 1, y = s.cy(2);

    // The tile under the mouse refuses to be entered and the selection
    // stays; a repeated position changes nothing.
    s.tile(2).setTileFlag(gui::LaunchItemPanel::kHover, false);
    guitest::setPointer(x, y);
    CHECK(s.tile(2).handle(FL_ENTER) == 2);
    CHECK(s.move(x, y) == 1);
    CHECK(s.items().hasItemsFlag(gui::LaunchItemsPanel::kDialogClosed));
    CHECK(s.panel->mouseLock());
    // The first real move clears the dialog flag only.
    s.move(x + 1, y);
    CHECK_FALSE(s.items().hasItemsFlag(gui::LaunchItemsPanel::kDialogClosed));
    CHECK(s.panel->mouseLock());
    CHECK_FALSE(s.tile(2).hasTileFlag(gui::LaunchItemPanel::kHover));
    CHECK(s.selectedAgent() == "a1");
    // The second unlocks: tiles follow the mouse again.
    s.move(x + 2, y);
    CHECK_FALSE(s.panel->mouseLock());
    s.move(x + 3, y);
    CHECK(s.tile(2).hasTileFlag(gui::LaunchItemPanel::kHover));
    CHECK(s.connection(2).contextButton().visible() != 0);
}

TEST_CASE("The search folds Latin, Cyrillic and Ё only", "[launch][search]") {
    struct Case {
        const char* candidate;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"Иванов", "ива", true},  {"ИВАНОВ", "ива", true},  {"Пётр", "ПЁ", true},   {"ПЁТР", "ё", true},
        {"ПЁТР", "е", false},     {"Пётр", "е", false},     {"ABC", "abc", true},   {"xabcx", "BC", true},
        {"abc", "abcd", false},   {"", "", false},          {"agent", "", true},    {"Ωmega", "ωmega", false},
        {"ааа", "аб", false},     {"srv:6000", ":60", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.candidate, c.text);
        CHECK(gui::launchSearchMatches(adt::StringView(c.candidate), adt::StringView(c.text)) == c.match);
    }
}

TEST_CASE("The search filters by caption or user and repairs the selection", "[launch][search]") {
    RecordingHost host;
    LaunchScene s({{"Иванов", "base1", "u1"},
                   {"", "base2", "ИВАНОВ"},
                   {"Склад", "иван-agent", "u3"},
                   {"", "other", "u4"}},
                  1280, 720);
    gui::LaunchItemsPanel& items = s.items();
    auto visibleAgents = [&] {
        std::vector<std::string> v;
        for (int i = 1; i < items.children(); ++i)
            if (s.connection(i).visible()) v.push_back(s.connection(i).launchItem().agent().c_str());
        return v;
    };
    REQUIRE(items.sourcePanel(&s.tile(4)));
    items.searchConnection(adt::StringView("ива"));
    // A titled tile is not found by its agent.
    CHECK(visibleAgents() == std::vector<std::string>{"base1", "base2"});
    // The hidden selection passes to the nearest visible tile before it.
    CHECK(s.selectedAgent() == "base2");

    // Nothing visible is left before the hidden selection: the add tile.
    items.searchConnection(adt::StringView("oth"));
    CHECK(visibleAgents() == std::vector<std::string>{"other"});
    CHECK(s.selectedIndex() == 0);

    items.searchConnection(adt::StringView("zzz"));
    CHECK(visibleAgents().empty());
    CHECK(s.selectedIndex() == 0);

    // All back: the add tile passes the selection to the last connection.
    items.searchConnection(adt::StringView(""));
    CHECK(visibleAgents().size() == 4);
    CHECK(s.selectedAgent() == "other");
    // A selected connection tile that stays visible keeps the selection.
    REQUIRE(items.sourcePanel(&s.tile(2)));
    items.searchConnection(adt::StringView("base"));
    CHECK(s.selectedAgent() == "base2");
    // The arrows skip hidden tiles: Left on the add tile reaches the last
    // visible connection, Right on it comes back past the hidden ones.
    REQUIRE(items.sourcePanel(&s.tile(0)));
    REQUIRE(s.key(FL_Left) == 1);
    CHECK(s.selectedAgent() == "base2");
    REQUIRE(s.key(FL_Right) == 1);
    CHECK(s.selectedIndex() == 0);
    // With nothing before it the add tile takes the selection.
    REQUIRE(items.sourcePanel(&s.tile(1)));
    items.searchConnection(adt::StringView("u4"));
    CHECK(s.selectedIndex() == 0);
}

TEST_CASE("The search field is 204 pixels narrow and 20 % wide", "[launch][search]") {
    RecordingHost host;
    struct Case {
        int screen;
        int fieldWidth;
    };
    // Row width is screen - 30; the room left of the button is row - 48.
    const Case cases[] = {{600, 204}, {1280, int(0.2 * (1250 - 48))}, {2000, int(0.2 * (1970 - 48))}};
    for (const Case& c : cases) {
        CAPTURE(c.screen);
        LaunchScene s(numbered(1), c.screen, 700);
        gui::LaunchSearchPanel& row = s.panel->searchPanel();
        const int right = row.x() + row.w();
        CHECK(row.settingsButton().w() == 38);
        CHECK(row.settingsButton().x() == right - 38);
        CHECK(row.searchField().w() == c.fieldWidth);
        CHECK(row.searchField().x() + row.searchField().w() == right - 48);
    }
}

TEST_CASE("Tiles show title or agent, the user line and the context button rule", "[launch][tiles]") {
    RecordingHost host;
    LaunchScene s({{"", "agent1", "Петров"}, {"Заголовок", "agent2", "u"}}, 1280, 720);
    gui::LaunchConfigItemPanel& first = s.connection(1);
    CHECK(first.captionLabel().text() == "agent1");
    CHECK(first.userText() == "[Петров]");
    first.setTitle(adt::LongString("Касса"));
    CHECK(first.captionLabel().text() == "Касса");
    first.setTitle(adt::LongString(""));
    CHECK(first.captionLabel().text() == "agent1");

    // Only the selected or hovered tile shows its context button.
    CHECK(first.contextButton().visible() != 0);
    CHECK(s.connection(2).contextButton().visible() == 0);
    REQUIRE(s.items().sourcePanel(&s.tile(2)));
    CHECK(first.contextButton().visible() == 0);
    CHECK(s.connection(2).contextButton().visible() != 0);
    // Geometry inside a 204 x 276 tile: a 45 x 30 button, a 162 x 204 icon.
    CHECK(s.connection(2).contextButton().w() == 45);
    CHECK(s.connection(2).contextButton().h() == 30);
    CHECK(s.connection(2).iconPanel().w() == 162);
    CHECK(s.connection(2).iconPanel().h() == 204);
}

TEST_CASE("Duplicating puts the copy behind its source and deleting selects a neighbour", "[launch][tiles]") {
    RecordingHost host;
    LaunchScene s({{"T1", "a1", "u1"}, {"T2", "a2", "u2"}}, 1280, 720);
    s.connection(1).launchItem().addUserName(adt::LongString("old"));
    s.items().cloneConnection(s.connection(1));
    CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a1", "a2"});
    CHECK(s.selectedIndex() == 2);
    CHECK(s.connection(2).launchItem().title() == "T1");
    CHECK(s.connection(2).launchItem().userNames().count() == 0);

    REQUIRE(s.items().sourcePanel(&s.tile(3)));
    s.items().deleteConnection(s.connection(3));
    CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a1"});
    CHECK(s.selectedIndex() == 2);
    s.close();
    CHECK(s.folder.agentsOnDisk() == std::vector<std::string>{"a1", "a1"});
}

TEST_CASE("The context menu fires the tile's actions", "[launch][menu]") {
    RecordingHost host;
    LaunchScene s({{"T1", "a1", "u1"}, {"T2", "a2", "u2"}}, 1280, 720);
    gui::LaunchConfigItemPanel& first = s.connection(1);
    // Shift+F10 or the menu key open it; Ctrl with them does not.
    CHECK(s.key(FL_F + 10, "", FL_SHIFT | FL_CTRL) == 0);
    CHECK(s.key(FL_Menu, "", FL_SHIFT) == 0);
    REQUIRE(s.key(FL_F + 10, "", FL_SHIFT) == 1);
    CHECK(first.hasTileFlag(gui::LaunchItemPanel::kMenuOpen));
    const gui::MenuItem* rows = first.menuItems();
    CHECK(std::string(rows[2].text) == "Показывать окно ввода логина/пароля");
    CHECK(std::string(rows[5].text) == "Удалить");
    CHECK(rows[4].isDivider());

    gui::PopupMenu& menu = s.items().contextMenu();
    auto choose = [&](int row) {
        menu.onItemSelected.fire(&menu, reinterpret_cast<intptr_t>(&rows[row]));
    };
    choose(0);
    choose(2);
    CHECK(first.launchItem().showLoginWindow());
    choose(5);
    CHECK(host.calls == std::vector<std::string>{"change a1", "ask delete a1"});
    // Duplicating clears the source's menu look before the copy is selected.
    choose(3);
    CHECK_FALSE(first.hasTileFlag(gui::LaunchItemPanel::kMenuOpen));
    CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a1", "a2"});
    CHECK(s.selectedIndex() == 2);
    CHECK(s.connection(2).launchItem().showLoginWindow());

    // The next opening shows the other caption.
    REQUIRE(s.items().sourcePanel(&s.tile(1)));
    first.openContextMenu();
    CHECK(std::string(first.menuItems()[2].text) == "Не показывать окно входа");
    // Once the menu window is gone the menu look goes too.
    while (gui::Window* top = gui::Modality::top()) top->closeModal();
    guitest::DialogScene::nextFrame();
    CHECK_FALSE(first.hasTileFlag(gui::LaunchItemPanel::kMenuOpen));
    CHECK(Fl::focus() == &s.items());
}

TEST_CASE("A dialog keeps the start screen inactive until it has an answer", "[launch][dialogs]") {
    RecordingHost host;
    host.dialogs = true;
    LaunchScene s(numbered(3), 1280, 720);
    REQUIRE(s.items().sourcePanel(&s.tile(2)));

    SECTION("the delete question answered yes deletes and selects the next") {
        REQUIRE(s.key(FL_Delete) == 1);
        gui::Window* question = s.items().dialog();
        REQUIRE(question);
        CHECK_FALSE(s.panel->active());
        // A press elsewhere cannot change the selection meanwhile.
        CHECK_FALSE(s.items().sourcePanel(&s.tile(1)));
        guitest::DialogScene::nextFrame();
        CHECK_FALSE(s.panel->active());
        question->endModal(1);
        CHECK(s.items().dialog() == nullptr);
        CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a3"});
        CHECK(s.selectedAgent() == "a3");
        CHECK(s.items().hasItemsFlag(gui::LaunchItemsPanel::kDialogClosed));
        CHECK(s.panel->mouseLock());
        guitest::DialogScene::nextFrame();
        CHECK(s.panel->active());
    }
    SECTION("the delete question cancelled keeps the connection") {
        REQUIRE(s.key(FL_Delete) == 1);
        s.items().dialog()->endModal(gui::Window::kResultCancel);
        CHECK(s.tileAgents() == std::vector<std::string>{"a1", "a2", "a3"});
        CHECK(s.selectedAgent() == "a2");
    }
    SECTION("the title editor sets the caption; an empty title shows the agent") {
        host.editedTitle = "Новый";
        s.items().changeAgentName(s.connection(2));
        s.items().dialog()->endModal(1);
        CHECK(s.connection(2).captionLabel().text() == "Новый");
        host.editedTitle = "";
        s.items().changeAgentName(s.connection(2));
        s.items().dialog()->endModal(1);
        CHECK(s.connection(2).captionLabel().text() == "a2");
    }
    SECTION("a dialog still open when the screen goes acts no more") {
        REQUIRE(s.key(FL_Delete) == 1);
        s.close();
        CHECK(s.folder.agentsOnDisk() == std::vector<std::string>{"a1", "a2", "a3"});
    }
}

TEST_CASE("Pressing tiles selects them; the selected one refuses while connecting", "[launch][mouse]") {
    RecordingHost host;
    LaunchScene s(numbered(2), 1280, 720);
    REQUIRE(s.push(s.cx(2), s.cy(2)) == 1);
    CHECK(s.selectedAgent() == "a2");
    s.release(s.cx(2), s.cy(2));
    CHECK(host.calls == std::vector<std::string>{"connect a2"});
    s.items().setItemsFlag(gui::LaunchItemsPanel::kConnecting, true);
    CHECK(s.tile(2).handle(FL_PUSH) == 0);
    CHECK_FALSE(s.items().sourcePanel(&s.tile(1)));
    s.items().setItemsFlag(gui::LaunchItemsPanel::kConnecting, false);
    // The add tile's click asks for a new connection.
    REQUIRE(s.push(s.cx(0), s.cy(0)) == 1);
    s.release(s.cx(0), s.cy(0));
    CHECK(host.calls.back() == "new");
}

TEST_CASE("A caption wider than the tile shows a tooltip on enter", "[launch][tiles]") {
    RecordingHost host;
    LaunchScene s({{"Очень длинный заголовок подключения к серверу", "a1", "u"}, {"Коротко", "a2", "u"}}, 1280, 720);
    REQUIRE(s.connection(1).captionLabel().textWidth() > s.connection(1).captionLabel().w());
    guitest::setPointer(s.cx(1), s.cy(1));
    s.tile(1).handle(FL_LEAVE);
    REQUIRE(s.tile(1).handle(FL_ENTER) == 1);
    CHECK(Fl_Tooltip::widget() == &s.tile(1));
    guitest::setPointer(s.cx(2), s.cy(2));
    s.tile(1).handle(FL_LEAVE);
    CHECK(Fl_Tooltip::widget() != &s.tile(1));
    REQUIRE(s.tile(2).handle(FL_ENTER) == 1);
    CHECK(Fl_Tooltip::widget() != &s.tile(2));
}

TEST_CASE("The start selects the last login's tile and scrolls it into view", "[launch][tiles]") {
    RecordingHost host;
    launchtest::LaunchFolder folder(numbered(9));
    {
        gui::LaunchConfiguration configuration;
        configuration.setLastLoginItem(configuration[7]);
        configuration.setSaveOnDestroy();
    }
    guitest::DialogScene scene(800, 600);
    fl_xfocus = &scene.top;
    gui::LaunchPanel panel;
    panel.resize(0, 0, 800, 600);
    scene.top.add(panel);
    for (int i = 0; i < 4; ++i) {
        scene.layout();
        guitest::DialogScene::nextFrame();
    }
    auto* selected = dynamic_cast<gui::LaunchConfigItemPanel*>(panel.itemsPanel().sourcePanel());
    REQUIRE(selected);
    CHECK(selected->launchItem().agent() == "a8");
    // Its row lies inside the room below the search row.
    CHECK(selected->y() >= 80);
    CHECK(selected->y() + selected->h() <= 600);
    scene.top.remove(panel);
}

TEST_CASE("The settings button and start-up values call the shell", "[launch][search]") {
    RecordingHost host;
    host.startup = true;
    LaunchScene s(numbered(1), 1280, 720);
    CHECK(host.calls == std::vector<std::string>{"startup"});
    gui::Button& button = s.panel->searchPanel().settingsButton();
    button.do_callback();
    CHECK(host.calls.back() == "settings " + std::to_string(button.x()) + "," + std::to_string(button.y() + 38));
}

TEST_CASE("A connection with domain login shows the system user", "[launch][tiles]") {
    RecordingHost host;
    LaunchScene s({{"", "a1", "Петров"}}, 1280, 720);
    gui::LaunchItem edited;
    edited.setAgent(adt::LongString("a1"));
    edited.setUserName(adt::LongString("Петров"));
    edited.setDomainAuthentication(true);
    s.connection(1).update(edited);
    const std::string line = s.connection(1).userText().c_str();
    CHECK(line != "[Петров]");
    CHECK(line.size() > 2);
    CHECK(line.front() == '[');
    CHECK(s.connection(1).launchItem().modified());
}

TEST_CASE("Scrolling follows the keyboard and comes back into range after deletions", "[launch][tiles]") {
    RecordingHost host;
    // 800 wide: two tiles a row, five rows for nine connections and the add tile.
    LaunchScene s(numbered(9), 800, 600);
    gui::LaunchPanel& panel = *s.panel;
    REQUIRE(panel.isVertScrollable());
    REQUIRE(s.tile(0).y() == s.tile(1).y());
    // Down from the first row walks to the last row and scrolls it in.
    for (int i = 0; i < 4; ++i) REQUIRE(s.key(FL_Down) == 1);
    s.settle();
    gui::LaunchItemPanel* selected = s.items().sourcePanel();
    REQUIRE(selected);
    CHECK(s.selectedIndex() >= 8);
    CHECK(panel.vertPos() > 0);
    CHECK(selected->y() + selected->h() <= 600);
    CHECK(selected->y() >= 80 - 15);

    // Scrolled to the end, then most tiles go: the position comes back.
    guitest::setPointer(400, 300);
    for (int i = 0; i < 40; ++i) s.wheel(1);
    const int bottom = panel.vertPos();
    CHECK(bottom == panel.vertTotal() - panel.vertPage());
    for (int i = 0; i < 5; ++i) {
        REQUIRE(s.items().sourcePanel(&s.tile(s.items().children() - 1)));
        s.items().deleteConnection(s.connection(s.items().children() - 1));
        s.settle();
    }
    CHECK(panel.vertPos() <= std::max(0, panel.vertTotal() - panel.vertPage()));
    CHECK(panel.vertPos() < bottom);
    const int lastBottom = s.tile(s.items().children() - 1).y() + 276;
    CHECK(lastBottom <= 600);
}
