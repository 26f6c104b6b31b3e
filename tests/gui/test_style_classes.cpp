// The widget style classes: values built from the theme settings, the
// setters' fallback, and what their drawing operations choose.
#include <catch2/catch.hpp>

#include "gui/style_button.h"
#include "gui/style_edit.h"
#include "gui/style_frame.h"
#include "gui/style_navigator.h"
#include "gui/style_panel.h"
#include "gui/style_scrollbar.h"
#include "gui/style_window.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

// The fill and the edge colour of one styled frame drawn plain.
struct DrawnFrame {
    uint32_t fill = gui::Colors::clNone;
    uint32_t edge = gui::Colors::clNone;
    int calls = 0;
};

DrawnFrame plainFrameOf(const RecordingPainter& painter) {
    DrawnFrame f;
    f.calls = int(painter.calls.size());
    for (const PainterCall& c : painter.calls) {
        if (c.slot == "fillRect") f.fill = drawnColor(c);
        if (c.slot == "drawRect" || c.slot == "drawPolyline") f.edge = drawnColor(c);
    }
    return f;
}

}  // namespace

TEST_CASE("style classes take the theme's values or their built-in defaults", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();

    const gui::ButtonStyle& button = gui::ButtonStyle::instance();
    CHECK(button._color == 0xFFFFFF00);
    CHECK(button._hoverEdgeColor == 0x42A5F500);
    CHECK(button._focusEdgeColor == 0x3484C400);
    CHECK(button._disabledColor == button._color);
    CHECK(button._svgColors[2] == gui::Colors::clNone);

    const gui::EditStyle& edit = gui::EditStyle::instance();
    CHECK(edit._paddingLeft == 1);
    CHECK(edit._paddingBottom == 2);
    CHECK(edit._edgeColor == 0xCBCBCB00);
    CHECK(edit._disabledColor == gui::Colors::clNone);
    CHECK(edit._cursorWidth == 2);

    const gui::NavigatorStyle& nav = gui::NavigatorStyle::instance();
    CHECK(nav._buttonColor == gui::Colors::clNone);
    CHECK(nav._checkEdgeColor == 0x7DA2CE00);

    CHECK(gui::WindowStyle::instance()._leftInset == 2);
    CHECK(gui::WindowStyle::instance()._topInset == 0);
    CHECK(gui::TooltipWindowStyle::instance()._color == 0xFEFEFE00);
    CHECK(gui::TooltipWindowStyle::instance()._edgeColor == 0xC7CCD000);
    CHECK(&gui::TooltipWindowStyle::instance().defaultStyle() == &gui::TooltipWindowStyle::instance());
    CHECK(gui::LabelStyle::instance()._textColor == 0);
    CHECK(gui::PanelStyle::instance()._color == gui::Colors::clNone);

    applyTheme(
        "[button]\ncolor=101010\npushEdgeColor=202020\n[label]\ntextColor=303030\n"
        "[edit.padding]\nleft=-4\n[form]\nmargin=1\n[nav.padding]\ntop=6\n");
    CHECK(gui::ButtonStyle::instance()._color == 0x10101000);
    // An unset focus edge follows the push edge.
    CHECK(gui::ButtonStyle::instance()._focusEdgeColor == 0x20202000);
    CHECK(gui::LabelStyle::instance()._textColor == 0x30303000);
    CHECK(gui::EditStyle::instance()._paddingLeft == 0);
    CHECK(gui::WindowStyle::instance()._horizontalInset == 1);
    CHECK(gui::NavigatorStyle::instance()._paddingTop == 6);
}

TEST_CASE("scroll bar width: 0 means 18, anything else stands", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    CHECK(gui::ScrollBarStyle::instance()._width == 18);
    CHECK(gui::ScrollBarStyle::instance()._color == 0xF0F0F000);
    CHECK(gui::ScrollBarStyle::instance()._sliderColor == 0xCDCDCD00);
    CHECK(gui::ScrollBarStyle::instance()._alwaysVisible == 0);
    CHECK(gui::ScrollBarStyle::instance()._wheelLines >= 1);
    applyTheme("[scrollbar]\nwidth=1\nalwaysVisible=true\n");
    CHECK(gui::ScrollBarStyle::instance()._width == 1);
    CHECK(gui::ScrollBarStyle::instance()._alwaysVisible == 1);
}

