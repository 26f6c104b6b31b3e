// The classic tab control: captions shortened for the tooltip, which tabs
// a switch makes current and when, the stages an owner postpones to the
// task queue, presses and drags of tab headers, the row layouts with their
// navigation buttons, the separator under the current tab, the keyboard
// and the re-activation after SHOW.
#include <catch2/catch.hpp>

#include <algorithm>
#include <array>
#include <string>

#include "gui/menu_window.h"
#include "gui/modal_chain.h"
#include "gui/style_tab.h"
#include "gui/tabs_navi_button.h"
#include "gui/tabs_sheet.h"
#include "gui_test_util.h"
#include "tabs_test_util.h"

using gui::TabButton;
using gui::TabLine;
using gui::Tabs;
using tabstest::ClassicTabsScene;

namespace {

// Tabs of one width: captions of equal length in the default font.
void addEqualTabs(ClassicTabsScene& s, int n) {
    for (int i = 0; i < n; ++i) s.add(("Вкладка " + std::to_string(i)).c_str());
}

int gTabMoves = 0, gTabMovedFrom = 0, gTabMovedTo = 0;
void logTabMove(Tabs*, int from, int to) {
    ++gTabMoves;
    gTabMovedFrom = from;
    gTabMovedTo = to;
}

void noTabClose(Fl_Widget*, void*) {}

}  // namespace

TEST_CASE("Long captions are cut to 17 characters and the ellipsis, the full one in the tooltip", "[tabs]") {
    ClassicTabsScene s;
    struct Case {
        const char* caption;
        const char* shown;
        bool tooltip;
    } cases[] = {
        {"Двадцать один символ", "Двадцать один символ", false},       // 20 characters
        {"Двадцать один символ!", "Двадцать один сим...", true},       // 21
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopq...", true},  // 26
    };
    for (const Case& c : cases) {
        CAPTURE(c.caption);
        TabButton* b = s.add(c.caption);
        s.tabs->shortenLongLabels();
        s.settle();
        CHECK(std::string(b->fittedLabel().c_str()) == c.shown);
        CHECK(std::string(b->fullLabel().c_str()) == c.caption);
        if (c.tooltip)
            CHECK(std::string(b->tooltip() ? b->tooltip() : "") == c.caption);
        else
            CHECK(b->tooltip() == nullptr);
    }
}

TEST_CASE("Adding, activating and removing tabs", "[tabs]") {
    ClassicTabsScene s;
    SECTION("without tabs every call is harmless") {
        s.tabs->setActiveTab(0);
        s.tabs->setActiveTab(-1);
        s.tabs->removeTab(0);
        s.tabs->hideTab(nullptr);
        CHECK(s.tabs->currentIndex() == -1);
        CHECK(s.tabs->tabCount() == 0);
    }
    addEqualTabs(s, 3);
    SECTION("only the first tab added becomes current; later pages stay hidden") {
        CHECK(s.tabs->currentIndex() == 0);
        CHECK(s.pages[0]->visible());
        CHECK_FALSE(s.pages[1]->visible());
        CHECK_FALSE(s.pages[2]->visible());
        CHECK(s.pages[0]->shows == 1);
        CHECK(s.tabs->changeCallback.receiver == nullptr);
    }
    SECTION("a switch hides the old page and shows, places and announces the new one") {
        tabstest::ChangeLog log;
        s.tabs->changeCallback.bind(&log, tabstest::ChangeLog::onChange);
        const int doneBefore = s.tabs->done;
        s.tabs->setActiveTab(2);
        CHECK(s.tabs->currentIndex() == 2);
        CHECK_FALSE(s.pages[0]->visible());
        CHECK(s.pages[2]->visible());
        CHECK(s.pages[2]->shows == 1);
        CHECK(log.count == 1);
        CHECK(s.tabs->done == doneBefore + 1);
        s.settle();
        CHECK(s.pages[2]->y() == s.tabs->line().h());
        CHECK(s.pages[2]->h() == 200 - s.tabs->line().h());
        CHECK(s.pages[2]->w() == 400);
    }
    SECTION("an index past the last tab activates tab 0") {
        s.tabs->setActiveTab(1);
        s.tabs->setActiveTab(7);
        CHECK(s.tabs->currentIndex() == 0);
    }
    SECTION("-1 hides the shown page") {
        s.tabs->setActiveTab(1);
        s.tabs->setActiveTab(-1);
        CHECK_FALSE(s.pages[1]->visible());
        CHECK(s.pages[1]->hides == 1);
    }
    SECTION("removing the current last tab activates the new last one") {
        s.tabs->setActiveTab(2);
        s.tabs->removeTab(2);
        CHECK(s.tabs->tabCount() == 2);
        CHECK(s.tabs->currentIndex() == 1);
        CHECK(s.pages[1]->visible());
    }
    SECTION("removing the current middle tab activates the one now at its index") {
        s.tabs->setActiveTab(1);
        s.tabs->removeTab(s.pages[1]);
        CHECK(s.tabs->currentIndex() == 1);
        CHECK(s.tabs->currentPage() == s.pages[2]);
        CHECK(s.button(1)->pageIndex() == 2);
    }
    SECTION("removing a tab before the current one keeps the page current") {
        s.tabs->setActiveTab(2);
        s.tabs->removeTab(0);
        CHECK(s.tabs->currentPage() == s.pages[2]);
        CHECK(s.tabs->currentIndex() == 1);
        CHECK(s.button(0)->pageIndex() == 1);
        CHECK(s.button(1)->pageIndex() == 2);
    }
    SECTION("hideTab hides page and button without a HIDE and activates tab 0") {
        s.tabs->setActiveTab(1);
        s.tabs->hideTab(s.pages[1]);
        CHECK_FALSE(s.pages[1]->visible());
        CHECK_FALSE(s.button(1)->visible());
        CHECK(s.pages[1]->hides == 0);
        CHECK(s.tabs->currentIndex() == 0);
        CHECK(s.pages[0]->visible());
    }
    SECTION("reposition_tab leaves the first tab alone and moves another to the front") {
        s.tabs->reposition_tab(s.button(0));
        CHECK(s.tabs->child(1) == s.pages[0]);
        TabButton* third = s.button(2);
        s.tabs->reposition_tab(third);
        CHECK(s.tabs->child(1) == s.pages[2]);
        CHECK(s.button(0) == third);
        for (int i = 0; i < 3; ++i) CHECK(s.button(i)->pageIndex() == i + 1);
        CHECK(s.tabs->currentPage() == s.pages[2]);
    }
}

