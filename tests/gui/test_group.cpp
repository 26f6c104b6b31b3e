// The group: its child list, moving, drawing order with clip and overlays,
// keyboard navigation, event distribution and outside labels.
#include <catch2/catch.hpp>

#include "gui/fltk/Fl_Box.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A widget that draws one recognisable rectangle and, when asked, an
// overlay; the order of the painter calls is the drawing order.
class Marker : public Fl_Widget {
public:
    Marker(int x, int y, int w, int h, int id) : Fl_Widget(x, y, w, h), _id(id) {}
    void draw() override {
        drawnWith = damage();
        fl_rectf(x(), y(), 1, _id);
    }
    void draw_overlay() override { fl_rectf(x(), y(), 2, _id); }
    int handle(int event) override { return event == FL_FOCUS ? 1 : 0; }
    uchar drawnWith = 0;

private:
    int _id;
};

// The ids of the fills recorded, overlays marked with a minus sign.
std::vector<int> order(const RecordingPainter& p) {
    std::vector<int> ids;
    for (const PainterCall& c : p.of("fillRect")) ids.push_back(c.ints[2] == 2 ? -c.ints[3] : c.ints[3]);
    return ids;
}

}  // namespace

TEST_CASE("The child list: inline for one child, arrays that double", "[fltk][group]") {
    ToolkitState state;
    Fl_Group g(0, 0, 100, 100);
    g.end();
    std::vector<PlainWidget*> kids;
    auto add = [&](int at) {
        auto* w = new PlainWidget(0, 0, 1, 1);
        g.insert(*w, at);
        kids.insert(kids.begin() + at, w);
    };
    add(0);
    // One child is stored in the group itself.
    const auto* self = reinterpret_cast<const char*>(&g);
    const auto* arr = reinterpret_cast<const char*>(g.array());
    CHECK((arr >= self && arr < self + sizeof(g)));
    // Through 2, 4, 8, 16 and beyond, at the front, the back and between
    // (the sanitizer sees any write past an array).
    for (int i = 1; i < 40; ++i) add(i % 3 == 0 ? 0 : (i % 3 == 1 ? g.children() : g.children() / 2));
    REQUIRE(g.children() == 40);
    for (int i = 0; i < 40; ++i) CHECK(g.child(i) == kids[size_t(i)]);
    // Removal down to one child goes back inline.
    while (g.children() > 1) {
        Fl_Widget* w = g.child(g.children() / 2);
        g.remove(*w);
        CHECK(w->parent() == nullptr);
        delete w;
    }
    arr = reinterpret_cast<const char*>(g.array());
    CHECK((arr >= self && arr < self + sizeof(g)));
    REQUIRE_THROWS_WITH(g.child(1), Catch::Contains("n < children_"));
    REQUIRE_THROWS_WITH(g.child(-1), Catch::Contains("n >= 0"));
    g.remove(5);
    g.remove(-1);
    CHECK(g.children() == 1);
    PlainWidget stranger(0, 0, 1, 1);
    g.remove(stranger);
    CHECK(g.children() == 1);
    CHECK(g.find(&stranger) == 1);
}

TEST_CASE("Inserting a child at its own place changes nothing", "[fltk][group]") {
    ToolkitState state;
    Fl_Group g(0, 0, 100, 100);
    auto* a = new PlainWidget(0, 0, 1, 1);
    auto* b = new PlainWidget(0, 0, 1, 1);
    auto* c = new PlainWidget(0, 0, 1, 1);
    g.end();
    g.layout_damage(0);
    g.insert(*a, 0);
    g.insert(*a, 1);
    CHECK(g.child(0) == a);
    CHECK(g.layout_damage() == 0);
    // Before c: one place on.
    g.insert(*a, 2);
    CHECK(g.child(0) == b);
    CHECK(g.child(1) == a);
    CHECK(g.child(2) == c);
    CHECK((g.layout_damage() & FL_LAYOUT_ALL));
    // From another group: taken out there first.
    Fl_Group other(0, 0, 10, 10);
    other.end();
    other.add(*b);
    CHECK(g.children() == 2);
    CHECK(b->parent() == &other);
    other.remove(*b);
    delete b;
}

