// The single tabs control: the three arrangements of its header line, the
// arrow and menu buttons, clicks, focus, drags and the page slider on
// headers, the notification stages with their deferral to the task loop,
// tabs by index, Ctrl+Tab and the page area.
#include <catch2/catch.hpp>

#include <array>

#include "core/core_tasks.h"
#include "gui_test_util.h"
#include "single_tabs_test_util.h"

using gui::SingleNaviButton;
using gui::SingleTabButton;
using gui::SingleTabLine;
using gui::SingleTabs;
using singletabstest::SizedTab;
using singletabstest::TabsScene;

namespace {

constexpr uint16_t kSingleTabsScrollable = SingleTabs::TabsOnTop | SingleTabs::Notify | SingleTabs::ScrollableLine;

// Runs the task loop until nothing is queued (deadline in passes).
void drainSingleTabsTasks() {
    for (int pass = 0; pass < 50 && core::asyncTaskCount() > 0; ++pass) core::runAsyncTasks();
}

// Chooses a tabs-menu item the way the popup does: through its handler.
void chooseSingleTabsMenuItem(gui::MenuItem& item) {
    core::Callback binding;
    binding.bind(item.handlerReceiver, item.handler);
    binding.fire(nullptr, reinterpret_cast<intptr_t>(&item));
}

}  // namespace

TEST_CASE("Multiline line: rows split, stretched and the current row next to the page", "[singletabs]") {
    SECTION("one row keeps natural widths with 1-pixel gaps") {
        TabsScene s;
        SizedTab* a = s.add(60);
        SizedTab* b = s.add(70);
        s.tabs->setActiveTab(0, false);
        CHECK(s.line().rowCount() == 1);
        CHECK(a->x() == 0);
        CHECK(a->w() == 60);
        CHECK(b->x() == 61);
        CHECK(b->w() == 70);
        // Headers on top: the row sits on the page.
        CHECK(a->y() + a->h() + 1 == s.line().y() + s.line().h());
    }
    SECTION("two rows are stretched to the client width") {
        TabsScene s;
        SizedTab* a = s.add(100);
        SizedTab* b = s.add(120);
        SizedTab* c = s.add(90);
        const int rowH = a->h() + 1;
        s.tabs->setActiveTab(0, false);
        REQUIRE(s.line().rowCount() == 2);
        CHECK(s.line().h() == 2 * rowH);
        // The row of the current tab touches the page.
        CHECK(s.line().rowIndexOf(a) == 0);
        CHECK(a->y() == s.line().y() + rowH);
        CHECK(c->y() == s.line().y());
        // extra 80 over two tabs: 40 each, less the gap pixel.
        CHECK(a->w() == 139);
        CHECK(b->x() == 140);
        CHECK(b->w() == 159);
        CHECK(c->w() == 299);
        SECTION("the current row moves next to the page") {
            s.tabs->setActiveTab(2, false);
            CHECK(s.line().rowIndexOf(c) == 0);
            CHECK(c->y() == s.line().y() + rowH);
            CHECK(a->y() == s.line().y());
        }
        SECTION("unless the row order is kept") {
            s.tabs->_keepRowOrder = true;
            s.layout();
            CHECK(s.line().rowIndexOf(c) == 0);
            CHECK(c->y() == s.line().y() + rowH);
            s.tabs->setActiveTab(0, false);
            CHECK(c->y() == s.line().y() + rowH);
            CHECK(a->y() == s.line().y());
        }
    }
    SECTION("headers below the page put the current row at the top") {
        TabsScene s(300, 200, SingleTabs::Notify);
        SizedTab* a = s.add(100);
        s.add(120);
        SizedTab* c = s.add(90);
        s.tabs->setActiveTab(0, false);
        CHECK(s.line().y() + s.line().h() == 200);
        CHECK(a->y() == s.line().y());
        CHECK(c->y() == s.line().y() + a->h() + 1);
    }
    SECTION("a first tab wider than the client leaves the first row empty") {
        TabsScene s;
        SizedTab* wide = s.add(350);
        s.tabs->setActiveTab(0, false);
        REQUIRE(s.line().rowCount() == 2);
        CHECK(s.line().rowIndexOf(wide) == 0);
        CHECK(s.line()._rows[1].empty());
        CHECK(s.line().h() == 2 * (wide->h() + 1));
    }
}

