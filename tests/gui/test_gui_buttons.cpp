// The library's buttons: construction defaults, the radio group rule, the
// hold button's repeats on the frame clock, the slider's wheel and release
// callback, the image button's placement and the bar button's cache.
#include <catch2/catch.hpp>

#include <array>
#include <memory>

#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/image_list_builtin.h"
#include "gui/gui_button.h"
#include "gui/gui_button_bar.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_button_slider.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

int gButtonCallbacks = 0;
void countButtonCallback(Fl_Widget*, void*) {
    ++gButtonCallbacks;
}

// The frame clock and the buttons' timeouts, put back afterwards.
struct HoldClock {
    ToolkitState state;
    uint32_t savedTime = Fl::frame_time;
    HoldClock() { gButtonCallbacks = 0; }
    ~HoldClock() { Fl::frame_time = savedTime; }
    void at(uint32_t ms) {
        Fl::frame_time = ms;
        Fl::run_timeouts();
    }
};

}  // namespace

TEST_CASE("Push buttons are 100 x 26 with paddings 10 and 2", "[buttons]") {
    GlWindow::instance();
    std::string text = "Сохранить";
    gui::Button b(text.c_str(), 42);
    text.assign("changed");
    CHECK(b.w() == 100);
    CHECK(b.h() == 26);
    CHECK(b.box() == FL_UP_BOX);
    CHECK(b.align() == (FL_ALIGN_INSIDE | FL_ALIGN_CLIP));
    CHECK((b.flags() & Fl_Widget::SHORTCUT_LABEL) != 0);
    CHECK(b.horizontalPadding() == 10);
    CHECK(b.verticalPadding() == 2);
    CHECK(b.icon() == 42);
    CHECK(b.value() == 0);
    CHECK(std::string(b.label()) == "Сохранить");
    CHECK(b.parent() == nullptr);
    fl_font(b.labelfont(), b.labelsize());
    CHECK(b.calcWidth() == int(fl_width("Сохранить")) + Fl::box_dw(FL_UP_BOX) + 20);
    CHECK(b.calcHeight() == fl_height(b.labelfont(), b.labelsize()) + Fl::box_dh(FL_UP_BOX) + 4);
}

TEST_CASE("Check and radio buttons are boxless 120 x 20 indicators", "[buttons]") {
    gui::CheckButton check("Флаг");
    CHECK(check.w() == 120);
    CHECK(check.h() == 20);
    CHECK(check.box() == FL_NO_BOX);
    CHECK(check.down_box() == FL_DOWN_BOX);
    CHECK(check.selection_color() == 0);
    CHECK(check.align() == (FL_ALIGN_INSIDE | FL_ALIGN_LEFT));
    CHECK(check.horizontalPadding() == 2);
    gui::RadioButton radio("Выбор");
    CHECK(radio.type() == FL_RADIO_BUTTON);
    CHECK(radio.down_box() == FL_ROUND_DOWN_BOX);
    CHECK(radio.w() == 120);
    CHECK(std::string(radio.label()) == "Выбор");
}

TEST_CASE("Turning a radio button on clears its radio siblings", "[buttons]") {
    ToolkitState state;
    Fl_Group group(0, 0, 300, 100);
    group.end();
    auto* a = new gui::RadioButton("a");
    auto* b = new gui::RadioButton("b");
    auto* c = new gui::RadioButton("c");
    auto* other = new gui::CheckButton("not a radio");
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(a), static_cast<Fl_Widget*>(b), static_cast<Fl_Widget*>(c),
                         static_cast<Fl_Widget*>(other)})
        group.add(w);
    other->value(1);
    a->setValue(true);
    CHECK(a->value() == 1);
    b->setValue(true);
    CHECK(a->value() == 0);
    CHECK(b->value() == 1);
    CHECK(other->value() == 1);
    b->set_changed();
    b->setValue(true);  // already on: nothing, the changed flag stays
    CHECK(b->changed());
    b->setValue(false);
    CHECK(b->value() == 0);
    CHECK_FALSE(b->changed());
    c->setValue(false);
    CHECK(c->value() == 0);
    // Without a parent only the button itself changes.
    gui::RadioButton lone("lone");
    lone.setValue(true);
    CHECK(lone.value() == 1);
}