TEST_CASE("button setters and disabled colours fall back to the current instance", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    adt::SharedPtr<gui::ButtonStyle> own(new gui::ButtonStyle(gui::ButtonStyle::instance()));
    CHECK(own->_copied == 1);
    own->setHoverColor(0x01010100);
    CHECK(own->_hoverColor == 0x01010100);
    own->setHoverColor(gui::Colors::clNone);
    CHECK(own->_hoverColor == 0xE1E8FF00);

    own->_disabledColor = gui::Colors::clNone;
    own->_color = 0x80808000;
    CHECK(own->disabledColor() == gui::inactiveColor(0x80808000));
    own->_color = gui::Colors::clNone;
    CHECK(own->disabledColor() == gui::ButtonStyle::instance()._color);
    own->setDisabledColor(gui::Colors::clNone);
    CHECK(own->_disabledColor == gui::ButtonStyle::instance().disabledColor());
}

TEST_CASE("a button draws the first of pushed, hovered, focused and inactive", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::ButtonStyle style(gui::ButtonStyle::instance());
    style._flags = gui::ButtonStyle::kDarkPushedFill;
    Recording rec;
    struct Case {
        uint32_t flags;
        uint32_t fill;
        uint32_t edge;
    } cases[] = {
        {0, style._color, style._edgeColor},
        {gui::ButtonStyle::kFramePushed | gui::ButtonStyle::kFrameHovered, 0x3B3B3B00, style._pushEdgeColor},
        {gui::ButtonStyle::kFrameHovered | gui::ButtonStyle::kFrameFocused, style._hoverColor,
         style._hoverEdgeColor},
        {gui::ButtonStyle::kFrameFocused | gui::ButtonStyle::kFrameInactive, style._focusColor,
         style._focusEdgeColor},
        {gui::ButtonStyle::kFrameInactive, style.disabledColor(), style.disabledEdgeColor()},
        {gui::ButtonStyle::kFrameFocused | gui::ButtonStyle::kFrameNoEdge, style._focusColor,
         gui::Colors::clNone},
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags);
        rec.painter.calls.clear();
        style.drawFrame({5, 5, 60, 20}, c.flags);
        const DrawnFrame f = plainFrameOf(rec.painter);
        CHECK(f.fill == mappedColor(c.fill));
        CHECK(f.edge == (c.edge == gui::Colors::clNone ? gui::Colors::clNone : mappedColor(c.edge)));
    }
}

TEST_CASE("a button with no fill draws its edge in palette 50, or nothing when asked", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::ButtonStyle style(gui::ButtonStyle::instance());
    style._color = gui::Colors::clNone;
    style._edgeColor = 0x12345600;
    Recording rec;
    style.drawFrame({0, 0, 30, 20}, 0);
    DrawnFrame f = plainFrameOf(rec.painter);
    CHECK(f.fill == gui::Colors::clNone);
    CHECK(f.edge == mappedColor(50));

    rec.painter.calls.clear();
    style.drawFrame({0, 0, 30, 20}, gui::ButtonStyle::kFrameNoEdge | gui::ButtonStyle::kFrameNothingUnset);
    CHECK(rec.painter.calls.empty());

    rec.painter.calls.clear();
    style._shadow = 50;
    style._color = 0x20202000;
    style.drawFrame({0, 0, 30, 20}, 0);
    // The shadow first, moved by 2, then the frame.
    REQUIRE(rec.painter.calls.size() == 4);
    CHECK(rec.painter.calls[0].ints == std::vector<int>{2, 2, 30, 20});
    CHECK(rec.painter.calls[2].ints == std::vector<int>{0, 0, 30, 20});
}

