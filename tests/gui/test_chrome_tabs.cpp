// The main window's tab strip: the index rule, where tabs open, captions
// and the window title, the next current tab after a close, pinning,
// keyboard switching, the status bar in full screen, replacing and
// restoring tabs, and the deferred first selection.
#include <catch2/catch.hpp>

#include <string>

#include "chrome_tabs_test_util.h"

using namespace chrometabstest;
using gui::ChromeTabLine;

namespace {

// Opens tabs named by the characters of names.
void addNamedTabs(StripScene& s, const char* names) {
    for (const char* p = names; *p; ++p) s.add(std::string(1, *p).c_str());
}

void activatePositions(StripScene& s, std::initializer_list<int> positions) {
    for (int p : positions) s.line().activate(s.button(p));
}

}  // namespace

TEST_CASE("Chrome tabs: child k of the strip belongs to tab-line child k + 3", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "ABC");
    // Without a current tab every tab is appended.
    CHECK(s.order() == "A B C");
    REQUIRE(s.tabs->tabCount() == 3);
    for (int k = 1; k < s.tabs->children(); ++k) {
        auto* b = s.line().tabButtonAt(k + 3);
        REQUIRE(b);
        CHECK(b->tabIndex() == k);
        CHECK(s.tabs->child(k) == s.tabs->child(b->tabIndex()));
    }
    // With the second current, a new tab opens third.
    s.tabs->selectIndex(1);
    s.add("D");
    CHECK(s.order() == "A B D C");
    CHECK(s.currentCaption() == "B");
    CHECK(s.tabs->currentIndex() == 1);

    // The metadata tree goes to the end, marked home, without a cross.
    auto* tree = s.add<TreeTab>("");
    CHECK(s.order() == "A B D C ");
    CHECK(s.buttonOf(tree)->isHome());
    s.layout();
    CHECK_FALSE(s.buttonOf(tree)->closeButton().visible());
    CHECK(s.button(0)->closeButton().visible());
    CHECK(s.tabs->tabCaption(tree) == "Дерево метаданных");
    // Only the current tab window is shown.
    for (int k = 1; k < s.tabs->children(); ++k) CHECK(s.tabs->child(k)->visible() == (k == 2));
}

TEST_CASE("Chrome tabs: captions are cut to 21 characters in the tab and 101 in menus", "[chrometabs]") {
    struct Case {
        const char* caption;
        const char* label;
        const char* longCaption;
    };
    const Case cases[] = {
        {"Справочник контрагент", "Справочник контрагент", "Справочник контрагент"},  // 21: whole
        {"Справочник контрагентов1234", "Справочник контрагент...", "Справочник контрагентов1234"},
        {"", "", "Дерево метаданных"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.caption);
        StripScene s;
        auto* tab = s.add(c.caption);
        gui::ChromeTabButton* b = s.buttonOf(tab);
        CHECK(std::string(b->label() ? b->label() : "") == c.label);
        CHECK(std::string(b->longCaption().c_str()) == c.longCaption);
        CHECK(std::string(b->tooltip() ? b->tooltip() : "") == c.caption);
    }
    StripScene s;
    std::string longText(120, 'x');
    auto* tab = s.add(longText.c_str());
    CHECK(std::string(s.tabs->tabCaption(tab).c_str()) == std::string(101, 'x') + "...");
    // A caption that is null leaves no tooltip.
    auto* none = s.add(nullptr);
    CHECK(s.buttonOf(none)->tooltip() == nullptr);
}

TEST_CASE("Chrome tabs: the window title follows the current tab", "[chrometabs]") {
    StripScene s;
    s.main.title = "Орво";
    auto* a = s.add("Заказы");
    auto* tree = s.add<TreeTab>("");
    s.tabs->selectTab(a);
    CHECK(std::string(SDL_GetWindowTitle(s.gl.window())) == "Заказы - Орво");
    s.tabs->setTabCaption(a, "Заказы клиентов");
    CHECK(std::string(SDL_GetWindowTitle(s.gl.window())) == "Заказы клиентов - Орво");
    CHECK(s.tabs->tabCaption(a) == "Заказы клиентов");
    // The home tab gives no caption, only the application title.
    s.tabs->selectTab(tree);
    CHECK(std::string(SDL_GetWindowTitle(s.gl.window())) == "Орво");
    // An empty result leaves the title as it was.
    s.main.title = "";
    s.tabs->selectTab(a);
    s.tabs->selectTab(tree);
    CHECK(std::string(SDL_GetWindowTitle(s.gl.window())) == "Заказы клиентов");
}

TEST_CASE("Chrome tabs: activating the current tab again only refreshes the active index", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "AB");
    int callbacks = 0;
    s.line().callback([](Fl_Widget*, void* data) { ++*static_cast<int*>(data); }, &callbacks);
    s.tabs->selectIndex(1);
    CHECK(callbacks == 1);
    const int stamp = s.button(1)->activationStamp();
    const int counter = s.line().activationCounter();
    s.line().activate(s.button(1));
    CHECK(callbacks == 1);
    CHECK(s.button(1)->activationStamp() == stamp);
    CHECK(s.line().activationCounter() == counter);
    CHECK(s.line().activeIndex() == 5);
    CHECK(s.main.leaveFullScreenCalls == 1);
}