TEST_CASE("Owners postpone a switch to the task queue", "[tabs]") {
    ClassicTabsScene s;
    addEqualTabs(s, 2);
    s.settle();
    tabstest::ChangeLog log;
    s.tabs->changeCallback.bind(&log, tabstest::ChangeLog::onChange);
    TabLine& line = s.tabs->line();
    const int doneBefore = s.tabs->done;

    SECTION("the activation waits until the rerun hook answers 0") {
        s.tabs->changingAnswer = 1;
        CHECK(s.pressTab(1) == 1);
        CHECK(line.pending() == TabLine::kPendingActivation);
        CHECK(line.taskQueued());
        CHECK(s.tabs->currentIndex() == 0);
        core::runAsyncTasks();
        CHECK(s.tabs->currentIndex() == 0);
        CHECK(line.taskQueued());
        s.tabs->changingAnswer = 0;
        core::runAsyncTasks();
        CHECK(s.tabs->currentIndex() == 1);
        CHECK(log.count == 1);
        CHECK(line.pending() == 0);
        CHECK_FALSE(line.taskQueued());
    }
    SECTION("a postponed change stage fires the callback only when it completes") {
        s.tabs->changedAnswer = 1;
        s.tabs->setActiveTab(1);
        CHECK(s.tabs->currentPage() == s.pages[1]);
        CHECK(line.pending() == TabLine::kPendingChange);
        CHECK(log.count == 0);
        s.tabs->changedAnswer = 0;
        tabstest::drainTasks();
        CHECK(log.count == 1);
        CHECK(s.tabs->done == doneBefore + 1);
    }
    SECTION("setActiveTab (-1) cancels the pending switch") {
        s.tabs->changingAnswer = 1;
        s.tabs->setActiveTab(1);
        s.tabs->setActiveTab(-1);
        CHECK(line.pending() == 0);
        s.tabs->changingAnswer = 0;
        const int asked = s.tabs->changing;
        tabstest::drainTasks();
        CHECK(s.tabs->changing == asked);
        CHECK(s.tabs->currentPage() == s.pages[0]);
        CHECK_FALSE(s.pages[0]->visible());
        CHECK_FALSE(line.taskQueued());
    }
    SECTION("the pointer entering a tab runs the hint stage") {
        s.tabs->hintAnswer = 1;
        TabButton* b = s.button(1);
        guitest::setPointer(b->x() + 3, b->y() + 3);
        Fl::handle_(FL_MOVE, &s.scene.top);
        CHECK(s.tabs->_hoveredTab == b);
        CHECK(s.tabs->_hoveredSheet == nullptr);
        CHECK(line.pending() == TabLine::kPendingHint);
        CHECK((b->_state & TabButton::kHovered) != 0);
        s.tabs->hintAnswer = 0;
        tabstest::drainTasks();
        CHECK(s.tabs->done == doneBefore + 1);
    }
    SECTION("a control deleted with a queued task leaves the task to finish alone") {
        s.tabs->changingAnswer = 1;
        s.tabs->setActiveTab(1);
        const int before = core::asyncTaskCount();
        CHECK(before >= 1);
        s.scene.top.remove(s.tabs);
        delete s.tabs;
        s.tabs = nullptr;
        core::runAsyncTasks();
        CHECK(core::asyncTaskCount() == before - 1);
    }
    s.scene.top.clear();
}