TEST_CASE("an edit field's fill and edge by state", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::EditStyle style(gui::EditStyle::instance());
    style._disabledColor = 0x11111100;
    style._readOnlyColor = 0x22222200;
    Recording rec;
    using E = gui::EditStyle;
    struct Case {
        uint32_t flags;
        uint32_t fill;
        uint32_t edge;
    } cases[] = {
        {E::kEditFocused | E::kEditHovered, style._color, style._focusEdgeColor},
        {E::kEditHovered, style._color, style._hoverEdgeColor},
        {E::kEditDisabled | E::kEditReadOnly, 0x11111100, style._edgeColor},
        {E::kEditReadOnly | E::kEditError, 0x22222200, style._edgeColor},
        {E::kEditError | E::kEditNoEdge, 0xFFC0CB00, gui::Colors::clNone},
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags);
        rec.painter.calls.clear();
        style.drawFrame({0, 0, 80, 22}, c.flags);
        const DrawnFrame f = plainFrameOf(rec.painter);
        CHECK(f.fill == c.fill);
        CHECK(f.edge == c.edge);
    }
    // Unset disabled colours fall back to the normal ones.
    style._disabledColor = gui::Colors::clNone;
    style._disabledEdgeColor = gui::Colors::clNone;
    rec.painter.calls.clear();
    style.drawFrame({0, 0, 80, 22}, E::kEditDisabled);
    CHECK(plainFrameOf(rec.painter).fill == style._color);
    CHECK(plainFrameOf(rec.painter).edge == style._edgeColor);
}

TEST_CASE("ten shadow rings grow more opaque inwards, the last one step fainter", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    Recording rec;
    gui::WindowStyle::instance().drawShadowRings({0, 0, 200, 100}, 10);
    auto rings = rec.painter.of("drawRect");
    REQUIRE(rings.size() == 10);
    const int alphas[] = {5, 8, 13, 20, 29, 40, 53, 68, 85, 103};
    for (int i = 0; i < 10; ++i) CHECK(int(rings[size_t(i)].a) == alphas[i]);
    CHECK(rings[0].ints == std::vector<int>{4, 4, 196, 96});
    rec.painter.calls.clear();
    gui::WindowStyle::instance().drawShadowRings({0, 0, 200, 100}, 0);
    applyTheme("[form]\nedgeColor=default\n");
    theme::settings().form.edgeColor = gui::Colors::clNone;
    gui::WindowStyle::instance().drawShadowRings({0, 0, 200, 100}, 3);
    CHECK(rec.painter.calls.empty());
}

TEST_CASE("a floating window with radius 8: rounded caption top, rounded body bottom", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::WindowStyle style(gui::WindowStyle::instance());
    style._radius = 8;
    Recording rec;
    style.drawCaptionPiece({0, 0, 100, 30}, 0);
    CHECK(cornerImagesAt(rec.painter) == std::vector<int>{0, 0, 84, 0});
    // Open at the bottom: left and right sides and the top, no bottom.
    auto lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].ints == std::vector<int>{0, 8, 0, 30, 100, 8, 100, 30, 8, 0, 92, 0});

    rec.painter.calls.clear();
    style.drawBody({0, 30, 100, 50}, 0);
    CHECK(cornerImagesAt(rec.painter) == std::vector<int>{0, 64, 84, 64});
    lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].ints == std::vector<int>{0, 30, 0, 72, 100, 30, 100, 72, 8, 80, 92, 80});
}

TEST_CASE("window edge colours: popups grey, dialogs blended with the selection colour", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const gui::WindowStyle& style = gui::WindowStyle::instance();
    Recording rec;
    style.drawBody({0, 0, 50, 40}, gui::kWindowPopup | gui::kWindowNoCaptionText);
    CHECK(plainFrameOf(rec.painter).edge == 0x99999900);
    CHECK(rec.painter.of("drawRect").size() == 1);
    rec.painter.calls.clear();
    style.drawCaptionPiece({0, 0, 50, 20}, gui::kWindowDialogLook);
    CHECK(plainFrameOf(rec.painter).fill == mappedColor(49));
    CHECK(plainFrameOf(rec.painter).edge == gui::blendColors(15, 0xC7CCD000, 0.8f));
}

