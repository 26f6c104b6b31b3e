// The toolkit's buttons: press, drag-out, toggle and radio behaviour, the
// keyboard trigger, focus redraws, the light, check and radio indicators.
#include <catch2/catch.hpp>

#include <memory>
#include <vector>

#include "box_test_util.h"
#include "gui/fltk/Fl_Button.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Light_Button.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

struct CallbackLog {
    int count = 0;
    static void record(Fl_Widget*, void* data) { ++static_cast<CallbackLog*>(data)->count; }
};

// Sets the "VisibleFocus" option for a scope.
class VisibleFocusOption {
public:
    explicit VisibleFocusOption(bool on) : _saved(Fl::option(OPTION_VISIBLE_FOCUS)) {
        Fl::option(OPTION_VISIBLE_FOCUS, on);
    }
    ~VisibleFocusOption() { Fl::option(OPTION_VISIBLE_FOCUS, _saved); }

private:
    bool _saved;
};

// Runs a pending keyboard release so that no timeout outlives the test.
struct FrameClock {
    uint32_t saved = Fl::frame_time;
    ~FrameClock() {
        Fl::frame_time += 1;
        Fl::run_timeouts();
        Fl::frame_time += 1000;
        Fl::run_timeouts();
        Fl::frame_time = saved;
    }
    // One pass at a frame time, in milliseconds.
    static void pass(uint32_t t) {
        Fl::frame_time = t;
        Fl::run_timeouts();
    }
};

}  // namespace

TEST_CASE("A pressed button dragged out is cancelled", "[fltk][button]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 200, 100);
    auto* b = new Fl_Button(10, 10, 80, 30, "OK");
    g.end();
    CallbackLog log;
    b->callback(CallbackLog::record, &log);
    SECTION("release callback only (when 4): none, and the button is up") {
        mouseEvent(*b, FL_PUSH, 20, 20);
        CHECK(b->value() == 1);
        mouseEvent(*b, FL_DRAG, 150, 80);
        CHECK(b->value() == 0);
        mouseEvent(*b, FL_RELEASE, 150, 80);
        CHECK(log.count == 0);
        CHECK(b->value() == 0);
    }
    SECTION("with bit 2 the callback runs") {
        b->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
        mouseEvent(*b, FL_PUSH, 20, 20);
        mouseEvent(*b, FL_DRAG, 150, 80);
        mouseEvent(*b, FL_RELEASE, 150, 80);
        CHECK(log.count == 1);
    }
    SECTION("a click runs the release callback once and leaves it up") {
        mouseEvent(*b, FL_PUSH, 20, 20);
        mouseEvent(*b, FL_RELEASE, 20, 20);
        CHECK(log.count == 1);
        CHECK(b->value() == 0);
    }
}

TEST_CASE("Toggle and radio buttons", "[fltk][button]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 300, 100);
    auto* r1 = new Fl_Button(0, 0, 50, 20, "a");
    auto* r2 = new Fl_Button(60, 0, 50, 20, "b");
    auto* t = new Fl_Button(120, 0, 50, 20, "t");
    g.end();
    r1->type(FL_RADIO_BUTTON);
    r2->type(FL_RADIO_BUTTON);
    t->type(FL_TOGGLE_BUTTON);
    CallbackLog log;
    r1->callback(CallbackLog::record, &log);
    r1->value(1);
    SECTION("clicking a radio button that is on changes nothing") {
        mouseEvent(*r1, FL_PUSH, 5, 5);
        mouseEvent(*r1, FL_RELEASE, 5, 5);
        CHECK(r1->value() == 1);
        CHECK(r2->value() == 0);
        CHECK(log.count == 0);
    }
    SECTION("clicking another turns the first off") {
        mouseEvent(*r2, FL_PUSH, 65, 5);
        mouseEvent(*r2, FL_RELEASE, 65, 5);
        CHECK(r2->value() == 1);
        CHECK(r1->value() == 0);
        CHECK(t->value() == 0);
    }
    SECTION("a toggle keeps its value") {
        mouseEvent(*t, FL_PUSH, 125, 5);
        mouseEvent(*t, FL_RELEASE, 125, 5);
        CHECK(t->value() == 1);
        mouseEvent(*t, FL_PUSH, 125, 5);
        mouseEvent(*t, FL_RELEASE, 125, 5);
        CHECK(t->value() == 0);
    }
    SECTION("value() reports a change once") {
        CHECK(t->value(1) == 1);
        CHECK(t->value(5) == 0);
        CHECK(t->value() == 1);
    }
}