TEST_CASE("Scrollable line: arrows, cut tab, window start and the arrow buttons", "[singletabs]") {
    SECTION("tabs that fit hide both arrows; one pixel more shows them") {
        TabsScene s(300, 200, kSingleTabsScrollable);
        s.add(150);
        SizedTab* b = s.add(150);
        s.tabs->setActiveTab(0, false);
        CHECK_FALSE(s.line()._prevButton->visible());
        CHECK_FALSE(s.line()._nextButton->visible());
        CHECK(b->x() == 150);
        CHECK(b->w() == 150);
        CHECK_FALSE(b->_cut);

        s.tabs->resize(0, 0, 299, 200);
        s.layout();
        REQUIRE(s.line()._prevButton->visible());
        REQUIRE(s.line()._nextButton->visible());
        CHECK(s.line()._nextButton->x() == 299 - 17);
        CHECK(s.line()._prevButton->x() == 299 - 34);
        // 34 for the arrows and 14 at the end: the second tab has 299 - 34 - 150
        // = 115 pixels of room and is drawn 14 narrower.
        CHECK(b->_cut);
        CHECK(b->w() == 101);
        CHECK(s.line()._lastVisible == 3);
    }
    SECTION("a cut tab needs 31 pixels of room") {
        for (int room : {30, 31}) {
            CAPTURE(room);
            TabsScene s(300, 200, kSingleTabsScrollable);
            // Room for the third tab: 300 - 34 - x.
            s.add(266 - room - 100);
            s.add(100);
            SizedTab* cut = s.add(100);
            SizedTab* after = s.add(100);
            s.tabs->setActiveTab(0, false);
            if (room == 31) {
                CHECK(cut->_cut);
                CHECK(cut->x() == 266 - room);
                CHECK(cut->w() == 17);
                CHECK(s.line()._lastVisible == 4);
            } else {
                CHECK_FALSE(cut->_cut);
                CHECK(cut->x() == 300);
                CHECK(s.line()._lastVisible == 3);
            }
            CHECK(after->_afterCut);
            CHECK(after->x() >= 300);
        }
    }
    SECTION("previous at the start and next at the end") {
        TabsScene s(300, 200, kSingleTabsScrollable);
        SizedTab* t[4];
        for (auto& b : t) b = s.add(100);
        s.tabs->setActiveTab(0, false);
        REQUIRE(t[2]->_cut);
        REQUIRE(t[3]->_afterCut);

        s.line()._prevButton->click();
        CHECK(s.line()._anchor == 2);
        CHECK(t[0]->x() == 0);

        s.line()._nextButton->click();
        CHECK(s.line()._anchor == 5);
        CHECK(t[0]->x() == -200);
        CHECK(t[1]->x() == -200);
        CHECK(t[2]->x() == 0);
        CHECK(t[3]->x() == 100);
        CHECK_FALSE(t[2]->_cut);

        s.line()._nextButton->click();
        CHECK(s.line()._anchor == 5);
        CHECK(t[2]->x() == 0);

        s.line()._prevButton->click();
        CHECK(s.line()._anchor == 4);
    }
    SECTION("clicking a cut tab scrolls it into view") {
        TabsScene s(300, 200, kSingleTabsScrollable);
        SizedTab* t[4];
        for (auto& b : t) b = s.add(100);
        s.tabs->setActiveTab(0, false);
        REQUIRE(t[2]->_cut);
        s.click(t[2]);
        CHECK(t[2]->isCurrent());
        CHECK_FALSE(t[2]->_cut);
        CHECK(t[2]->x() + t[2]->w() <= 300 - 34 - 14);
        CHECK(t[2]->w() == 100);
    }
    SECTION("the tabs menu lists tabs, marks the current one and scrolls the choice into view") {
        TabsScene s(300, 200, kSingleTabsScrollable | SingleTabs::MenuButton);
        SizedTab* a = s.add(100, "Первая");
        SizedTab* service = s.add(60, "+");
        service->_service = true;
        s.add(100, "");
        SizedTab* far = s.add(100, "Дальняя");
        s.tabs->setActiveTab(0, false);
        REQUIRE(far->x() >= 300);

        REQUIRE(s.line().buildTabsMenu() == 2);
        gui::MenuItem* items = s.line()._menuItems.data();
        CHECK(std::string(items[0].text) == "Первая");
        CHECK(items[0].flags == gui::MenuItem::Accent);
        CHECK(items[0].id == s.line().find(a));
        CHECK(std::string(items[1].text) == "Дальняя");
        CHECK(items[1].flags == 0);
        CHECK(items[2].isTerminator());

        chooseSingleTabsMenuItem(items[1]);
        CHECK(far->isCurrent());
        CHECK(s.line()._anchor == s.line().find(far));
        CHECK(far->x() >= 0);
        CHECK(far->x() + far->w() <= 300);
        // The menu button stays at the right end.
        CHECK(s.line()._menuButton->x() == 300 - 17);
    }
}