TEST_CASE("Chrome tabs: closing the current tab picks the next one", "[chrometabs]") {
    struct Case {
        const char* name;
        const char* tabs;
        std::initializer_list<int> activations;  // the last one is current
        int close;
        const char* expected;
    };
    const Case cases[] = {
        // The highest stamp lies right of the closed tab: it wins.
        {"stamp on the right", "ABCD", {0, 3, 1}, 1, "D"},
        // The highest stamp lies left: the left neighbour instead.
        {"stamp on the left", "ABCDE", {4, 0, 2}, 2, "B"},
        // The current last tab closes: the new last tab.
        {"last tab", "ABC", {0, 2}, 2, "B"},
        // Never activated before: the tab that moved into the place.
        {"no stamps", "ABC", {1}, 1, "C"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        StripScene s;
        addNamedTabs(s, c.tabs);
        activatePositions(s, c.activations);
        if (std::string(c.name) == "no stamps") {
            for (int i = 0; i < s.tabs->tabCount(); ++i) s.button(i)->setActivationStamp(0);
        }
        s.tabs->closeTabAt(c.close);
        CHECK(s.currentCaption() == c.expected);
    }
}

TEST_CASE("Chrome tabs: closing a tab before the current one keeps it current", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "ABCD");
    s.tabs->selectIndex(2);
    s.tabs->closeTabAt(0);
    CHECK(s.order() == "B C D");
    CHECK(s.currentCaption() == "C");
    CHECK(s.line().activeIndex() == 5);
    // Out of range does nothing.
    s.tabs->closeTabAt(3);
    s.tabs->closeTabAt(-1);
    CHECK(s.order() == "B C D");
}

TEST_CASE("Chrome tabs: the tab window pressed last beats the stamps", "[chrometabs]") {
    StripScene s;
    auto* a = s.add<FormTab>("A");
    auto* b = s.add<FormTab>("B");
    s.add<FormTab>("C");
    s.add("D");
    activatePositions(s, {3, 2});
    a->setLastPressTime(adt::DateTime(45000.5));
    b->setLastPressTime(adt::DateTime(45000.25));
    s.tabs->closeTabAt(2);
    CHECK(s.currentCaption() == "A");
}

TEST_CASE("Chrome tabs: pinning gathers tabs at the left and keeps the count", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "ABCDE");
    s.tabs->selectIndex(2);
    s.line().togglePin();
    CHECK(s.order() == "C A B D E");
    CHECK(s.button(0)->isPinned());
    CHECK_FALSE(s.button(0)->closeButton().visible());
    CHECK(s.line().pinnedCount() == 1);
    s.tabs->selectIndex(3);
    s.line().togglePin();
    CHECK(s.order() == "C D A B E");
    CHECK(s.line().pinnedCount() == 2);
    // Unpinned, C goes right after the tabs still pinned.
    s.tabs->selectIndex(0);
    s.line().togglePin();
    CHECK(s.order() == "D C A B E");
    CHECK(s.line().pinnedCount() == 1);
    CHECK(s.button(1)->closeButton().visible());
    // Closing a pinned tab lowers the count.
    s.tabs->closeTabAt(0);
    CHECK(s.line().pinnedCount() == 0);

    // The home tab is never pinned.
    auto* tree = s.add<TreeTab>("");
    s.tabs->selectTab(tree);
    s.line().togglePin();
    CHECK_FALSE(s.buttonOf(tree)->isPinned());
    CHECK(s.line().pinnedCount() == 0);
}

TEST_CASE("Chrome tabs: Ctrl+Tab wraps both ways, not with Alt; Ctrl+T goes to the first tab", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "ABC");
    s.tabs->selectIndex(2);
    CHECK(s.key(FL_Tab, FL_CTRL) == 1);
    CHECK(s.currentCaption() == "A");
    CHECK(s.key(FL_Tab, FL_CTRL | FL_SHIFT) == 1);
    CHECK(s.currentCaption() == "C");
    s.key(FL_Tab, FL_CTRL | FL_ALT);
    CHECK(s.currentCaption() == "C");
    s.key(FL_Tab, 0);
    CHECK(s.currentCaption() == "C");
    CHECK(s.key('t', FL_CTRL) == 1);
    CHECK(s.currentCaption() == "A");
    s.tabs->selectIndex(1);
    s.key('T', FL_CTRL | FL_SHIFT);
    CHECK(s.currentCaption() == "B");
    // The focus outside the strip: Ctrl+Tab is not the strip's.
    Fl::focus(nullptr);
    s.key(FL_Tab, FL_CTRL, false);
    CHECK(s.currentCaption() == "B");
}

