// The scroll group: bars shown as the docked content needs them, the box
// type that follows, offsets that survive the bar's own rules, wheel steps,
// follow-focus, and children that keep their designed place without
// drifting as passes repeat.
#include <catch2/catch.hpp>

#include "gui/fltk/Fl.h"
#include "gui/gui_scroll_group.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using namespace layouttest;

namespace {

// Wheel amounts and pointer of a synthetic event, restored afterwards.
class WheelEventScope {
public:
    WheelEventScope(int x, int y, int dx, int dy) : _x(Fl::e_x), _y(Fl::e_y), _dx(Fl::e_dx), _dy(Fl::e_dy) {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_dx = dx;
        Fl::e_dy = dy;
    }
    ~WheelEventScope() {
        Fl::e_x = _x;
        Fl::e_y = _y;
        Fl::e_dx = _dx;
        Fl::e_dy = _dy;
    }

private:
    int _x, _y, _dx, _dy;
};

// A docked child group of the given size.
gui::Group* dockedPanel(gui::Group& parent, uint32_t kind, int w, int h) {
    auto* g = new gui::Group;
    g->resize(0, 0, w, h);
    g->setWidgetAlign(kind);
    parent.add(g);
    return g;
}

// A scroll group of 200 x 100 at (10, 20) under a parentless root.
struct ScrollGroupScene {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    gui::ScrollableGroup* group = nullptr;

    ScrollGroupScene() {
        root = std::make_unique<Fl_Group>(0, 0, 400, 300);
        root->end();
        group = new gui::ScrollableGroup;
        root->add(*group);
        group->resize(10, 20, 200, 100);
        pass();
    }
    void pass() {
        for (int i = 0; i < 4 && root->layout_damage(); ++i) root->layout();
        if (group->layout_damage()) group->layout();
    }
};

}  // namespace

TEST_CASE("Scroll group bars and box types follow the docked content", "[scroll-group]") {
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    CHECK(g.box() == 0);
    CHECK(g.barThickness() == 18);
    CHECK(g.includeFrame());
    CHECK((g.flags() & Fl_Widget::CLIP_CHILDREN));

    struct Case {
        const char* what;
        // A left panel's width and a top panel's height; the left panel's
        // one-pixel height joins the content height as well.
        int leftW, topH;
        bool horz, vert;
        int box;
    };
    const Case cases[] = {
        {"fits", 150, 80, false, false, 0},
        {"exactly fits", 200, 99, false, false, 0},
        {"one pixel too tall", 150, 100, false, true, 72},
        {"too tall at full width: the vertical bar covers content", 200, 100, true, true, 74},
        {"too tall only", 150, 130, false, true, 72},
        {"too wide only", 260, 80, true, false, 73},
        // Under the horizontal bar 91 pixels of content lack 9.
        {"too wide, then too tall for content plus bar", 260, 90, true, true, 74},
        {"too wide, content and bar fit", 260, 81, true, false, 73},
        {"both", 300, 300, true, true, 74},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ScrollGroupScene t;
        dockedPanel(*t.group, gui::WIDGET_ALIGN_LEFT, c.leftW, 1);
        dockedPanel(*t.group, gui::WIDGET_ALIGN_TOP, 1, c.topH);
        t.pass();
        CHECK(t.group->contentWidth() == c.leftW);
        CHECK(t.group->contentHeight() == c.topH + 1);
        CHECK(t.group->horzBarShown() == c.horz);
        CHECK(t.group->vertBarShown() == c.vert);
        CHECK(int(t.group->box()) == c.box);
        // The second pass leaves the bars' ranges consistent with them.
        if (c.horz) CHECK(t.group->isHorzScrollable());
        if (c.vert) CHECK(t.group->isVertScrollable());
        CHECK(t.group->layout_damage() == 0);
    }
}

TEST_CASE("Scrolling shifts the child groups; an offset keeps the bar until it is 0", "[scroll-group]") {
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    gui::Group* wide = dockedPanel(g, gui::WIDGET_ALIGN_LEFT, 320, 10);
    s.pass();
    REQUIRE(g.horzBarShown());
    CHECK(g.horzTotal() == 320);
    CHECK(g.horzPage() == 200);
    const int designedX = wide->x();

    g.scrollHorzTo(500);  // clamped to total - page
    s.pass();
    CHECK(g.horzOffset() == 120);
    CHECK(g.horzPos() == 120);
    CHECK(wide->x() == designedX - 120);
    s.pass();
    CHECK(wide->x() == designedX - 120);

    // The content shrinks under the scrolled view: the bar stays, its total
    // is the width plus the offset.
    wide->size(150, 10);
    s.pass();
    CHECK(g.horzBarShown());
    CHECK(g.horzTotal() == 200 + 120);
    // With the vertical bar as well, the thickness joins the total.
    dockedPanel(g, gui::WIDGET_ALIGN_TOP, 10, 150);
    s.pass();
    CHECK(g.vertBarShown());
    CHECK(g.horzTotal() == 200 + 120 + 18);

    g.scrollHorzTo(0);
    s.pass();
    CHECK(g.horzOffset() == 0);
    s.pass();
    CHECK_FALSE(g.horzBarShown());
    CHECK(int(g.box()) == 72);
}

