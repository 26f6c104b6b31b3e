// The tooltip window the program installs: shown after the delay on the
// frame clock, below the pointer or 3 pixels above it near the bottom, at
// a cell's position, over every other window; plain text wrapped at the
// work area's width, rich text measured and drawn by its renderer; the
// theme's look unless the tooltips set their own; hidden by a press or a
// key; and as drawn at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/tooltip_box.h"
#include "gui_test_util.h"
#include "window_test_util.h"

using namespace guitest;

namespace {

constexpr int kTipAreaW = 400;
constexpr int kTipAreaH = 300;

// A main window of 400 x 300 with two boxes that have tips and an in-app
// window, the tooltips with the program's tooltip window on the frame
// clock; everything put back afterwards.
struct TipBoxScene {
    // The test window brings the fonts the tips are measured with.
    GlWindow& gl = GlWindow::instance();
    ToolkitState state;
    RunStateScope run;
    WorkAreaScope area;
    uint32_t savedTime = Fl::frame_time;
    bool savedOption = Fl::option(OPTION_SHOW_TOOLTIPS);
    int savedCursor = Fl::cursor_height;
    Fl_Window top{0, 0, kTipAreaW, kTipAreaH};
    Fl_Box* a;
    Fl_Box* b;
    gui::Window* dialog;
    uint32_t now = 700000;

    explicit TipBoxScene(int scale = 1) : area(kTipAreaW, kTipAreaH, scale) {
        a = new Fl_Box(10, 10, 50, 20);
        b = new Fl_Box(100, 10, 50, 20);
        top.end();
        top.box(FL_FLAT_BOX);
        top.color(FL_WHITE);
        top.show();
        dialog = new gui::Window("Окно", 0);
        dialog->showIn(&top);
        dialog->resize(150, 100, 200, 150);
        a->tooltip("Подсказка");
        b->copy_tooltip("Вторая подсказка");
        Fl::option(OPTION_SHOW_TOOLTIPS, true);
        Fl::cursor_height = 30;
        Fl_Tooltip::reset();
        gui::installTooltipBox();
        pass(now);
    }
    ~TipBoxScene() {
        Fl_Tooltip::reset();
        Fl_Tooltip::set_window_style(nullptr);
        delete box();
        Fl_Tooltip::make_view = nullptr;
        top.clear();
        top.hide();
        Fl::option(OPTION_SHOW_TOOLTIPS, savedOption);
        Fl::cursor_height = savedCursor;
        Fl::frame_time = savedTime;
    }

    static Fl_TooltipBox* box() { return dynamic_cast<Fl_TooltipBox*>(Fl_Tooltip::view()); }
    static bool tipShown() { return box() && box()->shown(); }
    // Passes of the frame clock ms milliseconds on, then the frame's layout.
    void after(uint32_t ms) {
        pass(now + 1);
        pass(now + ms);
        top.layout();
    }
    void pass(uint32_t t) {
        now = t;
        Fl::frame_time = t;
        Fl::run_timeouts();
    }
    static void pointerAt(int x, int y) {
        Fl::e_x = x;
        Fl::e_y = y;
    }
    void draw() {
        top.layout();
        top.clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Group&>(top).draw();
    }
};

// Plain text as the tooltip window measures it in the theme's look.
void plainTipSize(const char* text, int& w, int& h) {
    Fl_Tooltip::measure_plain(text, *Fl_TooltipBox::themeStyle(), kTipAreaW, w, h);
}

}  // namespace

TEST_CASE("The tooltip window shows after the delay below the pointer, over every window",
          "[tooltip][window]") {
    TipBoxScene s;
    s.pointerAt(20, 20);
    Fl_Tooltip::enter_(s.a);
    s.after(690);
    CHECK_FALSE(s.tipShown());
    s.after(20);
    REQUIRE(s.tipShown());
    Fl_TooltipBox& box = *s.box();
    CHECK(std::string(box.label()) == "Подсказка");
    // The last of the main window's children: drawn after the dialog.
    REQUIRE(box.parent() == &s.top);
    CHECK(s.top.child(s.top.children() - 1) == &box);
    int w = 0, h = 0;
    plainTipSize("Подсказка", w, h);
    CHECK(box.w() == w);
    CHECK(box.h() == h);
    // The frame's top-left corner lies 9 pixels before the anchor, which is
    // 6 right of the pointer and one pointer height below it.
    CHECK(box.x() == 20 + 6 - 9);
    CHECK(box.y() == 20 + 30 - 9);

    SECTION("the pointer entering the tip leaves it where it is") {
        Fl_Tooltip::enter_(&box);
        CHECK(s.tipShown());
        CHECK(box.y() == 20 + 30 - 9);
    }
    SECTION("the next tip within 0.2 s comes after 0.2 s and reuses the window") {
        Fl_Tooltip::enter_(nullptr);
        CHECK_FALSE(s.tipShown());
        s.after(100);
        s.pointerAt(110, 20);
        Fl_Tooltip::enter_(s.b);
        s.after(190);
        CHECK_FALSE(s.tipShown());
        s.after(20);
        REQUIRE(s.tipShown());
        CHECK(s.box() == &box);
        CHECK(std::string(box.label()) == "Вторая подсказка");
        CHECK(box.x() == 110 + 6 - 9);
    }
}