TEST_CASE("Space shows a push for 0.15 s; a second Space releases the first", "[fltk][button]") {
    ToolkitState state;
    InputEventFields fields;
    FrameClock clock;
    FrameClock::pass(100000);
    Fl_Group g(0, 0, 300, 100);
    auto* a = new Fl_Button(0, 0, 50, 20, "a");
    auto* b = new Fl_Button(60, 0, 50, 20, "b");
    g.end();
    CallbackLog log;
    a->callback(CallbackLog::record, &log);
    Fl::focus(a);
    CHECK(pressKey(*a, ' ') == 1);
    CHECK(a->value() == 1);
    CHECK(log.count == 1);
    SECTION("released by the timeout") {
        FrameClock::pass(100001);
        FrameClock::pass(100140);
        CHECK(a->value() == 1);
        FrameClock::pass(100160);
        CHECK(a->value() == 0);
    }
    SECTION("another key press releases the first at once") {
        Fl::focus(b);
        pressKey(*b, ' ');
        CHECK(a->value() == 0);
        CHECK(b->value() == 1);
    }
    SECTION("a modifier or no focus: not used") {
        CHECK(pressKey(*a, ' ', FL_CTRL) == 0);
        CHECK(pressKey(*b, ' ') == 0);
        CHECK(b->value() == 0);
    }
    SECTION("deleting the pressed button leaves the timeout nothing to do") {
        delete a;
        FrameClock::pass(100001);
        FrameClock::pass(101000);
        CHECK(g.children() == 1);
    }
}

TEST_CASE("A callback that deletes its button ends the handling", "[fltk][button]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 300, 100);
    auto* b = new Fl_Button(0, 0, 50, 20, "x");
    g.end();
    b->when(FL_WHEN_CHANGED | FL_WHEN_RELEASE);
    static int calls = 0;
    calls = 0;
    b->callback([](Fl_Widget* w, void*) {
        ++calls;
        if (w->as_group() == nullptr && static_cast<Fl_Button*>(w)->value() == 0) delete w;
    });
    mouseEvent(*b, FL_PUSH, 5, 5);
    CHECK(calls == 1);
    // The release puts the value back and calls back: the button deletes
    // itself there, and the release callback must not follow.
    Fl_Widget* raw = b;
    raw->handle(FL_RELEASE);
    CHECK(calls == 2);
    CHECK(g.children() == 0);
}

TEST_CASE("Focus redraws: the box, or the window around a box-less button", "[fltk][button]") {
    ToolkitState state;
    VisibleFocusOption focus(true);
    Fl_Window win(0, 0, 200, 100);
    auto* check = new Fl_Check_Button(20, 30, 60, 20, "c");
    win.end();
    win.show();
    Fl_X* record = Fl_X::i(&win);
    REQUIRE(record);
    win.clear_damage();
    record->free_region();
    CHECK(check->handle(FL_FOCUS) == 1);
    REQUIRE(record->region);
    CHECK(record->region->x == 19);
    CHECK(record->region->y == 29);
    CHECK(record->region->w == 62);
    CHECK(record->region->h == 22);
    SECTION("without the option, focus is not used") {
        Fl::option(OPTION_VISIBLE_FOCUS, false);
        CHECK(check->handle(FL_FOCUS) == 0);
    }
    win.hide();
}

TEST_CASE("Light button geometry: the check box and its mark", "[fltk][button]") {
    ToolkitState state;
    SchemeTableGuard guard;
    Fl::scheme(nullptr);
    Fl_Group g(0, 0, 200, 100);
    auto* b = new Fl_Light_Button(10, 20, 100, 30, "light");
    g.end();
    b->labelsize(12);
    b->box(FL_UP_BOX);  // border 2
    b->down_box(FL_DOWN_BOX);
    b->value(1);
    Recording rec;
    b->draw();
    const auto fills = rec.painter.of("fillRect");
    // The button box's fill (inset 2), then the check box's: 12 x 12 at
    // (x + 4, y + (30 - 12) / 2), filled inside its 2-pixel frame.
    REQUIRE(fills.size() >= 2);
    CHECK(fills[1].ints == std::vector<int>{16, 31, 8, 8});
    // tw = 6, d1 = 2, d2 = 4: ty = 29 + 8 - 2 - 2 = 33.
    const auto lines = rec.painter.of("drawLine");
    REQUIRE(lines.size() >= 6);
    const size_t first = lines.size() - 6;
    CHECK(lines[first].ints == std::vector<int>{17, 33, 19, 35});
    CHECK(lines[first + 1].ints == std::vector<int>{19, 35, 22, 32});
    CHECK(lines[first + 4].ints == std::vector<int>{17, 35, 19, 37});
    CHECK(rgbOf(lines[first]) == rgbOf(FL_YELLOW));
}

