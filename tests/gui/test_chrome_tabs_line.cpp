// The tab line of the main window's tab strip: tab sizes from the caption,
// the line's height and the leading tabs that scroll out of view, dragging
// a tab past 70 % of its width over a neighbour, the middle click, the
// cross, and the fixed buttons that take the press over a tab.
#include <catch2/catch.hpp>

#include <algorithm>
#include <string>

#include "chrome_tabs_test_util.h"
#include "gui/fltk/fl_draw.h"

using namespace chrometabstest;
using gui::ChromeTabButton;
using gui::ChromeTabLine;

namespace {

// H = max(16, line height x 1.8), P = (H - 16) / 2 in the button's font.
struct ChromeTabMetrics {
    int height = 0;
    int pad = 0;
    int labelWidth = 0;
};

ChromeTabMetrics chromeMetrics(const ChromeTabButton& b) {
    const Fl_Font font = fl_font();
    const Fl_Fontsize size = fl_size();
    fl_font(b.labelfont(), b.labelsize());
    ChromeTabMetrics m;
    m.height = std::max(16, int(fl_height() * 1.8));
    m.pad = (m.height - 16) / 2;
    m.labelWidth = int(fl_width(b.label()));
    fl_font(font, size);
    return m;
}

}  // namespace

TEST_CASE("Chrome tab line: a tab's size follows its caption, icon, cross and pin", "[chrometabs]") {
    StripScene s;
    for (int labelSize : {8, 10, 12, 14, 20}) {
        CAPTURE(labelSize);
        auto* plain = s.add("Abcd");
        auto* iconTab = s.add("Abcd", 7);
        ChromeTabButton* b = s.buttonOf(plain);
        ChromeTabButton* withIcon = s.buttonOf(iconTab);
        b->labelsize(labelSize);
        withIcon->labelsize(labelSize);
        s.layout();
        const ChromeTabMetrics m = chromeMetrics(*b);
        CHECK(b->h() == m.height);
        // P, label, P, then P + 16 for the cross.
        CHECK(b->w() == m.pad + m.labelWidth + m.pad + m.pad + 16);
        CHECK(withIcon->w() == 16 + 2 * m.pad + m.labelWidth + m.pad + m.pad + 16);
        CHECK(b->closeButton().visible());
        CHECK(b->closeButton().x() == b->x() + m.pad + m.labelWidth + m.pad);
        CHECK(b->closeButton().y() == b->y() + m.pad);
        // Pinned: no cross, the same width (the pin takes its room).
        const int width = b->w();
        s.tabs->selectTab(plain);
        s.line().togglePin();
        s.layout();
        CHECK(b->w() == width);
        CHECK_FALSE(b->closeButton().visible());
        s.tabs->closeTabAt(s.tabs->find(plain) - 1);
        s.tabs->closeTabAt(s.tabs->find(iconTab) - 1);
    }
    // A line height of 10 gives H 18 and P 1.
    auto* t = s.add("Abcd");
    ChromeTabButton* b = s.buttonOf(t);
    bool found = false;
    for (int size = 6; size < 16 && !found; ++size) {
        b->labelsize(size);
        fl_font(b->labelfont(), size);
        if (fl_height() != 10) continue;
        found = true;
        s.layout();
        CHECK(b->h() == 18);
        CHECK(b->w() == 1 + chromeMetrics(*b).labelWidth + 1 + 1 + 16);
    }
    if (!found) WARN("no label size has a line height of 10 in this font");
}