TEST_CASE("Scroll group wheel: steps of 10, taken at the top too", "[scroll-group]") {
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    dockedPanel(g, gui::WIDGET_ALIGN_TOP, 10, 400);
    s.pass();
    REQUIRE(g.vertBarShown());
    {
        WheelEventScope e(50, 50, 0, 3);
        CHECK(g.handle(FL_MOUSEWHEEL) == 1);
    }
    s.pass();
    CHECK(g.vertOffset() == 30);
    {
        WheelEventScope e(50, 50, 0, -5);
        CHECK(g.handle(FL_MOUSEWHEEL) == 1);
    }
    s.pass();
    CHECK(g.vertOffset() == 0);
    {
        // Past the top: nothing to scroll, still taken, nothing marked.
        WheelEventScope e(50, 50, 0, -1);
        CHECK(g.handle(FL_MOUSEWHEEL) == 1);
        CHECK(g.layout_damage() == 0);
    }
    {
        // Outside the group the wheel is not the group's.
        WheelEventScope e(300, 250, 0, 3);
        CHECK(g.handle(FL_MOUSEWHEEL) == 0);
    }
}

TEST_CASE("Follow-focus scrolls only when the widget does not show", "[scroll-group]") {
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    gui::Group* column = dockedPanel(g, gui::WIDGET_ALIGN_TOP, 10, 400);
    auto* inside = new gui::Widget<Fl_Box>(static_cast<Fl_Group*>(nullptr), 0);
    column->add(inside);
    s.pass();
    inside->resize(20, 40, 50, 20);
    s.pass();

    gui::ScrollableGroup::scrollIntoView(inside);
    CHECK(g.vertOffset() == 0);
    CHECK(g.horzOffset() == 0);
    CHECK(g.layout_damage() == 0);

    // 30 pixels below the bottom edge (120): the offset grows by them.
    inside->resize(20, 130, 50, 20);
    gui::ScrollableGroup::scrollIntoView(inside);
    CHECK(g.vertOffset() == 30);
    CHECK((g.layout_damage() & (FL_LAYOUT_W | FL_LAYOUT_H)) == (FL_LAYOUT_W | FL_LAYOUT_H));
    s.pass();
    // 10 pixels above the top edge (20): the offset shrinks by them.
    inside->resize(20, 10, 50, 20);
    gui::ScrollableGroup::scrollIntoView(inside);
    CHECK(g.vertOffset() == 20);

    // A widget in no scroll group asks nothing of anyone.
    gui::Widget<Fl_Box> loose(static_cast<Fl_Group*>(nullptr), 0);
    gui::ScrollableGroup::scrollIntoView(&loose);
    gui::ScrollableGroup::scrollIntoView(nullptr);
}

TEST_CASE("Scroll group content size stays within the group's limits", "[scroll-group]") {
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    dockedPanel(g, gui::WIDGET_ALIGN_LEFT, 100, 10);
    dockedPanel(g, gui::WIDGET_ALIGN_RIGHT, 120, 10);
    dockedPanel(g, gui::WIDGET_ALIGN_CLIENT, 30, 40);
    dockedPanel(g, gui::WIDGET_ALIGN_BOTTOM, 10, 15);
    g.computeContentSize();
    CHECK(g.contentWidth() == 250);
    // Each child's height is a floor before the next one adds to it: the
    // side panels' 10 under the client's 40 and the bottom's 15.
    CHECK(g.contentHeight() == 65);
    g.size_limits(0, 240, 70, 0);
    g.computeContentSize();
    CHECK(g.contentWidth() == 240);
    CHECK(g.contentHeight() == 70);
    g.size_limits(260, 0, 0, 50);
    g.computeContentSize();
    CHECK(g.contentWidth() == 260);
    CHECK(g.contentHeight() == 50);
}

TEST_CASE("Children kept at their designed place scroll without drifting", "[scroll-group]") {
    // Repeated passes would shift such a child again and again if it were
    // shifted from where the last pass left it.
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    dockedPanel(g, gui::WIDGET_ALIGN_TOP, 10, 300);
    auto* kept = new gui::Group;
    g.add(kept);
    kept->resize(40, 60, 30, 30);
    s.pass();
    g.doVertScrollEx(25, gui::Scrollable::Push::NONE);
    for (int i = 0; i < 3; ++i) {
        s.pass();
        g.relayout(FL_LAYOUT_W | FL_LAYOUT_H);
        s.pass();
        CHECK(kept->y() == 60 - 25);
        CHECK(kept->x() == 40);
    }
    g.doVertScrollEx(0, gui::Scrollable::Push::NONE);
    s.pass();
    CHECK(kept->y() == 60);
}

TEST_CASE("A thumb drag on the scroll group's bar scrolls its children", "[scroll-group]") {
    ScrollGroupScene s;
    gui::ScrollableGroup& g = *s.group;
    gui::Group* column = dockedPanel(g, gui::WIDGET_ALIGN_TOP, 10, 400);
    s.pass();
    REQUIRE(g.vertBarShown());
    const int top = column->y();
    // The bar lies over the group's right edge; its thumb starts at the
    // top while the offset is 0 (arrow buttons, when shown, come first).
    const int barX = g.x() + g.w() - 4;
    int grabY = g.y() + 2;
    if (g.showButtons()) grabY += g.scrollBarSize();
    const int savedState = Fl::e_state, savedKey = Fl::e_keysym;
    Fl::e_state = FL_BUTTON1;
    Fl::e_keysym = FL_Button + 1;
    {
        WheelEventScope at(barX, grabY, 0, 0);
        CHECK(g.handle(FL_PUSH) == 1);
        REQUIRE(g.pushed() == gui::Scrollable::Push::VERT_THUMB);
        Fl::e_y = grabY + 20;
        // While the thumb is held every event is the bars'.
        g.handle(FL_DRAG);
        g.handle(FL_RELEASE);
    }
    Fl::e_state = savedState;
    Fl::e_keysym = savedKey;
    s.pass();
    CHECK(g.vertOffset() > 0);
    CHECK(column->y() == top - g.vertOffset());
    CHECK(g.pushed() == gui::Scrollable::Push::NONE);
}
