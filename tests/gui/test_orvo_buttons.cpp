// The program's buttons against a test style: state flags and colours, the
// hand cursor, Enter, icon layouts and recolouring, the drop-down arrow,
// the tristate check box and the indicator buttons' layout.
#include <catch2/catch.hpp>

#include <memory>
#include <vector>

#include "box_test_util.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/fltk/Fl_Orvo_Check_Button.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A button style whose every state has its own colour, recording the
// flags it was asked to draw.
class TestButtonStyle : public gui::toolkit::ButtonStyle {
public:
    TestButtonStyle() {
        color = 0x10101000;
        hoverColor = 0x20202000;
        pressedColor = 0x30303000;
        focusedColor = 0x40404000;
        inactiveColor = 0x50505000;
    }
    void drawBackground(int x, int y, int w, int h, int stateFlags) const override {
        drawn.push_back(stateFlags);
        fl_color(backgroundColor(stateFlags));
        fl_rectf(x, y, w, h);
    }
    mutable std::vector<int> drawn;
};

// A check-box style that records the flags and a fixed layout.
class TestCheckboxStyle : public gui::toolkit::CheckboxStyle {
public:
    int measureWidth(const char*) const override { return 77; }
    int measureHeight(int h) const override { return h > 15 ? h : 15; }
    void layout(int w, int h, const char*, int flags, gui::toolkit::IndicatorLayout& out) const override {
        laidOut = flags;
        out = {1, 2, 3, 4, w, h};
    }
    void draw(const gui::toolkit::IndicatorLayout&, int, int, int, int, const char*, int flags) const override {
        drawnFlags = flags;
    }
    mutable int laidOut = -1;
    mutable int drawnFlags = -1;
};

// Records the cursor the buttons set.
class CursorWindow : public Fl_Window {
public:
    CursorWindow() : Fl_Window(0, 0, 300, 200) {}
    void cursor(int kind) override { last = kind; }
    int last = -1;
};

struct IconCall {
    int id, sizeClass, x, y;
    bool greyed;
    bool recolored;
    Fl_Icon_Recolor recolor;
};
std::vector<IconCall> gIconCalls;

// Installs a recording icon drawer for a scope.
struct IconDrawerScope {
    Fl_Orvo_Button::IconDrawer saved = Fl_Orvo_Button::icon_drawer;
    IconDrawerScope() {
        gIconCalls.clear();
        Fl_Orvo_Button::icon_drawer = [](int id, int sizeClass, int x, int y, bool greyed,
                                         const Fl_Icon_Recolor* r) {
            gIconCalls.push_back({id, sizeClass, x, y, greyed, r != nullptr, r ? *r : Fl_Icon_Recolor{}});
        };
    }
    ~IconDrawerScope() { Fl_Orvo_Button::icon_drawer = saved; }
};

// A button whose look override answers are set by the test.
class OverrideButton : public Fl_Orvo_Button {
public:
    using Fl_Orvo_Button::Fl_Orvo_Button;
    bool look_override(int which) const override { return which == 0 ? suppress : forcePressed; }
    bool suppress = false, forcePressed = false;
};

}  // namespace

