#include "gui/style_navigator.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "gui/style_edit.h"
#include "gui/style_frame.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

uint32_t navigatorColorOr(uint32_t setting, uint32_t fallback) {
    return setting != Colors::clNone ? setting : fallback;
}

void fillNavigatorRect(int x, int y, int w, int h, uint32_t color) {
    if (color == Colors::clNone || w <= 0 || h <= 0) return;
    drawStyledFrame({x, y, w, h}, {}, color, Colors::clNone);
}

// Fill and edge of a navigator button in the state of flags; inactive
// colours come from the caller.
void navigatorStateColors(const NavigatorStyle& style, uint32_t flags, uint32_t inactiveFill,
                          uint32_t inactiveEdge, uint32_t& fill, uint32_t& edge) {
    if (flags & NavigatorStyle::kNavInactive) {
        fill = inactiveFill;
        edge = inactiveEdge;
    } else if (flags & NavigatorStyle::kNavPushed) {
        fill = style._pushColor;
        edge = style._pushEdgeColor;
    } else if (flags & NavigatorStyle::kNavHovered) {
        fill = style._hoverColor;
        edge = style._hoverEdgeColor;
    } else if (flags & NavigatorStyle::kNavChecked) {
        fill = style._checkColor;
        edge = style._checkEdgeColor;
    } else {
        fill = style._buttonColor;
        edge = style._buttonEdgeColor;
    }
}

}  // namespace

NavigatorStyle::NavigatorStyle() {
    const theme::ThemeSettings& t = theme::settings();
    _color = kWhite;
    _paddingLeft = std::max(0, t.navPadding.left);
    _paddingRight = std::max(0, t.navPadding.right);
    _paddingTop = std::max(0, t.navPadding.top);
    _paddingBottom = std::max(0, t.navPadding.bottom);
    _buttonColor = t.nav.color;
    _hoverColor = navigatorColorOr(t.nav.hoverColor, 0xF0F3FF00);
    _hoverEdgeColor = navigatorColorOr(t.nav.hoverEdgeColor, 0x7F9DB900);
    _pushColor = navigatorColorOr(t.nav.pushColor, 0xC1DCFC00);
    _pushEdgeColor = navigatorColorOr(t.nav.pushEdgeColor, 0x7F9DB900);
    _checkColor = navigatorColorOr(t.nav.checkColor, 0xDBE2EA00);
    _checkEdgeColor = navigatorColorOr(t.nav.checkEdgeColor, 0x7DA2CE00);
    _separatorColor = navigatorColorOr(t.nav.separatorColor, 0xA0A0A400);
}

NavigatorStyle& NavigatorStyle::instance() {
    return CurrentStyleSlot<NavigatorStyle>::get();
}

adt::SharedPtr<NavigatorStyle> NavigatorStyle::sharedInstance() {
    return CurrentStyleSlot<NavigatorStyle>::shared();
}

const GenericStyle& NavigatorStyle::defaultStyle() const {
    return instance();
}

void NavigatorStyle::draw(const SDL_Rect& rect, uint32_t flags) const {
    uint32_t fill, edge;
    navigatorStateColors(*this, flags, inactiveColor(_buttonColor), inactiveColor(_buttonEdgeColor), fill,
                         edge);
    if (fill == Colors::clNone && edge == Colors::clNone) return;
    const BorderRadius radius{(flags & kNavVerticalRow) != 0,
                              (flags & kNavFirstInRow) ? _outerRadius : _innerRadius,
                              (flags & kNavLastInRow) ? _outerRadius : _innerRadius};
    drawStyledFrame(rect, radius, fill, edge);
}

EditNavigatorStyle::EditNavigatorStyle() {
    _color = 0xEDEDED00;
    _buttonColor = 0xEDEDED00;
    const adt::SharedPtr<EditStyle> edit = EditStyle::sharedInstance();
    const adt::SharedPtr<NavigatorStyle> nav = NavigatorStyle::sharedInstance();
    _buttonEdgeColor = navigatorColorOr(edit->_edgeColor, nav->_buttonEdgeColor);
    _hoverEdgeColor = navigatorColorOr(edit->_hoverEdgeColor, nav->_hoverEdgeColor);
    _pushEdgeColor = navigatorColorOr(edit->_focusEdgeColor, nav->_pushEdgeColor);
    _outerRadius = edit->_radius >= 0 ? edit->_radius : nav->_outerRadius;
    _innerRadius = edit->_radius >= 0 ? edit->_radius : nav->_innerRadius;
}

