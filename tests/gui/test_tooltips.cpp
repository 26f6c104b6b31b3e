// Tooltips against a test view: delays, the recent-tip state, re-arming,
// the ShowTooltips option, hidden windows, placement and wrapping.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// Records what the tooltips ask of their window.
class TestTooltipView : public gui::TooltipView {
public:
    Fl_Box box{0, 0, 10, 10};
    std::string text;
    bool rich = false;
    bool visible = false;
    int shows = 0;
    int anchorX = -1, anchorY = -1, movedX = -1, movedY = -1;
    int height = 40;

    Fl_Widget* widget() override { return &box; }
    bool replace_after_enter() override { return false; }
    void apply_style(const std::shared_ptr<gui::toolkit::TooltipWindowStyle>&) override {}
    std::shared_ptr<gui::toolkit::TooltipWindowStyle> style() const override {
        return std::make_shared<gui::toolkit::TooltipWindowStyle>();
    }
    void set_text(const char* t, bool r) override {
        text = t;
        rich = r;
    }
    void fit_size(int& w, int& h) override {
        w = 100;
        h = height;
    }
    void place_at(int x, int y) override {
        anchorX = x;
        anchorY = y;
        movedX = movedY = -1;
    }
    void move_to(int x, int y) override {
        movedX = x;
        movedY = y;
        anchorX = anchorY = -1;
    }
    void show_above() override {
        visible = true;
        ++shows;
    }
    void hide() override { visible = false; }
    bool shown() const override { return visible; }
};

TestTooltipView* gView = nullptr;

// The tooltips with a test view, a clean state and the frame clock, all
// put back afterwards.
struct TooltipScene {
    ToolkitState state;
    InputEventFields fields;
    TestTooltipView view;
    uint32_t savedTime = Fl::frame_time;
    bool savedOption = Fl::option(OPTION_SHOW_TOOLTIPS);
    int savedCursor = Fl::cursor_height;
    Fl_Window win{0, 0, 400, 300};
    Fl_Box* a;
    Fl_Box* b;
    uint32_t now = 500000;

    TooltipScene() {
        a = new Fl_Box(10, 10, 50, 20);
        b = new Fl_Box(100, 10, 50, 20);
        win.end();
        // The shown window is the main window the tips are placed in.
        win.show();
        a->tooltip("tip a");
        b->copy_tooltip("tip b");
        Fl::option(OPTION_SHOW_TOOLTIPS, true);
        Fl_Tooltip::reset();
        gView = &view;
        Fl_Tooltip::make_view = [] { return static_cast<gui::TooltipView*>(gView); };
        pass(now);
    }
    ~TooltipScene() {
        Fl_Tooltip::reset();
        if (Fl_Tooltip::view() == &view) Fl_Tooltip::view_destroyed();
        Fl_Tooltip::make_view = nullptr;
        win.hide();
        Fl::option(OPTION_SHOW_TOOLTIPS, savedOption);
        Fl::cursor_height = savedCursor;
        Fl::frame_time = savedTime;
    }
    // Passes of the frame clock up to ms milliseconds from now.
    void after(uint32_t ms) {
        pass(now + 1);
        pass(now + ms);
    }
    void pass(uint32_t t) {
        now = t;
        Fl::frame_time = t;
        Fl::run_timeouts();
    }
    void pointerAt(int x, int y) {
        Fl::e_x = x;
        Fl::e_y = y;
    }
};

}  // namespace

