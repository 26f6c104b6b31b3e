// Valuators and sliders: step, rounding, clamping and increments; knob
// geometry, presses, drags and keys; the program's slider's track, knob
// colours and wheel; exact scheme names.
#include <catch2/catch.hpp>

#include <vector>

#include "box_test_util.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Orvo_Slider.h"
#include "gui/fltk/Fl_Slider.h"
#include "gui/fltk/fl_draw.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A slider placed by the test, with its value range.
class TestSlider : public Fl_Slider {
public:
    TestSlider(uchar kind, int x, int y, int w, int h) : Fl_Slider(w, h) {
        type(kind);
        position(x, y);
    }
    using Fl_Slider::round;
};

struct ValueLog {
    std::vector<double> values;
    static void record(Fl_Widget* w, void* data) {
        static_cast<ValueLog*>(data)->values.push_back(static_cast<Fl_Valuator*>(w)->value());
    }
};

}  // namespace

TEST_CASE("Valuator step, round, clamp and increment", "[fltk][slider]") {
    TestSlider s(FL_HOR_SLIDER, 0, 0, 100, 20);
    s.step(0.01);
    CHECK(s.step() == Approx(0.01));
    s.step(-0.25);
    CHECK(s.step() == 0.25);
    s.step(0.01);
    // 1/100 exactly: 0.125 → 12.5 hundredths, ties to even.
    CHECK(s.round(0.125) == Approx(0.12));
    CHECK(s.round(0.135) == Approx(0.14));
    s.step(1);
    CHECK(s.round(2.5) == 2);
    CHECK(s.round(3.5) == 4);
    s.step(0);
    CHECK(s.round(0.123) == 0.123);

    s.bounds(10, 0);
    CHECK(s.clamp(12) == 10);
    CHECK(s.clamp(-1) == 0);
    CHECK(s.clamp(4) == 4);
    s.bounds(0, 10);
    CHECK(s.clamp(12) == 10);
    CHECK(s.clamp(-1) == 0);

    // No step: one hundredth of the range.
    CHECK(s.increment(5, 1) == Approx(5.1));
    s.step(1);
    CHECK(s.increment(5, 1) == 6);
    s.bounds(10, 0);
    CHECK(s.increment(5, 1) == 4);
    CHECK(s.value(3) == 1);
    CHECK(s.value(3) == 0);
}

TEST_CASE("Slider presses: on the knob, beside it, and a knob as long as the track", "[fltk][slider]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 300, 100);
    auto* s = new TestSlider(FL_HOR_SLIDER, 0, 0, 204, 24);  // track 200 wide inside the box
    g.end();
    s->slider_size(0.1);  // knob 20
    s->bounds(0, 180);
    s->value(90);  // knob at 2 + 90
    ValueLog log;
    s->callback(ValueLog::record, &log);
    SECTION("a press on the knob keeps the value") {
        mouseEvent(*s, FL_PUSH, 2 + 95, 10);
        CHECK(s->value() == 90);
        CHECK(log.values.empty());
        // Dragging keeps the grab offset.
        mouseEvent(*s, FL_DRAG, 2 + 105, 10);
        CHECK(s->value() == 100);
    }
    SECTION("beside the knob the near edge comes under the pointer") {
        mouseEvent(*s, FL_PUSH, 2 + 150, 10);
        // After the knob: its far edge (offcenter S) at 150, so xx = 130.
        CHECK(s->value() == 130);
        mouseEvent(*s, FL_PUSH, 2 + 10, 10);
        CHECK(s->value() == 10);
        CHECK(log.values.size() == 2);
    }
    SECTION("drags clamp to the range") {
        mouseEvent(*s, FL_PUSH, 2 + 95, 10);
        mouseEvent(*s, FL_DRAG, 400, 10);
        CHECK(s->value() == 180);
        mouseEvent(*s, FL_DRAG, -50, 10);
        CHECK(s->value() == 0);
    }
    SECTION("a press outside the track is not used") {
        CHECK(mouseEvent(*s, FL_PUSH, 250, 10) == 0);
    }
    SECTION("a knob as long as the track ignores presses") {
        s->slider_size(1);
        CHECK(mouseEvent(*s, FL_PUSH, 2 + 150, 10) == 0);
        CHECK(s->value() == 90);
    }
    SECTION("keys: Right and Left on a horizontal slider only") {
        Fl::focus(s);
        CHECK(pressKey(*s, FL_Right) == 1);
        CHECK(s->value() == Approx(91.8));
        CHECK(pressKey(*s, FL_Up) == 0);
        s->bounds(180, 0);
        s->step(1);
        pressKey(*s, FL_Right);
        // Towards the maximum of the reversed range.
        CHECK(s->value() == 91);
    }
}