TEST_CASE("Program button state flags and their colour precedence", "[fltk][button][orvo]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 200, 100);
    auto* b = new OverrideButton(10, 10, 80, 24, "Go");
    g.end();
    auto style = std::make_shared<TestButtonStyle>();
    b->style(style);
    CHECK(b->state_flags() == 0);
    b->box(FL_NO_BOX);
    CHECK(b->state_flags() == 0x10);
    Fl::focus(b);
    CHECK(b->state_flags() == 8);  // focused: as is, no 0x10
    b->box(FL_UP_BOX);
    b->handle(FL_MOVE);
    CHECK(b->state_flags() == 2);
    mouseEvent(*b, FL_PUSH, 20, 20);
    CHECK(b->state_flags() == 4);
    g.deactivate();
    CHECK(b->state_flags() == 1);
    g.activate();
    b->suppress = true;
    CHECK(b->state_flags() == 0);
    b->forcePressed = true;
    CHECK(b->state_flags() == 4);

    CHECK(gui::toolkit::ButtonStyle::colourState(4 | 2 | 8 | 1) == 4);
    CHECK(gui::toolkit::ButtonStyle::colourState(2 | 8 | 1) == 2);
    CHECK(gui::toolkit::ButtonStyle::colourState(8 | 1) == 8);
    CHECK(gui::toolkit::ButtonStyle::colourState(1 | 0x10) == 1);
    CHECK(gui::toolkit::ButtonStyle::colourState(0x10) == 0);
    CHECK(style->backgroundColor(2 | 8) == 0x20202000u);
    gui::toolkit::ButtonStyle plain;
    CHECK(plain.backgroundColor(1) == fl_inactive(plain.color));
}

TEST_CASE("Program button: hand cursor by style flags, Enter, right presses", "[fltk][button][orvo]") {
    ToolkitState state;
    InputEventFields fields;
    CursorWindow win;
    auto* b = new Fl_Orvo_Button(10, 10, 80, 24, "Go");
    win.end();
    auto style = std::make_shared<TestButtonStyle>();
    b->style(style);
    SECTION("0x100: hand on enter, default on leave") {
        style->flags = gui::toolkit::ButtonStyle::kHandOnHover;
        b->handle(FL_ENTER);
        CHECK(win.last == FL_CURSOR_HAND);
        mouseEvent(*b, FL_PUSH, 20, 20);
        CHECK(win.last == FL_CURSOR_DEFAULT);
        mouseEvent(*b, FL_RELEASE, 20, 20);
        CHECK(win.last == FL_CURSOR_HAND);
        b->handle(FL_LEAVE);
        CHECK(win.last == FL_CURSOR_DEFAULT);
    }
    SECTION("0x200: hand while pressed") {
        style->flags = gui::toolkit::ButtonStyle::kHandWhilePressed;
        b->handle(FL_ENTER);
        CHECK(win.last == FL_CURSOR_DEFAULT);
        mouseEvent(*b, FL_PUSH, 20, 20);
        CHECK(win.last == FL_CURSOR_HAND);
        CHECK(b->pressed());
        mouseEvent(*b, FL_DRAG, 200, 150);
        CHECK(!b->pressed());
    }
    SECTION("Enter runs the callback; with Ctrl it does not") {
        static int calls = 0;
        calls = 0;
        b->callback([](Fl_Widget*, void*) { ++calls; });
        CHECK(pressKey(*b, FL_Enter) == 1);
        CHECK(calls == 1);
        pressKey(*b, FL_Enter, FL_CTRL);
        CHECK(calls == 1);
    }
    SECTION("move sets hover, release clears it") {
        CHECK(b->handle(FL_MOVE) == 1);
        CHECK(b->hovered());
        mouseEvent(*b, FL_RELEASE, 20, 20, 0, 0, 1, 3);
        CHECK(!b->hovered());
    }
}

