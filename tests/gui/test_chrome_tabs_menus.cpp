// The tab line's menus and status buttons: the context menu's items and
// their conditions, its commands, the tab list and application menus, and
// the blinking notification and message log buttons.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "chrome_tabs_test_util.h"
#include "gui/chrome_tabs_close.h"
#include "gui/menu_window.h"

using namespace chrometabstest;
using gui::ChromeTabLine;
using gui::MenuItem;

namespace {

// The ids of a menu, separators as "-".
std::string chromeMenuIds(const adt::Array<MenuItem>& items) {
    std::string s;
    for (size_t i = 0; i < items.count() && !items[i].isTerminator(); ++i) {
        if (!s.empty()) s += " ";
        s += items[i].isDivider() ? std::string("-") : std::to_string(items[i].id);
    }
    return s;
}

const MenuItem* findChromeItem(const adt::Array<MenuItem>& items, int id) {
    for (size_t i = 0; i < items.count() && !items[i].isTerminator(); ++i)
        if (items[i].id == id && !items[i].isDivider()) return &items[i];
    return nullptr;
}

// Runs an item's handler as the popup menu would.
int runChromeItem(const MenuItem& item, core::CallbackReceiver* owner) {
    core::Callback binding;
    binding.bind(item.handlerReceiver ? item.handlerReceiver : owner, item.handler);
    return binding.fire(nullptr, reinterpret_cast<intptr_t>(&item));
}

class ChromeConsoleMainWindow : public RecordingMainWindow {
public:
    bool console = false;
    bool duplicable = false;
    bool closingNow = false;
    double nodeId = 0;
    bool agentManagerConsole() const override { return console; }
    bool canDuplicate(Fl_Widget*) const override { return duplicable; }
    void duplicateTab(Fl_Widget*) override { log.push_back("duplicate"); }
    double tabNodeId(Fl_Widget*) const override { return nodeId; }
    void gotoNode(double id) override { log.push_back("goto " + std::to_string(int(id))); }
    bool closing() const override { return closingNow; }
    void closeApplication() override { log.push_back("close application"); }
    bool offersAbout() const override { return offersCommands; }
    void showAbout() override { log.push_back("about"); }
    MenuItem* systemIntegrationMenu() override { return offersCommands ? integration : nullptr; }
    bool offersWheelLinesSetting() const override { return offersCommands; }
    void showWheelLinesSetting() override { log.push_back("wheel lines"); }
    bool offersCommands = false;
    MenuItem integration[2];
    Fl_Group* frameGroup = nullptr;
    Fl_Group* frame() const override { return frameGroup; }
};

struct ChromeMenuScene : StripScene {
    ChromeConsoleMainWindow console;
    MainWindowScope consoleScope{&console};
    std::string contextIds() {
        line().buildContextMenu();
        return chromeMenuIds(line().contextMenuItems());
    }
};

class ChromeLoggingTree : public TreeTab {
public:
    std::vector<double> nodes;
    void gotoNode(double id) override { nodes.push_back(id); }
};

// A tab window with its own commands in both menus.
class ChromeCustomTab : public PlainTab, public gui::MenuCustomizer {
public:
    std::vector<std::string> runs;
    bool hasMenuItems(int) override { return true; }
    void fillMenuItems(int context, adt::Array<MenuItem>& items) override {
        MenuItem& item = items.add();
        item.id = context == kTabMenu ? 77 : 88;
        item.text = "Своя команда";
        MenuItem& zero = items.add();
        zero.id = 0;
        zero.text = "Без команды";
    }
    void runMenuItem(int context, int id) override { runs.push_back(std::to_string(context) + ":" + std::to_string(id)); }
};

class ChromeClosingTab : public PlainTab, public gui::GenericCachedTab {
public:
    int asked = 0;
    void tryClose() override { ++asked; }
};

}  // namespace