TEST_CASE("Moving a group moves every child unscaled", "[fltk][group]") {
    ToolkitState state;
    Fl_Group g(10, 10, 100, 100);
    auto* a = new PlainWidget(20, 30, 40, 50);
    Fl_Group* inner = new Fl_Group(60, 60, 30, 30);
    auto* b = new PlainWidget(65, 70, 5, 5);
    inner->end();
    g.end();
    g.resize(15, 7, 100, 100);
    CHECK((a->x() == 25 && a->y() == 27 && a->w() == 40 && a->h() == 50));
    CHECK((inner->x() == 65 && inner->y() == 57 && inner->w() == 30));
    CHECK((b->x() == 70 && b->y() == 67 && b->w() == 5));
    // A size change alone moves nothing.
    g.resize(15, 7, 300, 50);
    CHECK((a->x() == 25 && a->y() == 27 && a->w() == 40 && a->h() == 50));
    // Windows keep their children where they are.
    g.type(FL_WINDOW);
    g.resize(0, 0, 300, 50);
    CHECK(a->x() == 25);
}

TEST_CASE("Layout reaches only visible children with layout damage", "[fltk][group]") {
    ToolkitState state;
    struct Counting : PlainWidget {
        using PlainWidget::PlainWidget;
        int layouts = 0;
        void layout() override {
            ++layouts;
            Fl_Widget::layout();
        }
    };
    Fl_Group g(0, 0, 100, 100);
    auto* a = new Counting(0, 0, 1, 1);
    auto* b = new Counting(0, 0, 1, 1);
    auto* c = new Counting(0, 0, 1, 1);
    g.end();
    a->layout_damage(0);
    c->clear_visible();
    g.layout();
    CHECK(a->layouts == 0);
    CHECK(b->layouts == 1);
    CHECK(c->layouts == 0);
    CHECK(g.layout_damage() == 0);
    CHECK(b->layout_damage() == 0);
}

TEST_CASE("draw_children: clip to the insets, every visible child whole, overlays last", "[fltk][group]") {
    ToolkitState state;
    Recording rec;
    Fl_Group g(10, 10, 200, 100);
    g.box(FL_DOWN_BOX);
    auto* a = new Marker(20, 20, 10, 10, 1);
    auto* b = new Marker(40, 20, 10, 10, 2);
    auto* c = new Marker(60, 20, 10, 10, 3);
    auto* hidden = new Marker(80, 20, 10, 10, 4);
    auto* outside = new Marker(500, 20, 10, 10, 5);
    g.end();
    a->overlay(true);
    c->overlay(true);
    hidden->overlay(true);
    hidden->clear_visible();
    g.clip_children(true);
    rec.painter.calls.clear();
    g.clear_damage(FL_DAMAGE_CHILD);
    g.draw();
    // Children in order (the one outside the clip is skipped), then the
    // overlays of visible children, first to last, after every sibling.
    CHECK(order(rec.painter) == std::vector<int>{1, 2, 3, -1, -3});
    CHECK(a->drawnWith == FL_DAMAGE_ALL);
    CHECK(a->damage() == 0);
    const auto fills = rec.painter.of("fillRect");
    REQUIRE(!fills.empty());
    CHECK(fills[0].clipped);
    CHECK((fills[0].clip.x == 12 && fills[0].clip.y == 12 && fills[0].clip.w == 196 && fills[0].clip.h == 96));
    CHECK(fl_graphics_driver->clip_depth() == 0);
    (void)b;
    (void)outside;

    SECTION("with damage beyond the child bit the box is drawn first") {
        rec.painter.calls.clear();
        g.clear_damage(FL_DAMAGE_ALL);
        g.draw();
        CHECK(rec.painter.calls.front().slot == "drawLine");
    }
}

TEST_CASE("Tab navigation wraps only in a top-level group", "[fltk][group]") {
    ToolkitState state;
    Fl_Group top(0, 0, 300, 300);
    top.type(FL_WINDOW);
    auto* a = new Marker(0, 0, 10, 10, 1);
    Fl_Group* inner = new Fl_Group(0, 50, 200, 100);
    auto* i1 = new Marker(0, 50, 10, 10, 2);
    auto* i2 = new Marker(20, 50, 10, 10, 3);
    inner->end();
    auto* c = new Marker(0, 200, 10, 10, 4);
    top.end();
    setKey(FL_Tab);

    Fl::focus(c);
    CHECK(top.handle(FL_KEYBOARD) == 1);
    CHECK(Fl::focus() == a);

    Fl::focus(i2);
    CHECK(inner->navigation(FL_Right) == 0);
    CHECK(Fl::focus() == i2);
    // Through the window the parent carries on to the next child.
    CHECK(top.handle(FL_KEYBOARD) == 1);
    CHECK(Fl::focus() == c);

    setKey(FL_Tab, "", FL_SHIFT);
    Fl::focus(a);
    CHECK(top.handle(FL_KEYBOARD) == 1);
    CHECK(Fl::focus() == c);
    setKey(FL_Tab, "", FL_CTRL);
    CHECK(top.handle(FL_KEYBOARD) == 0);
    CHECK(Fl::focus() == c);
    (void)i1;
}