TEST_CASE("Icon layouts place icon and text in the content rectangle", "[fltk][button][orvo]") {
    Fl_Orvo_Button b(0, 0, 100, 40);
    int tx = -1, ty = -1, ix = -1, iy = -1;
    b.icon_size(1);
    CHECK(b.icon_side() == 24);
    struct Case {
        int layout;
        Fl_Align align;
        int tx, ty, ix, iy;
    } cases[] = {
        // Text 30 x 14 in (10, 5, 100, 40); icon 24.
        {0, FL_ALIGN_LEFT, 37, 18, 10, 13},
        {0, FL_ALIGN_RIGHT, 80, 18, 53, 13},
        {0, FL_ALIGN_CENTER, 59, 18, 32, 13},
        {1, FL_ALIGN_LEFT, 10, 18, 43, 13},
        {1, FL_ALIGN_RIGHT, 53, 18, 86, 13},
        {1, FL_ALIGN_CENTER, 32, 18, 65, 13},
        // Layout 2: icon + 3 + text centred vertically: (40 - 41) / 2 → 0.
        {2, FL_ALIGN_CENTER, 45, 32, 48, 5},
        {3, FL_ALIGN_CENTER, 45, 5, 48, 22},
    };
    for (const Case& k : cases) {
        INFO("layout " << k.layout << " align " << k.align);
        b.icon_layout(k.layout);
        b.align(k.align);
        b.layout_content(10, 5, 100, 40, tx, ty, 30, 14, ix, iy);
        CHECK(tx == k.tx);
        CHECK(ty == k.ty);
        CHECK(ix == k.ix);
        CHECK(iy == k.iy);
    }
    tx = ty = ix = iy = -7;
    b.icon_layout(9);
    b.layout_content(10, 5, 100, 40, tx, ty, 30, 14, ix, iy);
    CHECK((tx == -7 && iy == -7));
}

TEST_CASE("Drop-down arrow and icon recolouring", "[fltk][button][orvo]") {
    ToolkitState state;
    IconDrawerScope icons;
    Fl_Group g(0, 0, 200, 100);
    auto* b = new Fl_Orvo_Button(10, 20, 80, 26, "Menu");
    g.end();
    auto style = std::make_shared<TestButtonStyle>();
    style->iconColors[1] = FL_RED;
    b->style(style);
    b->has_arrow(true);
    b->icon(42);
    Recording rec;
    b->draw();
    const auto lines = rec.painter.of("drawLine");
    REQUIRE(lines.size() == 4);
    // ax = 82, cy = 20 + 10 + 3 = 33.
    CHECK(lines[0].ints == std::vector<int>{82, 30, 86, 30});
    CHECK(lines[1].ints == std::vector<int>{82, 33, 86, 33});
    CHECK(lines[2].ints == std::vector<int>{83, 34, 85, 34});
    CHECK(lines[3].ints == std::vector<int>{84, 35, 84, 35});
    CHECK(rgbOf(lines[0]) == rgbOf(FL_FOREGROUND_COLOR));
    REQUIRE(gIconCalls.size() == 1);
    CHECK(gIconCalls[0].id == 42);
    CHECK(!gIconCalls[0].recolored);
    CHECK(!gIconCalls[0].greyed);

    style->flags = gui::toolkit::ButtonStyle::kRecolorIcon;
    const struct {
        int state;
        uchar byte;
    } states[] = {{0, 76}, {2, 103}, {4, 235}, {8, 244}};
    for (const auto& s : states) {
        gIconCalls.clear();
        Fl::focus(nullptr);
        b->handle(FL_LEAVE);
        if (s.state == 2) b->handle(FL_MOVE);
        if (s.state == 8) Fl::focus(b);
        InputEventFields fields;
        if (s.state == 4) mouseEvent(*b, FL_PUSH, 20, 30);
        b->draw();
        if (s.state == 4) mouseEvent(*b, FL_RELEASE, 20, 30);
        INFO("state " << s.state);
        REQUIRE(gIconCalls.size() == 1);
        CHECK(gIconCalls[0].recolored);
        CHECK(gIconCalls[0].recolor.state == s.byte);
        CHECK(gIconCalls[0].recolor.colors[1] == FL_RED);
        CHECK(gIconCalls[0].recolor.colors[0] == gui::toolkit::kUnsetColor);
    }
    SECTION("inactive: greyed unless the style keeps the colours") {
        style->flags = 0;
        g.deactivate();
        gIconCalls.clear();
        b->draw();
        CHECK(gIconCalls.at(0).greyed);
        style->flags = gui::toolkit::ButtonStyle::kKeepIconColours;
        b->draw();
        CHECK(!gIconCalls.at(1).greyed);
        g.activate();
    }
}