EditNavigatorStyle& EditNavigatorStyle::instance() {
    return *sharedInstance();
}

adt::SharedPtr<EditNavigatorStyle> EditNavigatorStyle::sharedInstance() {
    // Once per process and never registered: the first theme stays.
    static const adt::SharedPtr<EditNavigatorStyle> once(new EditNavigatorStyle());
    return once;
}

const GenericStyle& EditNavigatorStyle::defaultStyle() const {
    return instance();
}

void EditNavigatorStyle::setDisabledEdgeColor(uint32_t color) {
    if (!_copied) return;
    _disabledEdgeColor = colorOrCurrent<EditNavigatorStyle>(color, &EditNavigatorStyle::_disabledEdgeColor);
}

void EditNavigatorStyle::draw(const SDL_Rect& rect, uint32_t flags) const {
    const uint32_t inactiveFill =
        _disabledColor != Colors::clNone ? _disabledColor : inactiveColor(_buttonColor);
    const uint32_t inactiveEdge =
        _disabledEdgeColor != Colors::clNone ? _disabledEdgeColor : inactiveColor(_buttonEdgeColor);
    uint32_t fill, edge;
    navigatorStateColors(*this, flags, inactiveFill, inactiveEdge, fill, edge);
    if (flags & kEditFocused)
        edge = _pushEdgeColor;
    else if (flags & kEditHovered)
        edge = _hoverEdgeColor;
    if (fill == Colors::clNone && edge == Colors::clNone) return;
    const int radius = ((flags & kSquare) && !(flags & kKeepRadius)) ? 0 : _outerRadius;
    if (flags & (kSpinUpper | kSpinLower)) {
        drawEditNavigatorButton(rect, radius, fill, edge, (flags & kSpinUpper) != 0);
        return;
    }
    drawStyledFrame(rect, {(flags & kNavVerticalRow) != 0, 0, radius}, fill, edge, DrawCorners::All,
                    (_navFlags & kNoLeftEdge) ? DrawEdges::NoLeft : DrawEdges::All);
}

void drawEditNavigatorButton(const SDL_Rect& rect, int radius, uint32_t color, uint32_t edgeColor,
                             bool upper) {
    if (color == Colors::clNone && edgeColor == Colors::clNone) return;
    const int borderRadius = radius;
    ADT_ASSERT_TEXT(borderRadius >= 0, "borderRadius >= 0");
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    const int r = std::min(borderRadius, h);
    if (r == 0) {
        fillNavigatorRect(x, y, w, h, color);
        if (edgeColor == Colors::clNone) return;
        const int sideY = upper ? y : y + h;
        const SDL_Point segments[6] = {{x, y},         {x, y + h}, {x + w, y},
                                       {x + w, y + h}, {x, sideY}, {x + w, sideY}};
        fl_color_with_alpha(edgeColor, 255);
        painter->drawLines(segments, 6);
        return;
    }
    fillNavigatorRect(x, y, w - r, h, color);
    fillNavigatorRect(x + w - r, upper ? y + r : y, r, h - r, color);
    if (edgeColor != Colors::clNone) {
        fl_color_with_alpha(edgeColor, 255);
        if (upper) {
            const SDL_Point line[3] = {{x, y + h}, {x, y}, {x + w - r, y}};
            painter->drawPolyline(line, 3);
            const SDL_Point right[2] = {{x + w, y + r}, {x + w, y + h}};
            painter->drawLines(right, 2);
        } else {
            const SDL_Point line[3] = {{x, y}, {x, y + h}, {x + w - r, y + h}};
            painter->drawPolyline(line, 3);
            const SDL_Point right[2] = {{x + w, y}, {x + w, y + h - r}};
            painter->drawLines(right, 2);
        }
    }
    if (upper)
        drawFrameCorner(x + w - 2 * r, y, r, 1, color, edgeColor, 255);
    else
        drawFrameCorner(x + w - 2 * r, y + h - 2 * r, r, 3, color, edgeColor, 255);
}

}  // namespace gui