TEST_CASE("Chrome tabs: the status bar follows the current tab in full screen and windowed", "[chrometabs]") {
    struct Case {
        const char* name;
        Uint32 flags;
        bool form;  // a form tab of the base kind, else the metadata tree
        bool startVisible;
        bool expected;
    };
    const Case cases[] = {
        {"form, full screen", SDL_WINDOW_FULLSCREEN, true, true, false},
        {"form, desktop full screen", SDL_WINDOW_FULLSCREEN_DESKTOP, true, true, false},
        {"form, windowed", SDL_WINDOW_SHOWN, true, false, true},
        {"tree, full screen", SDL_WINDOW_FULLSCREEN_DESKTOP, false, true, false},
        {"tree, windowed", SDL_WINDOW_SHOWN, false, false, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        StripScene s;
        s.add("X");
        Fl_Widget* tab = c.form ? static_cast<Fl_Widget*>(s.add<FormTab>("F")) : s.add<TreeTab>("");
        s.tabs->selectIndex(0);
        s.main.statusBar = c.startVisible;
        SdlWindowScope::flags = c.flags;
        s.tabs->selectTab(tab);
        CHECK(s.main.statusBar == c.expected);
    }
    // A form tab that wants its status bar in full screen keeps it.
    StripScene s;
    s.add("X");
    auto* form = s.add<FormTab>("F");
    form->inFullScreen = true;
    s.main.statusBar = false;
    SdlWindowScope::flags = SDL_WINDOW_FULLSCREEN;
    s.tabs->selectTab(form);
    CHECK(s.main.statusBar);
}

TEST_CASE("Chrome tabs: without a main window the status bar change raises _ptr", "[chrometabs]") {
    StripScene s;
    s.add("A");
    MainWindowScope none(nullptr);
    CHECK_THROWS_WITH(s.tabs->selectIndex(0), Catch::Contains("_ptr"));
}

TEST_CASE("Chrome tabs: replacing a tab and restoring the earlier one", "[chrometabs]") {
    StripScene s;
    auto* a = s.add("Список", 11);
    s.add("B");
    s.tabs->selectTab(a);
    auto* detail = new PlainTab();
    s.tabs->replaceTab(a, detail, "Элемент", 12);
    gui::ChromeTabButton* b = s.button(0);
    CHECK(s.tabs->child(1) == detail);
    CHECK(s.tabs->shownTab() == nullptr);
    CHECK(b->shortCaption() == "Элемент");
    CHECK(b->iconId() == 12);
    CHECK(b->closeData() == detail);
    CHECK(a->parent() == nullptr);
    s.tabs->selectTab(detail);

    s.tabs->restorePreviousTab(detail);
    CHECK(s.tabs->child(1) == a);
    CHECK(s.tabs->shownTab() == a);
    CHECK(a->visible());
    CHECK(b->shortCaption() == "Список");
    CHECK(b->iconId() == 11);
    CHECK(b->closeData() == a);
    CHECK(b->closeAction() == RecordingMainWindow::closeTab);
    CHECK(b->previousTabs().isEmpty());
    delete detail;

    // Replacing a window that is not a tab opens the new one.
    auto* stray = new PlainTab();
    auto* fresh = new PlainTab();
    s.tabs->replaceTab(stray, fresh, "C", 0);
    CHECK(s.order() == "Список C B");
    delete stray;
}

TEST_CASE("Chrome tabs: the home tab moves to the first place", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "AB");
    s.tabs->selectIndex(0);
    s.line().togglePin();
    auto* tree = s.add<TreeTab>("");
    s.tabs->makeHomeTab(tree, true);
    CHECK(s.order() == " B A");
    CHECK(s.button(0)->isHome());
    CHECK(s.tabs->shownTab() == tree);
    // The pinned tab that left the first place is unpinned.
    CHECK_FALSE(s.button(2)->isPinned());
    CHECK(s.line().pinnedCount() == 0);
}

TEST_CASE("Chrome tabs: removing a tab hands its window back", "[chrometabs]") {
    StripScene s;
    auto* tree = s.add<TreeTab>("");
    auto* a = s.add("A");
    s.tabs->makeHomeTab(tree, false);
    s.tabs->selectTab(a);
    s.tabs->removeTab(a);
    CHECK(a->parent() == nullptr);
    CHECK(s.tabs->tabCount() == 1);
    CHECK(s.tabs->shownTab() == tree);
    CHECK(s.button(0)->isHome());
    CHECK_FALSE(s.tabs->selectTab(a));
    CHECK(s.tabs->tabCaption(a) == "");
    delete a;
}

TEST_CASE("Chrome tabs: the first tab becomes current 1 ms after the strip is shown", "[chrometabs]") {
    StripScene s;
    addNamedTabs(s, "AB");
    REQUIRE(s.tabs->shownTab() == nullptr);
    s.tabs->handle(FL_SHOW);
    CHECK(Fl::has_timeout(Fl::tab_bar_timer, s.tabs));
    Fl::run_timeouts();
    CHECK(s.tabs->shownTab() == nullptr);
    Fl::frame_time += 1;
    Fl::run_timeouts();
    CHECK(s.currentCaption() == "A");
    CHECK_FALSE(Fl::has_timeout(Fl::tab_bar_timer, s.tabs));
}