TEST_CASE("Chrome tab line: the line is M + 2g high with the tabs from its left edge", "[chrometabs]") {
    StripScene s(800, 300);
    s.add("Первая");
    s.add("Вторая");
    s.add("Третья");
    s.tabs->selectIndex(0);
    s.layout();
    ChromeTabLine& line = s.line();
    int biggest = 0;
    for (int i = 0; i < line.children(); ++i) biggest = std::max(biggest, line.child(i)->h());
    const int g = biggest / 8;
    CHECK(line.h() == biggest + 2 * g);
    CHECK(line.x() == 0);
    CHECK(line.w() == 800);
    CHECK(s.button(0)->x() == 0);
    CHECK(s.button(0)->y() == g);
    CHECK(s.button(1)->x() == s.button(0)->x() + s.button(0)->w() + g);
    CHECK(s.button(2)->x() == s.button(1)->x() + s.button(1)->w() + g);
    // The application menu at the right edge, the tab list left of it (the
    // notification and log buttons are hidden).
    CHECK(line.appMenuButton().x() == 800 - 26 - g);
    CHECK(line.tabListButton().x() == line.appMenuButton().x() - 26 - g);
    CHECK(line.appMenuButton().y() == (line.h() - 26) / 2);
    // The current tab window fills the rest.
    CHECK(s.tabs->shownTab()->y() == line.h());
    CHECK(s.tabs->shownTab()->h() == 300 - line.h());
}

TEST_CASE("Chrome tab line: leading tabs scroll out, the first tab never does", "[chrometabs]") {
    StripScene s(420, 200);
    for (int i = 0; i < 8; ++i) s.add(("Вкладка " + std::to_string(i)).c_str());
    s.tabs->selectIndex(0);
    s.layout();
    ChromeTabLine& line = s.line();
    int biggest = 0;
    for (int i = 0; i < line.children(); ++i) biggest = std::max(biggest, line.child(i)->h());
    const int g = biggest / 8;
    auto inRow = [&] {
        for (int i = 1; i < 8; ++i)
            if (s.button(i)->x() != s.button(i - 1)->x() + s.button(i - 1)->w() + g) return false;
        return true;
    };
    CHECK(inRow());

    s.tabs->selectIndex(7);
    s.layout();
    CHECK(s.button(0)->x() == 0);
    // Some leading tabs (not the first) lie left of the line now.
    int hidden = 0;
    for (int i = 1; i < 7; ++i)
        if (s.button(i)->x() + s.button(i)->w() <= 0) ++hidden;
    CHECK(hidden > 0);
    CHECK(s.button(1 + hidden)->x() == s.button(0)->w() + g);
    // The current tab ends within the room the fixed buttons leave.
    const ChromeTabButton* last = s.button(7);
    CHECK(last->x() + last->w() + g <= 420 - (ChromeTabLine::kFixedReserve + 5 * g));

    // Activating the first tab that scrolled away brings the row back.
    s.tabs->selectIndex(1);
    s.layout();
    CHECK(inRow());
}

TEST_CASE("Chrome tab line: a dragged tab passes a neighbour at 70 % of its width", "[chrometabs]") {
    StripScene s;
    s.add("Первая");
    s.add("Вторая");
    s.add("Третья");
    s.tabs->selectIndex(0);
    s.layout();
    ChromeTabButton* b = s.button(1);
    ChromeTabButton* c = s.button(2);
    const int y = b->y() + b->h() / 2;
    const int grabX = b->x() + 5;
    const int bx = b->x();

    SECTION("short of 70 %: nothing moves") {
        const int dx = c->x() - bx - int(0.7 * b->w()) - 1;
        s.pointer(FL_PUSH, grabX, y);
        s.pointer(FL_DRAG, grabX + dx, y);
        CHECK(b->isDragging());
        CHECK(b->dropTarget() == nullptr);
        s.pointer(FL_RELEASE, grabX + dx, y);
        s.layout();
        CHECK(s.order() == "Первая Вторая Третья");
        CHECK(s.currentCaption() == "Вторая");
    }
    SECTION("past 70 %: the neighbour slides into the slot, the release reorders") {
        const int dx = c->x() - bx - int(0.7 * b->w()) + 2;
        s.pointer(FL_PUSH, grabX, y);
        s.pointer(FL_DRAG, grabX + dx, y);
        CHECK(b->dropTarget() == c);
        CHECK(c->x() == bx);
        s.pointer(FL_RELEASE, grabX + dx, y);
        s.layout();
        CHECK(s.order() == "Первая Третья Вторая");
        CHECK(s.currentCaption() == "Вторая");
        CHECK_FALSE(b->isDragging());
    }
    SECTION("an unpinned tab never passes a pinned one") {
        s.line().togglePin();  // the first tab is active: pinned in place
        REQUIRE(s.button(0)->isPinned());
        s.layout();
        ChromeTabButton* pinned = s.button(0);
        s.pointer(FL_PUSH, grabX, y);
        s.pointer(FL_DRAG, pinned->x() - 10, y);
        CHECK(b->dropTarget() == nullptr);
        s.pointer(FL_RELEASE, pinned->x() - 10, y);
        s.layout();
        CHECK(s.order() == "Первая Вторая Третья");
    }
}