TEST_CASE("The tooltip window goes above the pointer near the bottom and to a cell's position",
          "[tooltip][window]") {
    TipBoxScene s;
    Fl_Tooltip::delay_ = 0;
    struct DelayRestore {
        ~DelayRestore() { Fl_Tooltip::delay_ = 0.7f; }
    } restore;
    SECTION("near the bottom: 3 pixels above the pointer") {
        s.pointerAt(40, 280);
        Fl_Tooltip::enter_(s.a);
        s.top.layout();
        REQUIRE(s.tipShown());
        CHECK(s.box()->x() == 40);
        CHECK(s.box()->y() == 280 - s.box()->h() - 3);
    }
    SECTION("the I-beam is shorter: the tip comes 2 pixels higher") {
        Fl::cursor_height = 28;
        s.pointerAt(20, 20);
        Fl_Tooltip::enter_(s.a);
        s.top.layout();
        REQUIRE(s.tipShown());
        CHECK(s.box()->y() == 20 + 28 - 9);
    }
    SECTION("a cell's tip: the frame at the given position") {
        Fl_Tooltip::enter_area_at(s.b, 0, 0, 0, 0, "Ячейка", 120, 60);
        s.top.layout();
        REQUIRE(s.tipShown());
        CHECK(s.box()->x() == 120);
        CHECK(s.box()->y() == 60);
    }
    SECTION("a wide tip near the right edge stays inside the work area") {
        s.pointerAt(380, 20);
        Fl_Tooltip::enter_area(s.b, 0, 0, 0, 0, "Подсказка у правого края окна");
        s.top.layout();
        REQUIRE(s.tipShown());
        CHECK(s.box()->x() + s.box()->w() <= kTipAreaW);
    }
}

TEST_CASE("Tooltip text: plain wraps at the work area's width, rich goes through the renderer",
          "[tooltip][window]") {
    TipBoxScene s;
    Fl_Tooltip::delay_ = 0;
    struct DelayRestore {
        ~DelayRestore() { Fl_Tooltip::delay_ = 0.7f; }
    } restore;
    s.pointerAt(20, 20);

    SECTION("a long plain text wraps inside the work area") {
        std::string words;
        for (int i = 0; i < 40; ++i) words += "слово ";
        Fl_Tooltip::enter_area(s.a, 0, 0, 0, 0, words.c_str());
        REQUIRE(s.tipShown());
        CHECK_FALSE(s.box()->richText());
        CHECK(s.box()->w() <= kTipAreaW);
        fl_font(Fl_TooltipBox::themeStyle()->font, Fl_TooltipBox::themeStyle()->size);
        CHECK(s.box()->h() >= 2 * fl_height() + 6);
    }
    SECTION("a widget that asks for rich text gets its tip parsed") {
        s.a->rich_tooltip(1);
        static const char rich[] = "<b>Жирный</b> и обычный";
        Fl_Tooltip::enter_area(s.a, 0, 0, 0, 0, rich);
        REQUIRE(s.tipShown());
        Fl_TooltipBox& box = *s.box();
        CHECK(box.richText());
        REQUIRE(box.renderer().parsed());
        CHECK(box.renderer().runs().size() >= 2);
        // Sized by the renderer's text, not by the tags.
        CHECK(box.w() == box.renderer().textWidth() + 6);
        int plainW = 0, plainH = 0;
        plainTipSize(rich, plainW, plainH);
        CHECK(box.w() < plainW);
    }
}

TEST_CASE("The tooltip window: the theme's look unless the tooltips set one; a press or a key hides it",
          "[tooltip][window]") {
    TipBoxScene s;
    Fl_Tooltip::delay_ = 0;
    struct DelayRestore {
        ~DelayRestore() { Fl_Tooltip::delay_ = 0.7f; }
    } restore;
    s.pointerAt(20, 20);
    Fl_Tooltip::enter_(s.a);
    REQUIRE(s.tipShown());
    Fl_TooltipBox& box = *s.box();
    CHECK(box.style()->background == gui::TooltipWindowStyle::instance()._color);
    CHECK(box.style()->borderColor == gui::TooltipWindowStyle::instance()._edgeColor);
    const int plainW = box.w();

    SECTION("a rounded style of the tooltips widens the margins by the radius") {
        auto rounded = std::make_shared<gui::toolkit::TooltipWindowStyle>(*box.style());
        rounded->radius = 3;
        Fl_Tooltip::set_window_style(rounded);
        CHECK(box.style()->radius == 3);
        int w = 0, h = 0;
        box.fit_size(w, h);
        CHECK(w == plainW + 6);
    }
    struct Case {
        const char* what;
        int event;
        int result;
        bool shownAfter;
    };
    const Case cases[] = {
        {"a press hides it", FL_PUSH, 1, false},
        {"a key hides it", FL_KEYBOARD, 1, false},
        {"it refuses the focus", FL_FOCUS, 0, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        box.show_above();
        CHECK(box.handle(c.event) == c.result);
        CHECK(box.shown() == c.shownAfter);
    }
}

TEST_CASE("Plain and rich tips as drawn", "[tooltip][golden]") {
    struct DelayRestore {
        ~DelayRestore() { Fl_Tooltip::delay_ = 0.7f; }
    } restore;
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        TipBoxScene s(scale);
        Fl_Tooltip::delay_ = 0;
        s.pointerAt(30, 20);
        Fl_Tooltip::enter_area(s.a, 0, 0, 0, 0,
                               "Подсказка из двух строк: длинный текст переносится по ширине окна программы");
        s.draw();
        // The one tooltip window moves on to a rich tip lower down; drawn
        // over the same picture, both tips show.
        s.a->rich_tooltip(1);
        s.pointerAt(30, 160);
        Fl_Tooltip::enter_area(s.a, 0, 0, 0, 0, "<b>Клиенты</b>: <font color=\"#2F6FB5\">214</font> записей");
        // A tip right after another comes after the short delay.
        s.after(210);
        REQUIRE(s.tipShown());
        static_cast<Fl_Group*>(s.box())->draw();
        const std::string png = frame.window.screenshot(0, 0, kTipAreaW, 220);
        CHECK(compareGolden(goldenDir(), "tooltip_box_" + std::to_string(scale), png) == "");
    }
}