TEST_CASE("Presses, drags and drops of tab headers", "[tabs]") {
    ClassicTabsScene s;
    addEqualTabs(s, 3);
    s.settle();
    s.tabs->_tabMovedCallback = logTabMove;
    gTabMoves = 0;

    SECTION("a press on the current fixed tab answers 0") {
        TabButton* b = s.button(0);
        guitest::setPointer(b->x() + 5, b->y() + 5);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        CHECK(b->handle(FL_PUSH) == 0);
        CHECK(b->pressed());
    }
    SECTION("a press on the current draggable tab answers 1") {
        TabButton* b = s.button(0);
        b->_fixed = false;
        guitest::setPointer(b->x() + 5, b->y() + 5);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        CHECK(b->handle(FL_PUSH) == 1);
    }
    SECTION("a press on another tab activates it even when fixed") {
        TabButton* b = s.button(2);
        guitest::setPointer(b->x() + 5, b->y() + 5);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        CHECK(b->handle(FL_PUSH) == 1);
        CHECK(s.tabs->currentIndex() == 2);
    }
    SECTION("a draggable tab follows the pointer and swaps once 70 percent passes a neighbour") {
        for (int i = 0; i < 3; ++i) s.button(i)->_fixed = false;
        TabButton* dragged = s.button(2);
        TabButton* middle = s.button(1);
        const int w = dragged->w();
        const int startX = dragged->x() + 5;
        CHECK(s.press(startX, dragged->y() + 5) == 1);
        CHECK(s.tabs->currentIndex() == 2);
        // Not yet 70 percent over the middle tab.
        const int middleRight = middle->x() + middle->w();
        const int almost = middleRight - int(0.7 * w) + 1;
        s.drag(almost + 5, dragged->y() + 5);
        CHECK(dragged->dragging());
        CHECK(dragged->dropTarget() == nullptr);
        const int homeMiddle = middle->x();
        // Past it: the middle tab jumps into the dragged tab's slot.
        const int past = middleRight - int(0.7 * w) - 2;
        s.drag(past + 5, dragged->y() + 5);
        CHECK(dragged->x() == past);
        CHECK(dragged->dropTarget() == middle);
        CHECK(middle->x() != homeMiddle);
        s.release(past + 5, dragged->y() + 5);
        CHECK(gTabMoves == 1);
        CHECK(gTabMovedFrom == 3);
        CHECK(gTabMovedTo == 2);
        CHECK(s.tabs->child(2) == s.pages[2]);
        CHECK(s.tabs->child(3) == s.pages[1]);
        CHECK(s.button(1) == dragged);
        CHECK(dragged->pageIndex() == 2);
        CHECK(middle->pageIndex() == 3);
        CHECK(s.tabs->currentPage() == s.pages[2]);
        CHECK(dragged->x() < middle->x());
    }
    SECTION("fixed neighbours never move") {
        TabButton* dragged = s.button(2);
        dragged->_fixed = false;
        const int middleX = s.button(1)->x();
        s.press(dragged->x() + 5, dragged->y() + 5);
        s.drag(6, dragged->y() + 5);
        CHECK(s.button(1)->x() == middleX);
        CHECK(dragged->dropTarget() == nullptr);
        s.release(6, dragged->y() + 5);
        CHECK(gTabMoves == 0);
        // The release put the dragged tab back in its slot.
        CHECK(dragged->x() > s.button(1)->x());
    }
}