TEST_CASE("Tab context menu: items and their conditions", "[chrometabs]") {
    SECTION("a single tab: no close-process entries") {
        ChromeMenuScene s;
        s.add("A");
        s.tabs->selectIndex(0);
        CHECK(s.contextIds() == "1 2 3 - 10");
    }
    SECTION("the last tab: no closing to the right") {
        ChromeMenuScene s;
        s.add("A");
        s.add("B");
        s.tabs->selectIndex(1);
        CHECK(s.contextIds() == "1 2 3 5 - 10 11");
        s.tabs->selectIndex(0);
        CHECK(s.contextIds() == "1 2 3 4 5 - 10 11");
        const MenuItem* current = findChromeItem(s.line().contextMenuItems(), 10);
        REQUIRE(current);
        CHECK(current->flags == MenuItem::Accent);
        CHECK(std::string(current->text) == "A");
        CHECK(findChromeItem(s.line().contextMenuItems(), 11)->flags == 0);
        const MenuItem* close = findChromeItem(s.line().contextMenuItems(), 3);
        CHECK(std::string(close->text) == "Закрыть вкладку");
        CHECK(close->image == 3496);
        CHECK(close->shortcut == unsigned(FL_CTRL | (FL_F + 4)));
    }
    SECTION("all but the current one pinned: no closing the others, unless it is pinned") {
        ChromeMenuScene s;
        s.add("A");
        s.add("B");
        s.add("C");
        s.tabs->selectIndex(0);
        s.line().togglePin();
        s.tabs->selectIndex(1);
        s.line().togglePin();
        s.tabs->selectIndex(2);
        CHECK(s.contextIds() == "1 2 3 - 10 11 12");
        s.tabs->selectIndex(1);
        CHECK(s.contextIds() == "1 2 3 4 5 - 10 11 12");
        const MenuItem* pin = findChromeItem(s.line().contextMenuItems(), 1);
        CHECK(std::string(pin->text) == "Открепить вкладку");
        CHECK(pin->image == 3531);
    }
    SECTION("the home tab: only the close-process entries, its own commands and the tabs") {
        ChromeMenuScene s;
        auto* tree = s.add<TreeTab>("");
        s.add("A");
        s.add("B");
        s.tabs->makeHomeTab(tree, true);
        CHECK(s.contextIds() == "4 5 - 10 11 12");
        CHECK(s.line().homePresent());
        CHECK(std::string(findChromeItem(s.line().contextMenuItems(), 10)->text) == "Дерево метаданных");
    }
    SECTION("agent manager console and form tabs") {
        ChromeMenuScene s;
        s.add("A");
        s.tabs->selectIndex(0);
        s.console.duplicable = true;
        CHECK(s.contextIds() == "1 2 6 3 - 10");
        s.console.console = true;
        CHECK(s.contextIds() == "1 3 - 10");
    }
    SECTION("a tab window's own commands come before the tab list") {
        ChromeMenuScene s;
        auto* custom = new ChromeCustomTab();
        s.tabs->addTab(custom, "A", RecordingMainWindow::closeTab, 0);
        s.tabs->selectIndex(0);
        CHECK(s.contextIds() == "1 2 3 - 77 0 - 10");
        const MenuItem* own = findChromeItem(s.line().contextMenuItems(), 77);
        runChromeItem(*own, &s.line());
        runChromeItem(*findChromeItem(s.line().contextMenuItems(), 0), &s.line());
        CHECK(custom->runs == std::vector<std::string>{"1:77"});
    }
}

TEST_CASE("Tab context menu: a right click on a tab opens it there", "[chrometabs]") {
    ChromeMenuScene s;
    s.add("A");
    s.add("B");
    s.tabs->selectIndex(0);
    s.layout();
    gui::ChromeTabButton* b = s.button(1);
    s.pointer(FL_PUSH, b->x() + 4, b->y() + 4, 3);
    s.pointer(FL_RELEASE, b->x() + 4, b->y() + 4, 3);
    CHECK(s.currentCaption() == "B");
    CHECK(s.line().contextMenu().window.get() != nullptr);
    CHECK(chromeMenuIds(s.line().contextMenuItems()) == "1 2 3 5 - 10 11");
}