TEST_CASE("A hold button repeats every 0.25 s until dragged out", "[buttons]") {
    HoldClock clock;
    clock.at(1000);
    gui::HoldButton hold("+");
    hold.resize(10, 10, 40, 20);
    hold.callback(countButtonCallback);
    mouseEvent(hold, FL_PUSH, 20, 20);
    CHECK(hold.holding());
    clock.at(1200);
    CHECK(gButtonCallbacks == 0);
    clock.at(1250);
    CHECK(gButtonCallbacks == 1);
    clock.at(1500);
    CHECK(gButtonCallbacks == 2);
    mouseEvent(hold, FL_DRAG, 200, 200);
    CHECK_FALSE(hold.holding());
    clock.at(1750);
    CHECK(gButtonCallbacks == 2);
    // Back inside: the repeats have ended for this press.
    mouseEvent(hold, FL_DRAG, 20, 20);
    CHECK_FALSE(hold.holding());
    clock.at(2000);
    clock.at(2250);
    CHECK(gButtonCallbacks == 2);
    // The release inside is the push button's click.
    mouseEvent(hold, FL_RELEASE, 20, 20);
    CHECK_FALSE(hold.holding());
    CHECK(gButtonCallbacks == 3);

    SECTION("a release ends the repeats") {
        mouseEvent(hold, FL_PUSH, 20, 20);
        mouseEvent(hold, FL_RELEASE, 300, 300);
        const int afterRelease = gButtonCallbacks;
        clock.at(2500);
        clock.at(2750);
        CHECK(gButtonCallbacks == afterRelease);
    }
    SECTION("Enter runs the callback once; a move is taken") {
        setKey(FL_Enter, "\r");
        CHECK(hold.handle(FL_KEYBOARD) == 1);
        CHECK(gButtonCallbacks == 4);
        CHECK(mouseEvent(hold, FL_MOVE, 20, 20) == 1);
        CHECK(hold.mouseOver());
        hold.handle(FL_LEAVE);
        CHECK_FALSE(hold.mouseOver());
    }
}

TEST_CASE("The slider's wheel steps by one past the range; release is reported", "[buttons]") {
    ToolkitState state;
    gui::ValueSlider slider;
    CHECK(slider.w() == 100);
    CHECK(slider.h() == 26);
    CHECK(slider.type() == FL_HOR_SLIDER);
    slider.resize(0, 0, 100, 26);
    slider.bounds(0, 10);
    slider.step(5);
    slider.value(10);
    slider.callback(countButtonCallback);
    gButtonCallbacks = 0;
    Fl::e_dy = -1;
    CHECK(mouseEvent(slider, FL_MOUSEWHEEL, 50, 10) == 1);
    CHECK(slider.value() == 11);
    Fl::e_dy = 1;
    mouseEvent(slider, FL_MOUSEWHEEL, 50, 10);
    mouseEvent(slider, FL_MOUSEWHEEL, 50, 10);
    CHECK(slider.value() == 9);
    CHECK(gButtonCallbacks == 3);
    Fl::e_dy = 0;

    int released = 0;
    slider.setReleaseCallback([](gui::ValueSlider*, void* data) { ++*static_cast<int*>(data); }, &released);
    const bool savedFocus = Fl::visible_focus();
    Fl::option(OPTION_VISIBLE_FOCUS, false);
    mouseEvent(slider, FL_PUSH, 50, 10);
    CHECK(slider.pressed());
    CHECK(Fl::focus() != &slider);
    mouseEvent(slider, FL_RELEASE, 50, 10);
    CHECK(released == 1);
    CHECK_FALSE(slider.pressed());
    mouseEvent(slider, FL_RELEASE, 50, 10, 0, 0, 1, 3);
    CHECK(released == 1);
    Fl::option(OPTION_VISIBLE_FOCUS, savedFocus);
}

TEST_CASE("An image button centres its icon and puts the label from the icon's top", "[buttons]") {
    gui::ImageButton b("x", 7);
    b.icon_size(1);  // 24 pixels
    int tx = 0, ty = 0, ix = 0, iy = 0;
    b.layout_content(10, 20, 61, 50, tx, ty, 15, 11, ix, iy);
    CHECK(ix == 10 + 19);  // ceil((61 - 24) / 2)
    CHECK(iy == 20 + 13);  // ceil((50 - 24) / 2)
    CHECK(tx == 10 + 23);  // ceil((61 - 15) / 2)
    CHECK(ty == iy + 20);  // ceil((50 - 11) / 2)
}