TEST_CASE("Service tabs and header drags", "[singletabs]") {
    SECTION("a service tab is not made current by click, focus or the slider") {
        TabsScene s;
        SizedTab* a = s.add(80);
        SizedTab* service = s.add(40, "+");
        service->_service = true;
        s.tabs->setActiveTab(0, false);
        s.click(service);
        CHECK(a->isCurrent());
        guitest::setKey(FL_Right);
        service->handle(FL_FOCUS);
        CHECK(a->isCurrent());
        s.tabs->slideCurrent(service);
        CHECK(a->isCurrent());
        // setActiveTab does not ask.
        s.tabs->setActiveTab(1, false);
        CHECK(service->isCurrent());
    }
    SECTION("a loose tab swaps once 40 % of it passes a neighbour") {
        TabsScene s(300, 200, kSingleTabsScrollable);
        SizedTab* a = s.add(60);
        SizedTab* b = s.add(60);
        SizedTab* c = s.add(60);
        for (SizedTab* t : {a, b, c}) t->_fixed = false;
        s.tabs->setActiveTab(1, false);
        int moves = 0, movedFrom = -1, movedTo = -1;
        static int* log[3];
        log[0] = &moves;
        log[1] = &movedFrom;
        log[2] = &movedTo;
        s.tabs->_tabMovedCallback = [](SingleTabs*, int from, int to) {
            ++*log[0];
            *log[1] = from;
            *log[2] = to;
        };
        const int y = a->y() + 5;
        s.pointer(FL_PUSH, 10, y);
        CHECK(a->isCurrent());
        s.pointer(FL_DRAG, 46, y);  // 36 + 24 = 60: at b's edge, not past it
        CHECK(b->x() == 60);
        CHECK(a->x() == 36);
        s.pointer(FL_DRAG, 47, y);
        CHECK(b->x() == 0);
        CHECK(a->_dropTarget == b);
        s.pointer(FL_RELEASE, 47, y);
        CHECK(moves == 1);
        CHECK(movedFrom == 2);
        CHECK(movedTo == 3);
        CHECK(s.line().child(2) == b);
        CHECK(s.line().child(3) == a);
        CHECK(a->isCurrent());
        CHECK(a->x() == 60);
        CHECK(b->x() == 0);
    }
    SECTION("a release without a swap relays the line out unchanged") {
        TabsScene s(300, 200, kSingleTabsScrollable);
        SizedTab* a = s.add(60);
        SizedTab* b = s.add(60);
        a->_fixed = b->_fixed = false;
        s.tabs->setActiveTab(0, false);
        const int y = a->y() + 5;
        s.pointer(FL_PUSH, 10, y);
        s.pointer(FL_DRAG, 30, y);
        CHECK(a->x() == 20);
        s.pointer(FL_RELEASE, 30, y);
        CHECK(a->x() == 0);
        CHECK(s.line().child(2) == a);
    }
    SECTION("fixed neighbours and service tabs stop a drag") {
        TabsScene s(300, 200, kSingleTabsScrollable);
        SizedTab* a = s.add(60);
        SizedTab* fixed = s.add(60);
        SizedTab* service = s.add(40, "+");
        service->_service = true;
        a->_fixed = false;
        s.tabs->setActiveTab(0, false);
        const int y = a->y() + 5;
        s.pointer(FL_PUSH, 10, y);
        s.pointer(FL_DRAG, 250, y);
        CHECK(fixed->x() == 60);
        CHECK(a->x() == service->x() - a->w());
        s.pointer(FL_RELEASE, 250, y);
        CHECK(s.line().child(2) == a);
    }
}