TEST_CASE("The multi-line layout shares row spare and puts the current row next to the pages", "[tabs]") {
    ClassicTabsScene s(false, 300, 200);
    addEqualTabs(s, 5);
    s.settle();
    TabLine& line = s.tabs->line();
    const int tw = s.button(0)->w();
    REQUIRE(line.rowCount() >= 2);
    const int rh = s.button(0)->h() + 1;
    CHECK(line.h() == line.bandHeight() + line.rowCount() * rh);

    SECTION("every row of several reaches the client's last column") {
        for (const auto& row : line.rows()) {
            const int n = int(row.size());
            const Fl_Widget* last = row.back();
            // The face's right side stands on x + w, in the last column.
            CHECK(last->x() + last->w() == 299);
            // Natural widths, then the shared spare.
            const int spare = 299 - (n * tw + n - 1);
            const int share = ((spare * 10) / n + 5) / 10;
            CHECK(row.front()->w() == tw + share);
        }
    }
    SECTION("the row of the current tab gTabMoves next to the pages") {
        s.tabs->setActiveTab(4);
        s.settle();
        const auto& row0 = line.rows()[0];
        CHECK(std::find(row0.begin(), row0.end(), s.button(4)) != row0.end());
        CHECK(s.button(4)->y() + s.button(4)->h() + 1 == line.y() + line.h());
        CHECK(s.button(0)->y() < s.button(4)->y());
    }
    SECTION("unless the row order is kept") {
        s.tabs->_keepRowOrder = true;
        s.settle();
        // Row 0 is the last one filled, next to the pages.
        CHECK(s.button(4)->y() > s.button(0)->y());
        const int y0 = s.button(0)->y();
        s.tabs->setActiveTab(4);
        s.settle();
        CHECK(s.button(0)->y() == y0);
    }
    SECTION("headers below the pages put row 0 at the line's top") {
        s.tabs->_flags &= uint8_t(~Tabs::kLineOnTop);
        s.settle();
        CHECK(line.y() + line.h() == 200);
        const auto& row0 = line.rows()[0];
        CHECK(row0.front()->y() == line.y());
    }
}

TEST_CASE("The scrollable layout shows arrows only for tabs that do not fit", "[tabs]") {
    ClassicTabsScene s(true, 400, 200);
    TabLine& line = s.tabs->line();
    addEqualTabs(s, 2);
    s.settle();
    const int tw = s.button(0)->w();
    CHECK_FALSE(line.prevButton()->visible());
    CHECK_FALSE(line.nextButton()->visible());

    SECTION("one pixel too many shows both arrows at the right end") {
        s.tabs->resize(0, 0, 2 * tw - 1, 200);
        s.settle();
        CHECK(line.prevButton()->visible());
        CHECK(line.nextButton()->visible());
        CHECK(line.nextButton()->x() == 2 * tw - 1 - 17);
        CHECK(line.prevButton()->x() == 2 * tw - 1 - 34);
    }
    SECTION("a partly visible tab is cut with 17 pixels of room, else it goes out of view") {
        addEqualTabs(s, 8);
        struct Case {
            int room;  // left for the tab after the first one
            bool cut;
        } cases[] = {{17, true}, {16, false}, {40, true}};
        for (const Case& c : cases) {
            CAPTURE(c.room);
            // The line: prev and next (34), the reserve (14), one whole tab.
            const int width = 34 + 14 + tw + c.room;
            s.tabs->resize(0, 0, width, 200);
            line._anchor = 0;
            s.settle();
            TabButton* second = s.button(1);
            CHECK(second->_cut == c.cut);
            if (c.cut) {
                CHECK(second->w() == c.room);
                CHECK(s.button(2)->_afterCut);
                CHECK(line._lastVisible == line.find(second));
            } else {
                CHECK(second->x() >= width);
                CHECK(line._lastVisible == line.find(s.button(0)));
            }
        }
    }
    SECTION("next scrolls until the view gTabMoves; previous comes back") {
        addEqualTabs(s, 8);
        s.tabs->resize(0, 0, 3 * tw + 48, 200);
        s.settle();
        const int firstX = s.button(0)->x();
        line.scrollNext();
        CHECK(s.button(0)->x() < firstX);
        for (int i = 0; i < 20; ++i) line.scrollNext();
        CHECK(line._anchor == line.children() - 1);
        CHECK(s.button(9)->x() + s.button(9)->w() <= line.prevButton()->x());
        for (int i = 0; i < 20; ++i) line.scrollPrevious();
        CHECK(line._anchor == line.navCount());
        CHECK(s.button(0)->x() == 0);
    }
}