TEST_CASE("Up and down skip children that do not overlap the focused one", "[fltk][group]") {
    ToolkitState state;
    Fl_Group top(0, 0, 300, 300);
    auto* a = new Marker(0, 0, 50, 10, 1);
    auto* side = new Marker(100, 20, 50, 10, 2);
    auto* b = new Marker(40, 40, 50, 10, 3);
    auto* thin = new Marker(0, 60, 0, 10, 4);
    top.end();
    Fl::focus(a);
    setKey(FL_Down);
    CHECK(top.navigation(FL_Down) == 1);
    CHECK(Fl::focus() == b);
    CHECK(top.navigation(FL_Up) == 1);
    CHECK(Fl::focus() == a);
    // A child of no width overlaps nothing, itself included: the search ends.
    Fl::focus(thin);
    CHECK(top.navigation(FL_Down) == 0);
    CHECK(Fl::focus() == thin);
    (void)side;
}

TEST_CASE("A full navigation cycle without a taker ends", "[fltk][group]") {
    ToolkitState state;
    EventLog log;
    Fl_Group top(0, 0, 300, 300);
    Probe* a = new Probe(log, "a", 0, 0, 10, 10);
    Probe* b = new Probe(log, "b", 20, 0, 10, 10);
    top.end();
    a->accepts = {FL_FOCUS};
    Fl::focus(a);
    a->accepts.clear();
    CHECK(top.navigation(FL_Right) == 0);
    CHECK(log.joined() == "b:FOCUS a:FOCUS");
    (void)b;
}

TEST_CASE("Group focus: the saved child first, arrows by direction, no nesting", "[fltk][group]") {
    ToolkitState state;
    EventLog log;
    ProbeGroup top(log, "top", 0, 0, 300, 300);
    Probe* a = new Probe(log, "a", 0, 0, 10, 10);
    Probe* b = new Probe(log, "b", 20, 0, 10, 10);
    top.end();
    a->accepts = {FL_FOCUS};
    b->accepts = {FL_FOCUS};
    Fl::focus(b);
    Fl::focus(nullptr);
    REQUIRE(top.saved_focus() == b);
    log.clear();
    setKey(FL_Button + 1);
    CHECK(top.take_focus() == 1);
    CHECK(Fl::focus() == b);
    Fl::focus(nullptr);
    setKey(FL_Up);
    log.clear();
    CHECK(top.handle(FL_FOCUS) == 1);
    CHECK(log.joined() == "top:FOCUS b:FOCUS");

    SECTION("a nested FL_FOCUS to the same group returns 0") {
        int nested = -1;
        a->accepts.clear();
        b->accepts.clear();
        a->onEvent = [&](int e) {
            if (e == FL_FOCUS) nested = top.handle(FL_FOCUS);
        };
        setKey(FL_Right);
        CHECK(top.handle(FL_FOCUS) == 0);
        a->onEvent = nullptr;
        CHECK(nested == 0);
    }
}