TEST_CASE("Notification stages and their deferral to the task loop", "[singletabs]") {
    SECTION("a click runs changing, changed and done in order") {
        TabsScene s;
        SizedTab* a = s.add(80);
        SizedTab* b = s.add(80);
        s.tabs->setActiveTab(0, false);
        s.tabs->log.clear();
        s.click(b);
        CHECK(b->isCurrent());
        CHECK_FALSE(a->isCurrent());
        CHECK_THAT(s.tabs->joined(), Catch::EndsWith("changing changed done"));
        CHECK_FALSE(b->_pressed);
    }
    SECTION("addTab adds at once but makes current only when the rerun answers 0") {
        TabsScene s;
        s.tabs->addTab("Первая");
        SingleTabButton* first = s.tabs->tabAt(0);
        REQUIRE(first->isCurrent());
        const int queued = core::asyncTaskCount();
        s.tabs->changingAnswer = 1;
        s.tabs->log.clear();
        s.tabs->addTab("Вторая");
        CHECK(s.tabs->tabCount() == 2);
        CHECK(first->isCurrent());
        CHECK(s.line()._pending == SingleTabLine::kStageActivation);
        CHECK(core::asyncTaskCount() == queued + 1);
        core::runAsyncTasks();
        CHECK(first->isCurrent());
        CHECK(core::asyncTaskCount() == queued + 1);
        s.tabs->changingAnswer = 0;
        core::runAsyncTasks();
        CHECK(s.tabs->tabAt(1)->isCurrent());
        CHECK(core::asyncTaskCount() == queued);
        CHECK(s.tabs->joined() == "changing changing changing changed done");
    }
    SECTION("a deferred change stage is retried until the owner is done") {
        TabsScene s;
        s.add(80);
        SizedTab* b = s.add(80);
        s.tabs->setActiveTab(0, false);
        s.tabs->changedAnswer = 1;
        s.tabs->log.clear();
        s.tabs->setActiveTab(1, false);
        CHECK(b->isCurrent());
        CHECK(s.line()._pending == SingleTabLine::kStageChange);
        s.tabs->changedAnswer = 0;
        drainSingleTabsTasks();
        CHECK(s.line()._pending == 0);
        CHECK(s.tabs->joined() == "changing changed changed done");
    }
    SECTION("the hint stage follows the pointer and may wait") {
        TabsScene s;
        s.add(80);
        SizedTab* b = s.add(80);
        s.tabs->setActiveTab(0, false);
        s.tabs->log.clear();
        s.tabs->hintAnswer = 1;
        s.pointer(FL_MOVE, b->x() + 5, b->y() + 5);
        CHECK(s.tabs->_hoveredTab == b);
        CHECK((b->_state & SingleTabButton::kHovered) != 0);
        CHECK(s.line()._pending == SingleTabLine::kStageHint);
        s.tabs->hintAnswer = 0;
        drainSingleTabsTasks();
        CHECK(s.tabs->joined() == "hint hint done");
    }
    SECTION("a control deleted inside a stage runs nothing further and its task finishes alone") {
        TabsScene s;
        s.add(80);
        s.add(80);
        s.tabs->setActiveTab(0, false);
        const int queued = core::asyncTaskCount();
        s.tabs->changingAnswer = 1;
        s.tabs->setActiveTab(1, false);
        REQUIRE(core::asyncTaskCount() == queued + 1);
        std::vector<std::string> log;
        singletabstest::LoggingTabs* doomed = s.tabs;
        doomed->changingAnswer = 0;
        doomed->onChanging = [&log, doomed] {
            log = doomed->log;
            delete doomed;
        };
        s.tabs = nullptr;
        core::runAsyncTasks();
        CHECK(core::asyncTaskCount() == queued);
        // The rerun asked once more and nothing ran after the deletion.
        CHECK(log.back() == "changing");
        CHECK(s.scene.top.children() == 0);
    }
}