TEST_CASE("Slider drawing: knob geometry, fill from the far end, gtk+ grips", "[fltk][slider]") {
    ToolkitState state;
    SchemeTableGuard guard;
    Fl::scheme(nullptr);
    Fl_Group g(0, 0, 300, 100);
    auto* s = new TestSlider(FL_HOR_SLIDER, 0, 0, 104, 20);
    g.end();
    s->box(FL_FLAT_BOX);
    s->selection_color(FL_RED);
    auto knob = [&]() {
        Recording rec;
        s->clear_damage(FL_DAMAGE_ALL);
        s->draw();
        for (auto it = rec.painter.calls.rbegin(); it != rec.painter.calls.rend(); ++it)
            if (it->slot == "fillRect" && rgbOf(*it) == rgbOf(FL_RED)) return it->ints;
        return std::vector<int>{};
    };
    SECTION("equal bounds centre the knob; minimum size h/2 + 1") {
        s->bounds(5, 5);
        // S = 11, xx = (104 - 11) / 2 rounded: the knob (47, 0, 11, 20),
        // an up box filled 2 pixels in.
        CHECK(knob() == std::vector<int>{49, 2, 7, 16});
    }
    SECTION("a value outside the range sits at the nearest end") {
        s->value(7);
        CHECK(knob() == std::vector<int>{95, 2, 7, 16});
    }
    SECTION("fill types fill from the far end of a reversed range") {
        s->type(FL_HOR_FILL_SLIDER);
        s->bounds(1, 0);
        s->value(0.75);
        // val = 0.25 → S = 26; reversed: S = 78 from 26.
        CHECK(knob() == std::vector<int>{28, 2, 74, 16});
    }
    SECTION("gtk+ draws three grip lines twice") {
        Fl::scheme("gtk+");
        s->slider_size(0.5);
        s->box(FL_DOWN_BOX);
        Recording rec;
        s->clear_damage(FL_DAMAGE_ALL);
        s->draw();
        int darker = 0, lighter = 0;
        for (const auto& l : rec.painter.of("drawLine")) {
            darker += rgbOf(l) == rgbOf(fl_darker(FL_RED));
            lighter += rgbOf(l) == rgbOf(fl_lighter(FL_RED));
        }
        CHECK(darker == 3);
        CHECK(lighter == 3);
        // Knob (2, 2, 50, 16): hh = 8, gx = 2 + 15, gy = 5.
        const auto lines = rec.painter.of("drawLine");
        bool first = false;
        for (const auto& l : lines) first = first || l.ints == std::vector<int>{17, 13, 25, 5};
        CHECK(first);
        Fl::scheme(nullptr);
        rec.painter.calls.clear();
        s->draw();
        for (const auto& l : rec.painter.of("drawLine")) CHECK(rgbOf(l) != rgbOf(fl_darker(FL_RED)));
        Fl::scheme("gtk+");
        Fl::scheme("GTK+");
        CHECK(!Fl::is_scheme("gtk+"));
        CHECK(Fl::is_scheme("GTK+"));
        Fl::scheme(nullptr);
        CHECK(!Fl::is_scheme(nullptr));
        CHECK(!Fl::is_scheme(""));
    }
}

TEST_CASE("The program's slider: colours, track and wheel", "[fltk][slider][orvo]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 300, 100);
    auto* s = new FL_Orvo_Slider();
    g.end();
    s->position(0, 0);
    CHECK(s->type() == FL_HOR_SLIDER);
    CHECK(s->box() == FL_FLAT_BOX);
    CHECK(s->slider_size() == Approx(0.05));
    CHECK(s->track_width() == 3);
    s->value(0.5);
    auto draw = [&]() {
        Recording rec;
        s->clear_damage(FL_DAMAGE_ALL);
        s->draw();
        return rec.painter.of("fillRect");
    };
    SECTION("normal: the track before the knob full, after it half as thick") {
        const auto fills = draw();
        REQUIRE(fills.size() >= 3);
        const size_t n = fills.size();
        // S = 5, knob at 48: before (0, 12, 50, 3), after (51, 13, 49, 1).
        CHECK(fills[n - 3].ints == std::vector<int>{0, 12, 50, 3});
        CHECK(rgbOf(fills[n - 3]) == rgbOf(0x80808000));
        CHECK(fills[n - 2].ints == std::vector<int>{51, 13, 49, 1});
        CHECK(fills[n - 1].ints == std::vector<int>{48, 0, 5, 26});
        CHECK(rgbOf(fills[n - 1]) == rgbOf(0x80808000));
    }
    SECTION("hover and pressed colours") {
        s->handle(FL_ENTER);
        auto fills = draw();
        CHECK(rgbOf(fills.back()) == rgbOf(0x367EB000));
        CHECK(rgbOf(fills[fills.size() - 3]) == rgbOf(0x367EB000));
        CHECK(rgbOf(fills[fills.size() - 2]) == rgbOf(0x80808000));
        mouseEvent(*s, FL_PUSH, 50, 10);
        fills = draw();
        CHECK(rgbOf(fills.back()) == rgbOf(0x1F496900));
        mouseEvent(*s, FL_RELEASE, 50, 10);
        CHECK(!s->pressed());
    }
    SECTION("the wheel steps by one, unclamped, unrounded, always calling back") {
        ValueLog log;
        s->callback(ValueLog::record, &log);
        s->step(0.5);
        Fl::e_x = 50;
        Fl::e_y = 10;
        Fl::e_dy = -1;
        CHECK(s->handle(FL_MOUSEWHEEL) == 1);
        CHECK(s->value() == 1.5);
        Fl::e_dy = 1;
        s->handle(FL_MOUSEWHEEL);
        s->handle(FL_MOUSEWHEEL);
        s->handle(FL_MOUSEWHEEL);
        CHECK(s->value() == -1.5);
        CHECK(log.values.size() == 4);
        Fl::e_x = 200;
        CHECK(s->handle(FL_MOUSEWHEEL) == 0);
        Fl::e_dy = 0;
    }
}