TEST_CASE("navigator buttons: state order, row ends and nothing without colours", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::NavigatorStyle style(gui::NavigatorStyle::instance());
    style._outerRadius = 4;
    Recording rec;
    style.draw({0, 0, 40, 20}, 0);
    CHECK(rec.painter.calls.empty());
    style.draw({0, 0, 40, 20}, gui::NavigatorStyle::kNavInactive | gui::NavigatorStyle::kNavPushed);
    CHECK(rec.painter.calls.empty());
    style.draw({0, 0, 40, 20}, gui::NavigatorStyle::kNavPushed | gui::NavigatorStyle::kNavChecked |
                                   gui::NavigatorStyle::kNavFirstInRow);
    // Only the first radius is set: the two left corners.
    CHECK(cornerImagesAt(rec.painter) == std::vector<int>{0, 0, 0, 12});
    CHECK(drawnColor(rec.painter.of("fillRect")[0]) == style._pushColor);
}

TEST_CASE("edit-field buttons keep the first theme; edit styles hand out their own copies", "[style]") {
    ThemeSettingsGuard guard;
    const gui::EditNavigatorStyle& first = gui::EditNavigatorStyle::instance();
    const uint32_t firstEdge = first._buttonEdgeColor;
    applyTheme("[edit]\nedgeColor=0A0B0C\nfocusEdgeColor=0D0E0F\n");
    CHECK(&gui::EditNavigatorStyle::instance() == &first);
    CHECK(gui::EditNavigatorStyle::instance()._buttonEdgeColor == firstEdge);
    CHECK(first._color == 0xEDEDED00);

    // The current edit style's buttons are the shared instance.
    CHECK(gui::EditStyle::instance().navigatorStyle().get() == &first);
    // Another edit style gets a private copy with its own edges, once.
    adt::SharedPtr<gui::EditStyle> own(new gui::EditStyle(gui::EditStyle::instance()));
    own->_radius = 5;
    own->_disabledEdgeColor = 0x01020300;
    adt::SharedPtr<gui::EditNavigatorStyle> buttons = own->navigatorStyle();
    CHECK(buttons.get() != &first);
    CHECK(buttons->_copied == 1);
    CHECK(buttons->_buttonEdgeColor == 0x0A0B0C00);
    CHECK(buttons->_pushEdgeColor == 0x0D0E0F00);
    CHECK(buttons->_outerRadius == 5);
    CHECK(buttons->_disabledEdgeColor == 0x01020300);
    CHECK(own->navigatorStyle() == buttons);

    // The disabled edge setter acts on copies only.
    gui::EditNavigatorStyle& shared = gui::EditNavigatorStyle::instance();
    const uint32_t before = shared._disabledEdgeColor;
    shared.setDisabledEdgeColor(0x05050500);
    CHECK(shared._disabledEdgeColor == before);
}

TEST_CASE("edit-field buttons: focus and hover edges, spin halves", "[style]") {
    ThemeSettingsGuard guard;
    gui::EditNavigatorStyle style(gui::EditNavigatorStyle::instance());
    style._outerRadius = 4;
    style._navFlags = gui::EditNavigatorStyle::kNoLeftEdge;
    Recording rec;
    style.draw({0, 0, 20, 20}, gui::EditNavigatorStyle::kEditFocused | gui::EditNavigatorStyle::kEditHovered);
    auto lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    CHECK(drawnColor(lines[0]) == style._pushEdgeColor);
    // No left side.
    CHECK(lines[0].ints.size() == 12);

    rec.painter.calls.clear();
    style.draw({0, 0, 20, 10}, gui::EditNavigatorStyle::kSpinUpper);
    CHECK(cornerImagesAt(rec.painter) == std::vector<int>{12, 0});

    rec.painter.calls.clear();
    style.draw({0, 0, 20, 10}, gui::EditNavigatorStyle::kSpinLower | gui::EditNavigatorStyle::kSquare);
    CHECK(cornerImagesAt(rec.painter).empty());
    lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    // Left, right and the bottom side; the side shared with the upper half
    // stays open.
    CHECK(lines[0].ints == std::vector<int>{0, 0, 0, 10, 20, 0, 20, 10, 0, 10, 20, 10});

    CHECK_THROWS(gui::drawEditNavigatorButton({0, 0, 10, 10}, -1, 0, 0, true));
}