TEST_CASE("Chrome tab line: the middle click closes a tab, not the home tab", "[chrometabs]") {
    StripScene s;
    auto* tree = s.add<TreeTab>("");
    s.add("A");
    s.add("B");
    s.tabs->makeHomeTab(tree, true);
    s.layout();
    s.click(s.button(2), 2);
    CHECK(s.order() == " A");
    s.layout();
    s.click(s.button(0), 2);
    CHECK(s.order() == " A");
}

TEST_CASE("Chrome tab line: a press on the cross does not activate the tab", "[chrometabs]") {
    StripScene s;
    s.add("A");
    s.add("B");
    s.tabs->selectIndex(0);
    s.layout();
    gui::BarButton& cross = s.button(1)->closeButton();
    REQUIRE(cross.visible());
    const int x = cross.x() + 8, y = cross.y() + 8;
    s.pointer(FL_PUSH, x, y);
    CHECK(s.currentCaption() == "A");
    // Its release closes the tab.
    s.pointer(FL_RELEASE, x, y);
    CHECK(s.order() == "A");
    // A plain press activates.
    s.add("C");
    s.layout();
    gui::ChromeTabButton* c = s.button(1);
    s.pointer(FL_PUSH, c->x() + 3, c->y() + 3);
    s.pointer(FL_RELEASE, c->x() + 3, c->y() + 3);
    CHECK(s.currentCaption() == "C");
}

TEST_CASE("Chrome tab line: the fixed buttons take the press over a tab under them", "[chrometabs]") {
    StripScene s(360, 200);
    for (int i = 0; i < 8; ++i) s.add(("Вкладка " + std::to_string(i)).c_str());
    s.tabs->selectIndex(0);
    s.layout();
    gui::ChromeNaviButton& list = s.line().tabListButton();
    const int x = list.x() + 13, y = list.y() + 13;
    bool tabUnder = false;
    for (int i = 0; i < 8; ++i)
        if (s.button(i)->x() <= x && x < s.button(i)->x() + s.button(i)->w()) tabUnder = true;
    REQUIRE(tabUnder);
    s.pointer(FL_PUSH, x, y);
    CHECK(Fl::pushed() == &list);
    s.pointer(FL_RELEASE, x, y);
    CHECK(s.currentCaption() == "Вкладка 0");
}

TEST_CASE("Chrome tab line: a right press on one tab and a release on another opens no menu", "[chrometabs]") {
    StripScene s;
    s.add("A");
    s.add("B");
    s.tabs->selectIndex(0);
    s.layout();
    ChromeTabButton* a = s.button(0);
    ChromeTabButton* b = s.button(1);
    s.pointer(FL_PUSH, b->x() + 4, b->y() + 4, 3);
    s.pointer(FL_RELEASE, a->x() + 4, a->y() + 4, 3);
    CHECK(s.currentCaption() == "A");
    CHECK(s.line().contextMenu().window.get() == nullptr);
}
