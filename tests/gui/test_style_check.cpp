// Radio-button and check-box styles: their colours from the theme, the
// box colours by state, the layout beside the text and the label drawing.
#include <catch2/catch.hpp>

#include <cmath>

#include "gui/style_check.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

// Opens the box colours of a check box to the tests.
class ProbeCheckbox : public gui::CheckboxStyle {
public:
    using gui::CheckboxStyle::boxColors;
};

using R = gui::RadioButtonStyle;

}  // namespace

TEST_CASE("check boxes without theme colours take the radio button's", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const gui::CheckboxStyle& box = gui::CheckboxStyle::instance();
    CHECK(box._boxColor == 0xFFFFFF00);
    CHECK(box._markColor == 15);
    CHECK(box._edgeColor == 0x7F7F7F00);
    CHECK(box._indeterminateColor == 15);
    CHECK(box._boxRadius == 0);
    CHECK(box._boxSize == 13);
    CHECK(box._color == gui::Colors::clNone);

    applyTheme("[checkbox]\nboxColor=010203\nmarkColor=040506\nboxRound=true\n");
    const gui::CheckboxStyle& themed = gui::CheckboxStyle::instance();
    CHECK(themed._boxColor == 0x01020300);
    CHECK(themed._markColor == 0x04050600);
    CHECK(themed._edgeColor == 0x7F7F7F00);
    // Taken before the theme: the mark's built-in colour.
    CHECK(themed._indeterminateColor == 15);
    CHECK(themed._boxRadius == 3);
    CHECK(gui::RadioButtonStyle::instance()._boxColor == 0xFFFFFF00);
}

TEST_CASE("box colours: pushed darker, hovered lighter, focus edge only when set", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    ProbeCheckbox style;
    style._boxColor = 0x80808000;
    uint32_t box, edge;
    style.boxColors(R::kCheckPushed | R::kCheckHovered, box, edge);
    CHECK(box == gui::blendColors(0x80808000, 0, 0.75f));
    CHECK(edge == style._pushEdgeColor);
    style.boxColors(R::kCheckHovered | R::kCheckFocused, box, edge);
    CHECK(box == gui::blendColors(0xFFFFFF00, 0x80808000, 0.4f));
    CHECK(edge == style._hoverEdgeColor);
    style.boxColors(R::kCheckFocused, box, edge);
    CHECK(edge == style._edgeColor);
    style._focusEdgeColor = 0x0A0A0A00;
    style.boxColors(R::kCheckFocused, box, edge);
    CHECK(edge == 0x0A0A0A00);
    CHECK(box == 0x80808000);
    // No box colour: the fill, then white.
    style._boxColor = gui::Colors::clNone;
    style.boxColors(0, box, edge);
    CHECK(box == 0xFFFFFF00);
    style._color = 0x12121200;
    style.boxColors(0, box, edge);
    CHECK(box == 0x12121200);
}

TEST_CASE("the box sits left, right or centred beside the measured text", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    Recording rec;
    const gui::RadioButtonStyle& style = gui::RadioButtonStyle::instance();
    fl_font(style._font, style._fontSize);
    const int tw = int(std::ceil(fl_width("Вариант")));
    const int th = fl_height();
    CHECK(style.preferredWidth("Вариант") == int(std::lround(13 + fl_width("Вариант") + 9)));
    CHECK(style.preferredHeight(5) == th + 2);
    CHECK(style.preferredHeight(100) == 100);

    gui::CheckLayout l;
    style.layout(200, 30, "Вариант", 0, l);
    CHECK(l.boxX == 1);
    CHECK(l.textX == 19);
    CHECK(l.boxY == (30 - 13) / 2 - 1);
    CHECK(l.textY == (30 - th) / 2 - 1);
    CHECK(l.textW == tw);
    CHECK(l.textH == th);

    const int e = tw + 13 + 9;
    const int f = (200 - e) / 2;
    style.layout(200, 30, "Вариант", R::kCheckBoxRight | R::kCheckCentred, l);
    CHECK(l.boxX == e + f - 13 - 1);
    CHECK(l.textX == l.boxX - tw - 5);
}

TEST_CASE("a focused label gets the dotted rectangle around its text", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    Recording rec;
    const gui::CheckboxStyle& style = gui::CheckboxStyle::instance();
    gui::CheckLayout l;
    style.layout(120, 24, "Флажок", 0, l);
    style.drawLabel(l, 10, 20, 120, 24, "Флажок", R::kCheckActive | R::kCheckFocused | R::kCheckOn);
    // The box image at its place, the text, then the dots.
    auto images = rec.painter.of("drawImageRotated");
    REQUIRE(images.size() == 1);
    CHECK(images[0].ints[0] == 10 + l.boxX);
    CHECK(images[0].ints[1] == 20 + l.boxY);
    CHECK_FALSE(rec.painter.of("drawText").empty());
    auto dots = rec.painter.of("drawVertices");
    REQUIRE(dots.size() == 1);
    CHECK(dots[0].ints[4] == 10 + l.textX - 1);
    CHECK(dots[0].ints[5] == 20 + l.textY);

    rec.painter.calls.clear();
    style.drawLabel(l, 10, 20, 120, 24, "", R::kCheckActive | R::kCheckFocused);
    CHECK(rec.painter.of("drawVertices").empty());
}