TEST_CASE("The tabs menu lists every tab with the current one checked", "[tabs]") {
    ClassicTabsScene s(true);
    addEqualTabs(s, 4);
    s.tabs->addMenuButton();
    TabLine& line = s.tabs->line();
    CHECK(line.navCount() == 3);
    CHECK(line.child(0) == line.menuButton());
    CHECK(line.child(3) == s.button(0));
    s.tabs->setActiveTab(2);
    REQUIRE(line.buildTabsMenu());
    // Labels fitted anew while the menu is open leave its captions valid.
    s.settle();
    const auto& items = line.menuItems();
    REQUIRE(items.size() == 5);
    CHECK(items[4].isTerminator());
    for (int i = 0; i < 4; ++i) {
        CHECK(items[i].id == i + 3);
        CHECK(std::string(items[i].text) == "Вкладка " + std::to_string(i));
        CHECK(((items[i].flags & gui::MenuItem::Checked) != 0) == (i == 2));
    }
    SECTION("choosing an item makes its tab current and anchors it") {
        core::Callback call;
        call.bind(&line, items[3].handler);
        call.fire(nullptr, reinterpret_cast<intptr_t>(&items[3]));
        CHECK(s.tabs->currentIndex() == 3);
        CHECK(line._anchor == 6);
    }
    SECTION("the menu button opens the menu under itself") {
        s.settle();
        gui::NaviButton* mb = line.menuButton();
        guitest::setPointer(mb->x() + 3, mb->y() + 3);
        Fl::e_keysym = FL_Button + 1;
        CHECK(mb->handle(FL_PUSH) == 1);
        CHECK(line.tabsMenu().window);
        line.tabsMenu().window.reset();
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
    }
}

TEST_CASE("Ctrl+Tab and Ctrl+Shift+Tab wrap around the tabs", "[tabs]") {
    ClassicTabsScene s;
    addEqualTabs(s, 3);
    s.settle();
    Fl::focus_ = s.button(0);
    struct Step {
        int state;
        int expected;
    } steps[] = {{FL_CTRL | FL_SHIFT, 2}, {FL_CTRL, 0}, {FL_CTRL, 1}, {FL_CTRL | FL_SHIFT, 0}};
    for (const Step& st : steps) {
        CHECK(s.key(FL_Tab, st.state) == 1);
        CHECK(s.tabs->currentIndex() == st.expected);
    }
    SECTION("outside the control the key is not the control's") {
        Fl::focus_ = nullptr;
        s.key(FL_Tab, FL_CTRL);
        CHECK(s.tabs->currentIndex() == 0);
    }
}

TEST_CASE("A shown control with a hidden current page activates it again 1 ms later", "[tabs]") {
    ClassicTabsScene s;
    addEqualTabs(s, 2);
    s.tabs->setActiveTab(1);
    s.pages[1]->clear_visible();
    const uint32_t shownAt = Fl::frame_time;
    s.tabs->handle(FL_SHOW);
    Fl::run_timeouts();
    CHECK_FALSE(s.pages[1]->visible());
    // The frame clock gTabMoves a millisecond per frame.
    while (!s.pages[1]->visible() && Fl::frame_time < shownAt + 50) {
        ++Fl::frame_time;
        Fl::run_timeouts();
    }
    CHECK(s.pages[1]->visible());
    CHECK(Fl::frame_time - shownAt <= 2);
    CHECK(s.tabs->currentIndex() == 1);
}