TEST_CASE("Radio dots: squares for small sizes, halo under gtk+", "[fltk][button]") {
    ToolkitState state;
    SchemeTableGuard guard;
    Fl_Group g(0, 0, 200, 100);
    // Label size 14, round box insets 6: tW = (14 - 6) / 2 + 1 = 5, odd
    // rest: 6.
    auto* b = new Fl_Round_Button(0, 0, 100, 20, "r");
    g.end();
    b->labelsize(14);
    b->value(1);
    SECTION("default: three rectangles") {
        Fl::scheme(nullptr);
        Recording rec;
        b->draw();
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() >= 3);
        const size_t n = fills.size();
        // dx = 2, dy = 3, tdx = tdy = 2 + 4 and 3 + 4.
        CHECK(fills[n - 3].ints == std::vector<int>{8, 7, 2, 6});
        CHECK(fills[n - 2].ints == std::vector<int>{7, 8, 4, 4});
        CHECK(fills[n - 1].ints == std::vector<int>{6, 9, 6, 2});
    }
    SECTION("gtk+: one smaller, a halo pie and a highlight arc") {
        Fl::scheme("gtk+");
        Recording rec;
        b->draw();
        const auto& calls = rec.painter.calls;
        size_t n = calls.size();
        while (n > 0 && calls[n - 1].slot != "drawArc") --n;
        REQUIRE(n >= 5);
        CHECK(calls[n - 1].slot == "drawArc");
        CHECK(calls[n - 1].ints == std::vector<int>{6, 7, 6, 6});
        // tW 5: two rectangles after the halo of size 8.
        CHECK(calls[n - 2].slot == "fillRect");
        CHECK(calls[n - 2].ints == std::vector<int>{6, 8, 5, 3});
        CHECK(calls[n - 4].slot == "drawPie");
        CHECK(calls[n - 4].ints == std::vector<int>{5, 6, 8, 8});
    }
}

TEST_CASE("Fl_Round_Button installs the round boxes only into empty rows", "[fltk][button]") {
    SchemeTableGuard guard;
    Fl::set_boxtype(FL_ROUND_UP_BOX, nullptr, 0, 0, 0, 0);
    Fl::set_boxtype(FL_ROUND_DOWN_BOX, fl_flat_box, 1, 1, 2, 2);
    {
        Fl_Round_Button b(0, 0, 100, 20);
        CHECK(b.down_box() == FL_ROUND_DOWN_BOX);
        CHECK(b.box() == FL_NO_BOX);
    }
    CHECK(Fl::get_boxtype(FL_ROUND_UP_BOX) == fl_round_up_box);
    CHECK(Fl::box_dx(FL_ROUND_UP_BOX) == 3);
    CHECK(Fl::get_boxtype(FL_ROUND_DOWN_BOX) == fl_flat_box);
}

TEST_CASE("Constructor defaults of the toolkit's buttons", "[fltk][button]") {
    Fl_Button b(0, 0, 10, 10);
    CHECK(b.box() == FL_UP_BOX);
    CHECK((b.flags() & Fl_Widget::SHORTCUT_LABEL));
    Fl_Light_Button l(0, 0, 10, 10);
    CHECK(l.type() == FL_TOGGLE_BUTTON);
    CHECK(l.selection_color() == FL_YELLOW);
    CHECK(l.align() == (FL_ALIGN_LEFT | FL_ALIGN_INSIDE));
    Fl_Check_Button c(0, 0, 120, 20);
    CHECK(c.box() == FL_NO_BOX);
    CHECK(c.down_box() == FL_DOWN_BOX);
    CHECK(c.selection_color() == FL_FOREGROUND_COLOR);
    Fl_Radio_Round_Button r(0, 0, 120, 20);
    CHECK(r.type() == FL_RADIO_BUTTON);
    CHECK(Fl_Button::down_form(FL_UP_BOX) == FL_DOWN_BOX);
    CHECK(Fl_Button::down_form(FL_FLAT_BOX) == FL_FLAT_BOX);
}