TEST_CASE("Tab context menu: its commands", "[chrometabs]") {
    ChromeMenuScene s;
    auto* tree = new ChromeLoggingTree();
    s.tabs->addTab(tree, "", nullptr, 0);
    s.add("A");
    auto* closing = new ChromeClosingTab();
    s.tabs->addTab(closing, "C", RecordingMainWindow::closeTab, 0);
    s.add("D");
    s.tabs->makeHomeTab(tree, false);
    s.tabs->selectIndex(1);
    auto run = [&](int id) {
        s.line().buildContextMenu();
        const MenuItem* item = findChromeItem(s.line().contextMenuItems(), id);
        REQUIRE(item);
        runChromeItem(*item, &s.line());
    };
    run(1);
    CHECK(s.button(1)->isPinned());
    run(1);
    CHECK_FALSE(s.button(1)->isPinned());

    // Go to node: the metadata tree in the first tab selects it.
    s.console.nodeId = 42;
    run(2);
    CHECK(tree->nodes == std::vector<double>{42});
    CHECK(s.tabs->shownTab() == tree);

    // A tab entry activates its tab.
    run(4 + 3 + 6);
    CHECK(s.currentCaption() == "D");
    // Close: a plain tab is removed and deleted; a self-closing one asked.
    run(3);
    CHECK(s.order() == " A C");
    s.tabs->selectTab(closing);
    run(3);
    CHECK(closing->asked == 1);
    CHECK(s.order() == " A C");
    s.console.duplicable = true;
    run(6);
    CHECK(s.console.log.back() == "duplicate");
}

TEST_CASE("Tab list and application menu buttons", "[chrometabs]") {
    ChromeMenuScene s;
    s.add("A");
    auto* custom = new ChromeCustomTab();
    s.tabs->addTab(custom, "B", RecordingMainWindow::closeTab, 5);
    s.tabs->selectIndex(1);
    s.layout();
    gui::ChromeNaviButton& list = s.line().tabListButton();
    s.click(&list);
    CHECK(chromeMenuIds(list.menuItems()) == "4 5");
    CHECK(findChromeItem(list.menuItems(), 5)->flags == MenuItem::Accent);
    CHECK(findChromeItem(list.menuItems(), 5)->image == 5);
    CHECK(list.menu().window.get() != nullptr);
    runChromeItem(*findChromeItem(list.menuItems(), 4), &list);
    CHECK(s.currentCaption() == "A");
    list.menu().window.reset();

    s.tabs->selectIndex(1);
    gui::ChromeNaviButton& app = s.line().appMenuButton();
    app.buildItems();
    CHECK(chromeMenuIds(app.menuItems()) == "88 0 - -2 -3 -3 - -2");
    runChromeItem(*findChromeItem(app.menuItems(), 88), &app);
    CHECK(custom->runs == std::vector<std::string>{"0:88"});
    const MenuItem& close = app.menuItems()[7];
    CHECK(std::string(close.text) == "Закрыть приложение");
    CHECK(close.isSelectable());
    runChromeItem(close, &app);
    CHECK(s.console.log.back() == "close application");
    s.console.closingNow = true;
    app.buildItems();
    CHECK_FALSE(app.menuItems()[7].isSelectable());

    // What the main window does not offer is shown disabled, never inert.
    for (size_t i : {3, 4, 5}) {
        CAPTURE(app.menuItems()[i].text);
        CHECK_FALSE(app.menuItems()[i].isSelectable());
        CHECK(app.menuItems()[i].handler == nullptr);
        CHECK(app.menuItems()[i].submenu == nullptr);
    }
    s.console.offersCommands = true;
    s.console.integration[0].id = -3;
    s.console.integration[0].text = "Добавить на рабочий стол";
    app.buildItems();
    for (size_t i : {3, 4, 5}) CHECK(app.menuItems()[i].isSelectable());
    CHECK(app.menuItems()[4].submenu == s.console.integration);
    runChromeItem(app.menuItems()[3], &app);
    runChromeItem(app.menuItems()[5], &app);
    CHECK(s.console.log == std::vector<std::string>{"close application", "about", "wheel lines"});
}

