// The faces the widget styles draw, as golden sheets at pixel scale 1 and
// 2: styled frames, buttons, edit fields and their buttons, check boxes and
// radio buttons, navigator rows and window pieces.
#include <catch2/catch.hpp>

#include "gui/style_button.h"
#include "gui/style_check.h"
#include "gui/style_edit.h"
#include "gui/style_frame.h"
#include "gui/style_grid.h"
#include "gui/style_navigator.h"
#include "gui/style_window.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

const int kStyleSheetW = 320;
const int kStyleSheetH = 240;

void drawFrameRow() {
    gui::drawStyledFrame({5, 5, 40, 24}, {}, 0xDCEBFC00, 0x0083FF00);
    gui::drawStyledFrame({50, 5, 40, 24}, {}, 0xEEF7FF00, 0x3484C400, gui::DrawCorners::All,
                         gui::DrawEdges::NoBottom);
    gui::drawStyledFrame({95, 5, 40, 24}, {false, 6, 6}, 0xE1E8FF00, 0x42A5F500);
    gui::drawStyledFrame({140, 5, 30, 16}, {false, 20, 20}, 0xC1DCFC00, 0x3484C400);
    gui::drawStyledFrame({175, 5, 40, 24}, {true, 8, 0}, 0xF9F9F900, 0x99999900, gui::DrawCorners::All,
                         gui::DrawEdges::NoBottom);
    gui::drawStyledFrame({220, 5, 40, 24}, {false, 12, 0}, 0xFFC0CB00, 0xC7CCD000, gui::DrawCorners::Left,
                         gui::DrawEdges::All, 160);
    gui::drawDottedRect(268, 7, 40, 20, 0);
}

void drawButtonRow() {
    gui::ButtonStyle style(gui::ButtonStyle::instance());
    style._radius = 4;
    const uint32_t states[] = {0, gui::ButtonStyle::kFrameHovered, gui::ButtonStyle::kFramePushed,
                               gui::ButtonStyle::kFrameFocused, gui::ButtonStyle::kFrameInactive};
    int x = 5;
    for (uint32_t state : states) {
        style.drawFrame({x, 40, 50, 22}, state);
        x += 56;
    }
    style._shadow = 60;
    style._flags = gui::ButtonStyle::kDarkPushedFill;
    style.drawFrame({x, 40, 30, 22}, gui::ButtonStyle::kFramePushed);
}

void drawEditRow() {
    gui::EditStyle style(gui::EditStyle::instance());
    style._radius = 3;
    const uint32_t states[] = {0, gui::EditStyle::kEditHovered, gui::EditStyle::kEditFocused,
                               gui::EditStyle::kEditError, gui::EditStyle::kEditRoundLeftOnly};
    int x = 5;
    for (uint32_t state : states) {
        style.drawFrame({x, 72, 44, 22}, state);
        x += 50;
    }
    gui::EditNavigatorStyle buttons(gui::EditNavigatorStyle::instance());
    buttons._outerRadius = 4;
    buttons.draw({x, 72, 16, 11}, gui::EditNavigatorStyle::kSpinUpper);
    buttons.draw({x, 83, 16, 11},
                 uint32_t(gui::EditNavigatorStyle::kSpinLower) | gui::EditNavigatorStyle::kNavHovered);
    buttons._navFlags = gui::EditNavigatorStyle::kNoLeftEdge;
    buttons.draw({x + 22, 72, 20, 22}, gui::EditNavigatorStyle::kEditFocused);
}

void drawCheckRow() {
    using R = gui::RadioButtonStyle;
    const gui::CheckboxStyle& box = gui::CheckboxStyle::instance();
    const gui::RadioButtonStyle& radio = gui::RadioButtonStyle::instance();
    box.draw(5, 104, R::kCheckActive);
    box.draw(25, 104, R::kCheckActive | R::kCheckOn);
    box.draw(45, 104, R::kCheckActive | R::kCheckMixed);
    box.draw(65, 104, R::kCheckOn);
    box.drawMark(85, 104, 1, true, R::kCheckActive);
    radio.draw(110, 104, R::kCheckActive);
    radio.draw(130, 104, R::kCheckActive | R::kCheckOn);
    radio.draw(150, 104, R::kCheckActive | R::kCheckPushed | R::kCheckOn);
    gui::CheckLayout l;
    box.layout(140, 22, "Флажок", 0, l);
    box.drawLabel(l, 175, 100, 140, 22, "Флажок", R::kCheckActive | R::kCheckOn | R::kCheckFocused);
}

void drawNavigatorRow() {
    using N = gui::NavigatorStyle;
    gui::NavigatorStyle style(gui::NavigatorStyle::instance());
    style._outerRadius = 6;
    style._buttonColor = 0xF5F5F500;
    style._buttonEdgeColor = 0xC7CCD000;
    style.draw({5, 132, 40, 22}, N::kNavFirstInRow);
    style.draw({45, 132, 40, 22}, N::kNavChecked);
    style.draw({85, 132, 40, 22}, N::kNavHovered);
    style.draw({125, 132, 40, 22}, N::kNavPushed | N::kNavLastInRow);
    style.draw({175, 128, 24, 20}, N::kNavVerticalRow | N::kNavFirstInRow);
    style.draw({175, 148, 24, 20}, N::kNavVerticalRow | N::kNavLastInRow | N::kNavInactive);
}

void drawWindowRow() {
    gui::WindowStyle floating(gui::WindowStyle::instance());
    floating._radius = 8;
    floating.drawShadowRings({0, 168, 110, 72}, 4);
    floating.drawCaptionPiece({8, 176, 94, 20}, 0);
    floating.drawBody({8, 196, 94, 36}, 0);
    const gui::WindowStyle& plain = gui::WindowStyle::instance();
    plain.drawCaptionPiece({115, 176, 90, 20}, gui::kWindowDialogLook);
    plain.drawBody({115, 196, 90, 36}, gui::kWindowDialogLook);
    floating.drawCaptionPiece({215, 176, 45, 56}, gui::kWindowDockedLeft);
    floating.drawBody({265, 176, 50, 56}, gui::kWindowPopup | gui::kWindowNoCaptionText);
}

void drawCellRow() {
    gui::GridStyle style(gui::GridStyle::instance());
    style._cellRadius = 4;
    using G = gui::GridStyle;
    style.drawCellFrame({215, 130, 30, 16}, 0xF5F5F500, G::kCellLeft | G::kCellTop);
    style.drawCellFrame({245, 130, 30, 16}, 0xF5F5F500, G::kCellTop | G::kCellRight);
    style.drawCellFrame({215, 146, 30, 16}, gui::Colors::clNone, G::kCellLeft | G::kCellBottom);
    style.drawCellFrame({245, 146, 30, 16}, gui::Colors::clNone, G::kCellRight | G::kCellBottom);
    style._cellRadius = 0;
    style.drawCellFrame({285, 130, 30, 32}, gui::Colors::clNone,
                        G::kCellLeft | G::kCellRight | G::kCellTop | G::kCellBottom);
}

void styleFacesSheet() {
    drawFrameRow();
    drawButtonRow();
    drawEditRow();
    drawCheckRow();
    drawNavigatorRow();
    drawCellRow();
    drawWindowRow();
}

}  // namespace

TEST_CASE("Style faces sheet", "[golden][style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    for (int scale : {1, 2}) {
        Frame frame(scale);
        styleFacesSheet();
        const std::string png = frame.window.screenshot(0, 0, kStyleSheetW, kStyleSheetH);
        CHECK(compareGolden(goldenDir(), "style_faces_" + std::to_string(scale), png) == "");
    }
}