TEST_CASE("Group events: push, release, enter and own events", "[fltk][group]") {
    ToolkitState state;
    EventLog log;
    ProbeGroup top(log, "top", 0, 0, 300, 300);
    top.type(FL_WINDOW);
    Probe* a = new Probe(log, "a", 0, 0, 100, 100);
    Probe* b = new Probe(log, "b", 50, 50, 100, 100);
    top.end();

    SECTION("a press goes to the last child under the pointer that takes it") {
        setPointer(60, 60);
        a->accepts = {FL_PUSH};
        Fl::pushed(&top);
        CHECK(top.handle(FL_PUSH) == 1);
        CHECK(log.joined() == "top:PUSH b:PUSH a:PUSH");
        CHECK(Fl::pushed() == a);
        b->deactivate();
        log.clear();
        top.handle(FL_PUSH);
        CHECK(log.joined() == "top:PUSH a:PUSH");
    }
    SECTION("enter makes the child under the pointer the widget below the mouse") {
        setPointer(10, 10);
        a->accepts = {FL_ENTER};
        CHECK(top.handle(FL_ENTER) == 1);
        CHECK(Fl::belowmouse() == a);
        log.clear();
        CHECK(top.handle(FL_MOVE) == 0);
        CHECK(log.joined() == "top:MOVE a:MOVE");
        setPointer(250, 250);
        log.clear();
        top.handle(FL_MOVE);
        CHECK(Fl::belowmouse() == &top);
        CHECK(log.joined() == "top:MOVE a:LEAVE");
    }
    SECTION("own events start at the first child even when another has the focus") {
        b->accepts = {FL_FOCUS};
        Fl::focus(b);
        log.clear();
        top.handle(FL_TAB_BAR_TIMER);
        CHECK(log.joined() == "top:TIMER a:TIMER b:TIMER");
        log.clear();
        top.handle(FL_PASTE);
        CHECK(log.joined() == "top:PASTE b:PASTE a:PASTE");
    }
    SECTION("shortcuts: inside first, then outside; Enter navigates down") {
        setPointer(10, 10);
        top.handle(FL_SHORTCUT);
        CHECK(log.joined() == "top:SHORTCUT a:SHORTCUT b:SHORTCUT");
        log.clear();
        setPointer(60, 60);
        top.handle(FL_MOUSEWHEEL);
        CHECK(log.joined() == "top:WHEEL b:WHEEL a:WHEEL");
    }
    SECTION("hide tells the focus child to unfocus first") {
        b->accepts = {FL_FOCUS};
        Fl::focus(b);
        log.clear();
        top.handle(FL_HIDE);
        CHECK(log.joined() == "top:HIDE a:HIDE b:UNFOCUS b:UNFOCUS top:UNFOCUS b:HIDE");
        CHECK(Fl::focus() == nullptr);
    }
}

TEST_CASE("Outside labels are drawn in the room between child and group edge", "[fltk][group]") {
    ToolkitState state;
    Recording rec;
    Fl_Group g(10, 20, 300, 200);
    struct Case {
        Fl_Align align;
        int x, y, w, h;
        Fl_Align drawnAlign;
    } cases[] = {
        {FL_ALIGN_LEFT, 10, 100, 87, 20, FL_ALIGN_RIGHT},
        {FL_ALIGN_RIGHT, 203, 100, 107, 20, FL_ALIGN_LEFT},
        {FL_ALIGN_TOP, 100, 20, 100, 80, FL_ALIGN_BOTTOM},
        {FL_ALIGN_BOTTOM, 100, 120, 100, 100, FL_ALIGN_TOP},
        {FL_ALIGN_LEFT_TOP, 10, 100, 87, 20, FL_ALIGN_TOP_RIGHT},
        {FL_ALIGN_LEFT_BOTTOM, 10, 100, 87, 20, FL_ALIGN_BOTTOM_RIGHT},
        {FL_ALIGN_RIGHT_TOP, 203, 100, 107, 20, FL_ALIGN_TOP_LEFT},
        {FL_ALIGN_RIGHT_BOTTOM, 203, 100, 107, 20, FL_ALIGN_BOTTOM_LEFT},
        {FL_ALIGN_TOP_LEFT, 100, 20, 100, 80, FL_ALIGN_BOTTOM_LEFT},
    };
    auto* child = new PlainWidget(100, 100, 100, 20, "label");
    g.end();
    for (const Case& c : cases) {
        INFO("align " << c.align);
        child->align(c.align);
        rec.painter.calls.clear();
        g.draw_outside_label(*child);
        const auto texts = rec.painter.of("drawText");
        REQUIRE(texts.size() == 1);
        const int tx = texts[0].ints[0], ty = texts[0].ints[1];
        // The text lands inside the computed box, on the side the swapped
        // alignment names.
        CHECK(tx >= c.x);
        CHECK(tx < c.x + c.w);
        CHECK(ty > c.y);
        CHECK(ty <= c.y + c.h);
        if (c.drawnAlign & FL_ALIGN_LEFT) CHECK(tx == c.x);
        if (c.drawnAlign & FL_ALIGN_BOTTOM) CHECK(ty >= c.y + c.h - 4);
    }
    for (Fl_Align a : {FL_ALIGN_CENTER, FL_ALIGN_LEFT | FL_ALIGN_INSIDE}) {
        child->align(a);
        rec.painter.calls.clear();
        g.draw_outside_label(*child);
        CHECK(rec.painter.calls.empty());
    }
    child->align(FL_ALIGN_LEFT);
    child->clear_visible();
    rec.painter.calls.clear();
    g.draw_outside_label(*child);
    CHECK(rec.painter.calls.empty());
}