TEST_CASE("The notification button blinks in state 1 and stops when pressed", "[chrometabs]") {
    notify::NotifyManager& centre = notify::NotifyManager::instance();
    struct CentreRestore {
        notify::NotifyManager saved = notify::NotifyManager::instance();
        ~CentreRestore() { notify::NotifyManager::instance() = saved; }
    } restore;
    static int opened = 0;
    opened = 0;
    centre.openNotifications = [] { ++opened; };
    ChromeMenuScene s;
    gui::ChromeNotifyButton& button = s.line().notifyButton();
    CHECK(centre.button == &button);
    CHECK_FALSE(button.visible());
    adt::Array<int> frames;
    frames.add(101);
    frames.add(102);
    button.setFrames(frames, "Новые уведомления");
    CHECK_FALSE(button.visible());  // state 0: left unchanged

    centre.state = notify::NotifyManager::NewNotifications;
    auto tick = [] {
        Fl::frame_time += 500;
        Fl::run_timeouts();
    };
    Fl::frame_time += 1;
    Fl::run_timeouts();  // the timer starts
    std::vector<int> phases;
    for (int i = 0; i < 4; ++i) {
        tick();
        phases.push_back(button.blinkPhase() ? 1 : 0);
    }
    CHECK(button.visible());
    CHECK(button.blinking());
    CHECK(phases[0] != phases[1]);
    CHECK(phases[1] != phases[2]);
    CHECK(std::string(button.tooltip()) == "Новые уведомления");

    s.layout();
    s.pointer(FL_PUSH, button.x() + 13, button.y() + 13);
    s.pointer(FL_RELEASE, button.x() + 13, button.y() + 13);
    CHECK(centre.state == notify::NotifyManager::Seen);
    CHECK_FALSE(button.blinking());
    CHECK(opened == 1);
}

TEST_CASE("The log button blinks only while the hidden log has new messages", "[chrometabs]") {
    struct FakeLog : gui::DebugLogHost {
        bool shown = false;
        bool fresh = false;
        std::vector<std::string> placed;
        bool visible() const override { return shown; }
        bool newMessages() const override { return fresh; }
        void clearNewMessages() override { fresh = false; }
        void showIn(Fl_Group*, int x, int y, int w, int h) override {
            shown = true;
            placed.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                             std::to_string(h));
        }
    } log;
    struct LogScope {
        gui::DebugLogHost* previous;
        explicit LogScope(gui::DebugLogHost* h) : previous(gui::setDebugLogHost(h)) {}
        ~LogScope() { gui::setDebugLogHost(previous); }
    } scope(&log);
    ChromeMenuScene s;
    gui::ChromeLogButton& button = s.line().logButton();
    CHECK(log.button == &button);
    log.fresh = true;
    log.shown = true;
    button.update();
    CHECK(button.blinking());
    const bool phase = button.blinkPhase();
    button.update();
    CHECK(button.blinkPhase() != phase);
    // A hidden window's flag is cleared: no blinking.
    log.shown = false;
    button.update();
    CHECK_FALSE(button.blinking());

    // A press shows the window at the right of the main window.
    s.console.frameGroup = &s.scene.top;
    button.show();
    s.layout();
    log.fresh = true;
    s.pointer(FL_PUSH, button.x() + 13, button.y() + 13);
    s.pointer(FL_RELEASE, button.x() + 13, button.y() + 13);
    CHECK_FALSE(log.fresh);
    // 1280 x 720: width 1280 * 3 / 16 + 50, height 720 / 2 + 70.
    CHECK(log.placed == std::vector<std::string>{"980,96 290x430"});
}