TEST_CASE("Tabs by index, Ctrl+Tab and the page area", "[singletabs]") {
    SECTION("without tabs every call is harmless") {
        TabsScene s;
        s.tabs->setActiveTab(3, true);
        s.tabs->removeTab(0);
        CHECK(s.tabs->currentIndex() == 0);
        CHECK(s.tabs->tabAt(0) == nullptr);
        CHECK(s.tabs->tabCount() == 0);
        CHECK(s.line().current() == nullptr);
        CHECK(s.tabs->nextSlide() == nullptr);
        CHECK(s.tabs->previousSlide() == nullptr);
    }
    SECTION("with scrollable line and menu button tab 0 is child 3") {
        TabsScene s(300, 200, kSingleTabsScrollable | SingleTabs::MenuButton);
        s.tabs->addTab("A");
        s.tabs->addTab("B");
        CHECK(s.tabs->tabCount() == 2);
        CHECK(s.tabs->tabAt(0) == s.line().child(3));
        CHECK(s.tabs->currentIndex() == 1);
        s.tabs->setActiveTab(7, false);
        CHECK(s.tabs->currentIndex() == 0);
    }
    SECTION("removing tabs keeps or moves the current one") {
        TabsScene s;
        for (const char* l : {"A", "B", "C"}) s.tabs->addTab(l);
        REQUIRE(s.tabs->currentIndex() == 2);
        s.tabs->removeTab(2);
        CHECK(s.tabs->tabCount() == 2);
        CHECK(s.tabs->currentIndex() == 1);
        CHECK(std::string(s.tabs->tabAt(1)->fullLabel()) == "B");
        s.tabs->removeTab(0);
        CHECK(s.tabs->currentIndex() == 0);
        CHECK(std::string(s.tabs->tabAt(0)->fullLabel()) == "B");
        s.tabs->removeTab(5);
        CHECK(s.tabs->tabCount() == 1);
    }
    SECTION("Ctrl+Tab steps between tabs and consumes the key at either end") {
        TabsScene s;
        for (const char* l : {"A", "B", "C"}) s.tabs->addTab(l);
        Fl::focus(s.tabs->tabAt(2));
        guitest::setKey(FL_Tab, "", FL_CTRL);
        CHECK(s.tabs->handle(FL_KEYBOARD) == 1);
        CHECK(s.tabs->currentIndex() == 2);
        guitest::setKey(FL_Tab, "", FL_CTRL | FL_SHIFT);
        CHECK(s.tabs->handle(FL_KEYBOARD) == 1);
        CHECK(s.tabs->currentIndex() == 1);
        s.tabs->setActiveTab(0, false);
        CHECK(s.tabs->handle(FL_KEYBOARD) == 1);
        CHECK(s.tabs->currentIndex() == 0);
        guitest::setKey(FL_Tab, "", FL_CTRL);
        CHECK(s.tabs->handle(FL_KEYBOARD) == 1);
        CHECK(s.tabs->currentIndex() == 1);
    }
    SECTION("Left and Right inside the line are taken without moving the focus") {
        TabsScene s;
        s.tabs->addTab("A");
        s.tabs->addTab("B");
        Fl::focus(s.tabs->tabAt(1));
        CHECK(s.line().navigation(FL_Left) == 1);
        CHECK(s.line().navigation(FL_Right) == 1);
        CHECK(Fl::focus() == s.tabs->tabAt(1));
    }
    SECTION("the page area is 2 pixels narrower and 1 shorter than its room") {
        for (bool onTop : {true, false}) {
            CAPTURE(onTop);
            TabsScene s(300, 200, onTop ? SingleTabs::TabsOnTop | SingleTabs::Notify : SingleTabs::Notify);
            s.tabs->addTab("A");
            s.layout();
            const int lh = s.line().h();
            REQUIRE(lh > 0);
            CHECK(s.tabs->_pages.x() == 1);
            CHECK(s.tabs->_pages.w() == 298);
            CHECK(s.tabs->_pages.h() == 200 - lh - 1);
            CHECK(s.tabs->_pages.y() == (onTop ? lh : 1));
            CHECK(s.line().y() == (onTop ? 0 : 200 - lh));
        }
    }
}

TEST_CASE("Sliding layout and the line outside a control", "[singletabs]") {
    SECTION("the slider's row starts at the anchor and narrows the last tab") {
        TabsScene s(250, 200);
        SizedTab* t[4];
        for (auto& b : t) b = s.add(100);
        s.tabs->bindSlider();
        s.tabs->setActiveTab(1, false);
        s.line()._anchor = 1;
        s.line().relayoutNow();
        CHECK(s.line()._anchor == 1);
        CHECK(t[0]->x() == -100);
        CHECK(t[1]->x() == 0);
        CHECK(t[2]->x() == 100);
        CHECK(t[3]->x() == 200);
        CHECK(t[3]->w() == 50);
        CHECK(s.line()._lastVisible == 3);
        s.tabs->_slider.unbind();
    }
    SECTION("a line outside a control cannot lay out") {
        SingleTabLine line;
        line.relayout(FL_LAYOUT_ALL);
        CHECK_THROWS(line.layout());
    }
}