TEST_CASE("A bar button renders its glyph again only when its look changes", "[buttons]") {
    ImageListScope scope;
    Frame frame(1);
    gui::BarButton b(gui::BarButton::GlyphMaximise, gui::BarButton::BackgroundBox);
    b.resize(10, 10, 20, 20);
    CHECK_FALSE(b.visible_focus());
    CHECK(b.handle(FL_FOCUS) == 0);
    b.draw();
    b.draw();
    CHECK(b.renderCount() == 1);
    mouseEvent(b, FL_MOVE, 15, 15);
    b.draw();
    b.draw();
    CHECK(b.renderCount() == 2);
    b.resize(10, 10, 24, 20);
    b.draw();
    CHECK(b.renderCount() == 3);
    frame.window.beginFrame(2);
    Fl::pixel_scale = 2;
    b.draw();
    CHECK(b.renderCount() == 4);

    gui::BarButton icon(gui::BarButton::GlyphIconOrLabel, gui::BarButton::BackgroundBox);
    icon.icon(777010);
    icon.resize(0, 0, 20, 20);
    icon.draw();
    icon.draw();
    CHECK(icon.renderCount() == 1);
    // A reply of the icon request may have brought the icon.
    ImageList::instance().requestError(nullptr);
    icon.draw();
    CHECK(icon.renderCount() == 2);
}

TEST_CASE("A round close bar button draws the cached close glyph", "[buttons]") {
    ToolkitState state;
    Frame frame(1);
    gui::BarButton b(gui::BarButton::GlyphClose, gui::BarButton::BackgroundRound);
    b.resize(0, 0, 16, 16);
    Recording rec;
    Fl::pushed(&b);
    b.draw();
    CHECK(b.renderCount() == 0);
    CHECK_FALSE(rec.painter.calls.empty());
}

namespace {

// The box table as it was; the orvo boxes installed meanwhile.
class ButtonBoxesScope {
public:
    ButtonBoxesScope() {
        for (int t = 0; t < 256; ++t) _saved[size_t(t)] = fl_box_entry(t);
        fl_orvo_theme_boxes();
    }
    ~ButtonBoxesScope() {
        for (int t = 0; t < 256; ++t) fl_box_entry(t) = _saved[size_t(t)];
    }

private:
    std::array<Fl_Box_Entry, 256> _saved;
};

void drawButtonSheet() {
    gui::Button plain("Обычная");
    plain.resize(4, 4, 100, 26);
    plain.draw();
    gui::Button withIcon("С иконкой", kBuiltinIcons[0].id);
    withIcon.resize(110, 4, 110, 26);
    withIcon.draw();
    gui::CheckButton off("Выключен");
    off.resize(4, 36, 110, 20);
    off.layout();
    off.draw();
    gui::CheckButton on("Включен");
    on.resize(120, 36, 110, 20);
    on.set_state_quiet(1);
    on.layout();
    on.draw();
    gui::RadioButton r1("Первый");
    r1.resize(4, 60, 110, 20);
    r1.layout();
    r1.draw();
    gui::RadioButton r2("Второй");
    r2.resize(120, 60, 110, 20);
    r2.setValue(true);
    r2.layout();
    r2.draw();
    gui::ValueSlider slider;
    slider.resize(4, 84, 200, 26);
    slider.bounds(0, 100);
    slider.value(30);
    slider.draw();

    // Every glyph, normal, hovered and pressed, on box and round backgrounds.
    for (int background = 0; background < 2; ++background)
        for (int glyph = 0; glyph <= 9; ++glyph)
            for (int look = 0; look < 3; ++look) {
                gui::BarButton bar(glyph, background);
                if (glyph == 0) bar.icon(kBuiltinIcons[1].id);
                bar.resize(4 + glyph * 24, 116 + background * 76 + look * 24, 22, 22);
                bar.color(0xD0D8E000);
                bar.selection_color(0x9FB4CC00);
                if (look == 1) mouseEvent(bar, FL_MOVE, bar.x() + 2, bar.y() + 2);
                if (look == 2) bar.value(1);
                // The round close glyph is the shared mark: shown pressed
                // only, its other looks belong to the marks' own sheet.
                if (background == 1 && glyph == gui::BarButton::GlyphClose) {
                    if (look != 2) continue;
                    Fl::pushed(&bar);
                }
                bar.draw();
                if (Fl::pushed() == &bar) Fl::pushed(nullptr);
            }
}

}  // namespace

TEST_CASE("Golden: buttons, indicators, the slider and every bar glyph", "[buttons][golden]") {
    for (int scale : {1, 2}) {
        ButtonBoxesScope boxes;
        ImageListScope icons;
        const Fl_Orvo_Button::IconDrawer savedDrawer = Fl_Orvo_Button::icon_drawer;
        ImageList::installHooks();
        ToolkitState state;
        Frame frame(scale);
        Fl::pixel_scale = scale;
        drawButtonSheet();
        const std::string png = frame.window.screenshot(0, 0, 250, 270);
        Fl_Orvo_Button::icon_drawer = savedDrawer;
        CHECK(compareGolden(goldenDir(), "gui_buttons_" + std::to_string(scale), png) == "");
    }
}