TEST_CASE("The separator opens under a normal current tab only", "[tabs]") {
    ClassicTabsScene s;
    addEqualTabs(s, 3);
    adt::SharedPtr<gui::PagesStyle> style(new gui::PagesStyle(gui::PagesStyle::instance()));
    style->_headerBottomLineColor = gui::Colors::clNone;
    style->_disabledHeaderColor = gui::Colors::clNone;
    style->_topMarginHeaderColor = gui::Colors::clNone;
    s.tabs->_style = style;
    s.tabs->setActiveTab(1);
    s.settle();
    TabLine& line = s.tabs->line();
    const int y0 = line.y() + line.h() - 1;
    auto separatorAt = [&](int x) {
        guitest::Frame frame(1);
        fl_rectf(0, 0, 400, 200, FL_WHITE);
        s.tabs->clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Widget*>(s.tabs)->draw();
        const auto p = guitest::devicePixel(x, y0);
        return p[0] == 217 && p[1] == 217 && p[2] == 217;
    };
    TabButton* current = s.button(1);
    const int under = current->x() + current->w() / 2;
    CHECK(separatorAt(s.button(0)->x() + 10));
    CHECK_FALSE(separatorAt(under));
    CHECK(separatorAt(s.button(2)->x() + s.button(2)->w() / 2));
    SECTION("a flat current tab gets an unbroken separator from x + 1") {
        current->_state |= TabButton::kFlatLook;
        CHECK(separatorAt(under));
        CHECK_FALSE(separatorAt(0));
        CHECK(separatorAt(1));
    }
    SECTION("a current tab ending beyond the line's last column gets an unbroken separator") {
        current->resize(current->x(), current->y(), 400, current->h());
        CHECK(separatorAt(under));
        CHECK(separatorAt(1));
        CHECK_FALSE(separatorAt(0));
    }
    SECTION("a hidden current tab gets an unbroken separator") {
        current->clear_visible();
        CHECK(separatorAt(under));
        CHECK(separatorAt(1));
    }
    SECTION("the style's header bottom line colour wins") {
        style->_headerBottomLineColor = 0xFF000000;
        guitest::Frame frame(1);
        s.tabs->clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Widget*>(s.tabs)->draw();
        const auto p = guitest::devicePixel(s.button(0)->x() + 10, y0);
        CHECK(p == (std::array<int, 3>{255, 0, 0}));
    }
}

TEST_CASE("Tab sheets frame themselves inside the control", "[tabs]") {
    ClassicTabsScene s;
    auto* sheet = new gui::TabSheet();
    s.tabs->addTab(sheet, "Лист", noTabClose);
    s.settle();
    CHECK(sheet->visible());
    CHECK(s.tabs->tabButton(0)->hasCloseCallback());
    CHECK(s.tabs->tabButton(0)->closeButton().visible());
    int x, y, w, h;
    s.tabs->slideArea(x, y, w, h);
    CHECK(sheet->x() == x);
    CHECK(sheet->y() == y);
    CHECK(sheet->w() == w);
    CHECK(sheet->h() == h);
    CHECK(s.tabs->nextSlide() == nullptr);
    CHECK(s.tabs->previousSlide() == nullptr);
    CHECK(s.tabs->currentSlide() == sheet);
    s.tabs->slideCurrent(&s.scene.top);
    CHECK(sheet->visible());
}

TEST_CASE("Face side bits by current, hover, side and row", "[tabs]") {
    ClassicTabsScene s(false, 300, 200);
    addEqualTabs(s, 5);
    s.tabs->setActiveTab(4);
    s.settle();
    TabLine& line = s.tabs->line();
    REQUIRE(line.rowCount() == 2);
    // Tab 4 is current; its row (3, 4) lies next to the pages.
    struct Case {
        bool below;
        int tab;
        bool hovered;
        uint32_t bits;
    } cases[] = {
        {false, 4, false, 26}, {true, 4, false, 18}, {false, 0, false, 9},  {true, 0, false, 1},
        {false, 0, true, 13},  {true, 0, true, 5},   {false, 3, false, 25}, {true, 3, true, 21},
    };
    for (const Case& c : cases) {
        CAPTURE(c.below, c.tab, c.hovered);
        if (c.below)
            s.tabs->_flags &= uint8_t(~Tabs::kLineOnTop);
        else
            s.tabs->_flags |= Tabs::kLineOnTop;
        s.settle();
        TabButton* b = s.button(c.tab);
        if (c.hovered)
            b->_state |= TabButton::kHovered;
        else
            b->_state &= ~uint32_t(TabButton::kHovered);
        CHECK(b->faceBits() == c.bits);
    }
}

TEST_CASE("Events on their way to the page slider", "[tabs]") {
    ClassicTabsScene s;
    addEqualTabs(s, 2);
    SECTION("without bound pages the slider takes nothing") {
        CHECK(s.tabs->forwardSlideEvent(FL_DRAG) == 0);
    }
    SECTION("a nested forward is answered at once") {
        s.tabs->_flags |= Tabs::kForwarding;
        CHECK(s.tabs->forwardSlideEvent(FL_DRAG) == 1);
        s.tabs->_flags &= uint8_t(~Tabs::kForwarding);
    }
    SECTION("with bound pages a press is the control's and the next page lies to the right") {
        s.tabs->slider().bind(s.tabs);
        s.settle();
        CHECK(s.tabs->nextSlide() == s.pages[1]);
        CHECK(s.tabs->previousSlide() == nullptr);
        CHECK(s.press(200, 150) == 1);
        s.tabs->slider().unbind();
    }
}