TEST_CASE("Page line: open under the current tab, absent without one", "[singletabs]") {
    TabsScene s;
    s.style->_headerBottomLineColor = 0xFF000000;
    s.style->_disabledHeaderColor = gui::Colors::clNone;
    SizedTab* a = s.add(60);
    s.add(60);
    const int lineY = s.line().y() + s.line().h() - s.line()._pageLineWidth;
    REQUIRE(s.line()._pageLineWidth >= 1);
    auto drawnAt = [&](int x) {
        guitest::Frame frame(1);
        fl_rectf(0, 0, 300, 200, 0xFFFFFF00);
        s.tabs->clear_damage(FL_DAMAGE_ALL);
        s.tabs->draw();
        return guitest::devicePixel(x, lineY);
    };
    const std::array<int, 3> red{255, 0, 0};
    CHECK(s.line().current() == nullptr);
    CHECK(drawnAt(200) != red);
    s.tabs->setActiveTab(0, false);
    REQUIRE(a->isCurrent());
    CHECK(drawnAt(200) == red);
    CHECK(drawnAt(30) != red);
}

TEST_CASE("Slide forwarding guards against re-entry", "[singletabs]") {
    TabsScene s;
    s.add(60);
    CHECK(s.tabs->forwardSlideEvent(FL_DRAG) == 0);
    CHECK((s.tabs->_flags & SingleTabs::SlideForwarding) == 0);
    s.tabs->_flags |= SingleTabs::SlideForwarding;
    CHECK(s.tabs->forwardSlideEvent(FL_DRAG) == 1);
    s.tabs->_flags &= uint16_t(~SingleTabs::SlideForwarding);
    CHECK_THROWS(s.tabs->slideCurrent(&s.tabs->_pages));
}

TEST_CASE("A finger press activates on release; arrow-key focus activates at once", "[singletabs]") {
    struct FingerGuard {
        int saved = Fl::fingerEevent;
        ~FingerGuard() { Fl::fingerEevent = saved; }
    } finger;
    TabsScene s;
    SizedTab* a = s.add(80);
    SizedTab* b = s.add(80);
    s.tabs->setActiveTab(0, false);
    const int y = b->y() + 5;
    Fl::e_state = FL_BUTTON1;
    Fl::fingerEevent = 1;
    s.scene.pointer(FL_PUSH, b->x() + 5, y);
    CHECK(b->_activateOnRelease);
    CHECK(a->isCurrent());
    s.scene.pointer(FL_RELEASE, b->x() + 5, y);
    Fl::fingerEevent = 0;
    CHECK(b->isCurrent());
    CHECK_FALSE(b->_activateOnRelease);

    guitest::setKey(FL_Left);
    CHECK(a->handle(FL_FOCUS) == 1);
    CHECK(a->isCurrent());
    guitest::setKey(FL_Tab);
    CHECK(b->handle(FL_FOCUS) == 0);
    CHECK(a->handle(FL_FOCUS) == 1);
}

TEST_CASE("A scrollable line that fits draws its headers up to the right end", "[singletabs]") {
    TabsScene s(300, 200, kSingleTabsScrollable);
    s.style->_disabledHeaderColor = gui::Colors::clNone;
    s.style->_headerColor = 0x00FF0000;
    s.add(280);
    SizedTab* last = s.add(20);
    s.tabs->setActiveTab(1, false);
    REQUIRE_FALSE(s.line()._nextButton->visible());
    REQUIRE(last->x() == 280);
    guitest::Frame frame(1);
    fl_rectf(0, 0, 300, 200, 0xFFFFFF00);
    s.tabs->clear_damage(FL_DAMAGE_ALL);
    s.tabs->draw();
    CHECK(guitest::devicePixel(290, last->y() + last->h() / 2) == std::array<int, 3>{0, 255, 0});
}