TEST_CASE("Tristate check box: clicks, Delete and manual", "[fltk][button][orvo]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 200, 100);
    auto* c = new Fl_Orvo_Check_Button(10, 10, 120, 20, "Check");
    g.end();
    auto style = std::make_shared<TestCheckboxStyle>();
    c->style(style);
    static int calls = 0;
    calls = 0;
    c->callback([](Fl_Widget*, void*) { ++calls; });
    auto click = [&](int button = 1) {
        const int pushed = mouseEvent(*c, FL_PUSH, 15, 15, 0, 0, 1, button);
        mouseEvent(*c, FL_RELEASE, 15, 15, 0, 0, 1, button);
        return pushed;
    };
    SECTION("three states in turn") {
        c->tristate(true);
        click();
        CHECK(c->state() == 2);
        CHECK(c->value() == 0);
        click();
        CHECK(c->state() == 1);
        CHECK(c->value() == 1);
        click();
        CHECK(c->state() == 0);
        CHECK(c->prev_state() == 1);
        CHECK(calls == 3);
    }
    SECTION("two states without tristate") {
        click();
        CHECK(c->state() == 1);
        click();
        CHECK(c->state() == 0);
    }
    SECTION("Delete sets mixed, with the focus and tristate only") {
        Fl::focus(c);
        CHECK(pressKey(*c, FL_Delete) == 1);
        CHECK(c->state() == 0);
        c->tristate(true);
        pressKey(*c, FL_Delete);
        CHECK(c->state() == 2);
    }
    SECTION("manual: a click only calls back") {
        c->manual(1);
        click();
        CHECK(c->state() == 0);
        CHECK(calls == 1);
    }
    SECTION("a right press is not used") {
        CHECK(click(3) == 0);
        CHECK(c->state() == 0);
        CHECK(calls == 0);
    }
    SECTION("the style sees the state bits") {
        c->set_state_quiet(2);
        c->draw();
        CHECK((style->drawnFlags & (gui::toolkit::kIndicatorMixed | gui::toolkit::kIndicatorActive)) ==
              (gui::toolkit::kIndicatorMixed | gui::toolkit::kIndicatorActive));
        CHECK(!(style->drawnFlags & gui::toolkit::kIndicatorOn));
    }
}

TEST_CASE("Indicator buttons size themselves, at least 21 high", "[fltk][button][orvo]") {
    ToolkitState state;
    auto style = std::make_shared<TestCheckboxStyle>();
    Fl_Orvo_Check_Button c(10, 10, 120, 12, "Check");
    c.style(style);
    c.layout_damage(0x80);
    c.layout();
    CHECK(c.w() == 77);
    CHECK(c.h() == 21);
    CHECK(c.indicator_layout().textX == 3);
    CHECK(c.layout_damage() == 0);
    SECTION("kinds 5 and 6 keep the size") {
        c.align_kind(5);
        c.size(50, 30);
        c.layout_damage(0x80);
        c.layout();
        CHECK(c.w() == 50);
        CHECK(c.h() == 30);
    }
    SECTION("no layout bits: nothing") {
        style->laidOut = -1;
        c.layout_damage(0x10);
        c.layout();
        CHECK(style->laidOut == -1);
    }
}

TEST_CASE("Radio buttons react to the left button only", "[fltk][button][orvo]") {
    ToolkitState state;
    InputEventFields fields;
    Fl_Group g(0, 0, 200, 100);
    auto* a = new Fl_Orvo_Radio_Button(0, 0, 100, 20, "a");
    auto* b = new Fl_Orvo_Radio_Button(0, 30, 100, 20, "b");
    g.end();
    a->value(1);
    CHECK(mouseEvent(*b, FL_PUSH, 5, 35, 0, 0, 1, 3) == 0);
    mouseEvent(*b, FL_PUSH, 5, 35);
    mouseEvent(*b, FL_RELEASE, 5, 35);
    CHECK(b->value() == 1);
    CHECK(a->value() == 0);
    CHECK((b->indicator_flags() & gui::toolkit::kIndicatorOn));
}