TEST_CASE("A tip shows after 0.7 s, the next one within 0.2 s after 0.2 s", "[fltk][tooltip]") {
    TooltipScene s;
    s.pointerAt(20, 20);
    Fl_Tooltip::enter_(s.a);
    CHECK(Fl_Tooltip::widget() == s.a);
    s.after(690);
    CHECK(!s.view.visible);
    s.after(20);
    CHECK(s.view.visible);
    CHECK(s.view.text == "tip a");
    CHECK(Fl_Tooltip::recent());

    SECTION("moving on within 0.2 s: the next tip after 0.2 s") {
        Fl_Tooltip::enter_(nullptr);
        CHECK(!s.view.visible);
        s.after(100);
        Fl_Tooltip::enter_(s.b);
        s.after(210);
        CHECK(s.view.visible);
        CHECK(s.view.text == "tip b");
    }
    SECTION("after the recent state has run out: the full delay") {
        Fl_Tooltip::enter_(nullptr);
        s.after(250);
        CHECK(!Fl_Tooltip::recent());
        Fl_Tooltip::enter_(s.b);
        s.after(300);
        CHECK(!s.view.visible);
    }
    SECTION("leaving with a button held ends the recent state at once") {
        Fl::e_state = 0x01000000;
        Fl_Tooltip::enter_(nullptr);
        CHECK(!Fl_Tooltip::recent());
    }
    SECTION("the same pointer never re-arms; the same text elsewhere does") {
        Fl_Tooltip::enter_area(s.a, 0, 0, 0, 0, s.a->tooltip());
        CHECK(s.view.visible);
        const std::string copy = "tip a";
        Fl_Tooltip::enter_area(s.a, 0, 0, 0, 0, copy.c_str());
        CHECK(!s.view.visible);
        s.after(210);
        CHECK(s.view.visible);
        CHECK(s.view.shows == 2);
    }
    SECTION("ShowTooltips off hides and arms nothing") {
        Fl::option(OPTION_SHOW_TOOLTIPS, false);
        Fl_Tooltip::enter_(s.b);
        CHECK(!s.view.visible);
        CHECK(Fl_Tooltip::widget() == nullptr);
    }
    SECTION("a press or key hides through the exit hook") {
        Fl_Tooltip_Hooks::call_exit(nullptr);
        CHECK(!s.view.visible);
    }
}

TEST_CASE("A hidden window's widget sets the recent state without a tip", "[fltk][tooltip]") {
    TooltipScene s;
    s.win.clear_visible();
    Fl_Tooltip::enter_(s.a);
    s.after(710);
    CHECK(s.view.shows == 0);
    CHECK(Fl_Tooltip::recent());
}

TEST_CASE("Tip placement: below the pointer, above near the bottom, at a position", "[fltk][tooltip]") {
    TooltipScene s;
    Fl_Tooltip::delay_ = 0;
    struct DelayRestore {
        ~DelayRestore() { Fl_Tooltip::delay_ = 0.7f; }
    } restore;
    SECTION("below: pointer height 30") {
        s.pointerAt(20, 20);
        Fl_Tooltip::enter_(s.a);
        CHECK(s.view.anchorX == 26);
        CHECK(s.view.anchorY == 50);
    }
    SECTION("below: 28 with the I-beam") {
        Fl::cursor_height = 28;
        s.pointerAt(20, 20);
        Fl_Tooltip::enter_(s.a);
        CHECK(s.view.anchorY == 48);
    }
    SECTION("near the bottom: 3 pixels above") {
        s.pointerAt(20, 240);
        Fl_Tooltip::enter_(s.a);
        CHECK(s.view.movedX == 20);
        CHECK(s.view.movedY == 240 - 40 - 3);
    }
    SECTION("an explicit position: (X + 9, Y + 9)") {
        Fl_Tooltip::enter_area_at(s.b, 0, 0, 0, 0, "cell", 100, 50);
        CHECK(s.view.anchorX == 109);
        CHECK(s.view.anchorY == 59);
        CHECK(s.view.text == "cell");
    }
}

TEST_CASE("Tooltip texts: private copies and wrapping", "[fltk][tooltip]") {
    Fl_Box box(0, 0, 10, 10);
    box.copy_tooltip("copied");
    const char* copy = box.tooltip();
    box.tooltip(copy);
    CHECK(box.tooltip() == copy);
    CHECK((box.flags() & Fl_Widget::COPIED_TOOLTIP));
    static const char other[] = "static";
    box.tooltip(other);
    CHECK(box.tooltip() == other);
    CHECK(!(box.flags() & Fl_Widget::COPIED_TOOLTIP));
    box.copy_tooltip(nullptr);
    CHECK(box.tooltip() == nullptr);

    Recording rec;
    gui::toolkit::TooltipWindowStyle style;
    style.radius = 4;
    const std::string longText(400, 'x');
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    int w = 0, h = 0;
    Fl_Tooltip::measure_plain(words.c_str(), style, 300, w, h);
    fl_font(style.font, style.size);
    // Wrapped inside 300 - 8 - 6, plus the margins.
    CHECK(w <= 300);
    CHECK(w > 14);
    CHECK(h > fl_height() * 2 + 6);
    int w1 = 0, h1 = 0;
    Fl_Tooltip::measure_plain("short", style, 300, w1, h1);
    CHECK(h1 == fl_height() + 6);
}
