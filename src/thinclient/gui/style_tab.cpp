#include "gui/style_tab.h"

#include <algorithm>

#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "gui/style_frame.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

uint32_t tabSettingOrWhite(uint32_t setting) {
    return setting != Colors::clNone ? setting : kWhite;
}

void fillTabBand(int x, int y, int w, int h, uint32_t color) {
    if (w <= 0 || h <= 0) return;
    drawStyledFrame({x, y, w, h}, {}, color, Colors::clNone);
}

}  // namespace

PagesStyle::PagesStyle() {
    readSettings(theme::settings().page, theme::settings().pagePadding);
}

void PagesStyle::readSettings(const theme::PagesSettings& section, const theme::PaddingSettings& padding) {
    _color = tabSettingOrWhite(section.color);
    _paddingLeft = std::max(0, padding.left);
    _paddingRight = std::max(0, padding.right);
    _paddingTop = std::max(0, padding.top);
    _paddingBottom = std::max(0, padding.bottom);
    _headerColor = tabSettingOrWhite(section.headerColor);
    _disabledHeaderColor = tabSettingOrWhite(section.disabledHeaderColor);
    // The sections' "edgeColor" is deliberately not applied: every tab strip
    // keeps the one grey edge.
    _edgeColor = kEdgeColor;
    _lineColor = tabSettingOrWhite(section.lineColor);
    _topMarginHeaderColor = tabSettingOrWhite(section.topMarginHeaderColor);
    _options = uint8_t((section.allcaps ? kAllCaps : 0) | (section.boldActive ? kBoldActive : 0));
    _lineWidth = std::max(0, section.lineWidth);
    _topMarginHeader = std::max(0, section.topMarginHeader);
    _radius = std::max(0, section.borderRadius);
}

PagesStyle& PagesStyle::instance() {
    return CurrentStyleSlot<PagesStyle>::get();
}

adt::SharedPtr<PagesStyle> PagesStyle::sharedInstance() {
    return CurrentStyleSlot<PagesStyle>::shared();
}

const GenericStyle& PagesStyle::defaultStyle() const {
    if (_options & kTabsStyle) return TabsStyle::instance();
    return instance();
}

void PagesStyle::setHeaderColor(uint32_t color) {
    _headerColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_headerColor);
}
void PagesStyle::setDisabledHeaderColor(uint32_t color) {
    _disabledHeaderColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_disabledHeaderColor);
}
void PagesStyle::setEdgeColor(uint32_t color) {
    _edgeColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_edgeColor);
}
void PagesStyle::setLineColor(uint32_t color) {
    _lineColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_lineColor);
}
void PagesStyle::setTopMarginHeaderColor(uint32_t color) {
    _topMarginHeaderColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_topMarginHeaderColor);
}
void PagesStyle::setHeaderBottomLineColor(uint32_t color) {
    _headerBottomLineColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_headerBottomLineColor);
}
void PagesStyle::setOtherEdgeColor(uint32_t color) {
    _otherEdgeColor = colorOrCurrent<PagesStyle>(color, &PagesStyle::_otherEdgeColor);
}
void PagesStyle::setActiveTextColor(uint32_t color) {
    if (color == Colors::clNone) {
        const PagesStyle& current = instance();
        color = current._activeTextColor != Colors::clNone ? current._activeTextColor : current._textColor;
    }
    _activeTextColor = color;
}

void PagesStyle::drawTabFace(uint32_t flags, uint32_t faceColor, int x, int y, int w, int h) const {
    const bool highlighted = (flags & kTabHighlighted) != 0;
    uint32_t fill;
    uint32_t edge;
    if ((flags & kTabCurrent) || highlighted) {
        fill = faceColor != Colors::clNone ? faceColor : _headerColor;
        edge = _edgeColor;
        if (highlighted && !(flags & kTabCurrent)) {
            edge = _hoverEdgeColor != Colors::clNone ? _hoverEdgeColor : _edgeColor;
            const PagesStyle& family =
                (_options & kTabsStyle) ? static_cast<const PagesStyle&>(TabsStyle::instance()) : instance();
            if (edge == family._edgeColor) edge = kHoverEdgeColor;
        }
    } else {
        fill = faceColor != Colors::clNone ? faceColor : _disabledHeaderColor;
        edge = _otherEdgeColor;
    }

    const bool top = (flags & kTabHeadersTop) != 0;
    SDL_Rect r{x, y, w, h};
    BorderRadius radius;
    radius.verticalOrientation = true;
    if (top) {
        r.h = (flags & kTabFirstRow) ? h - 1 : h + _radius;
        radius.leftSideRadius = _radius;
    } else {
        if (!(flags & kTabFirstRow)) {
            r.y = y - _radius;
            r.h = h + _radius;
        }
        radius.rightSideRadius = _radius;
    }
    drawStyledFrame(r, radius, fill, edge, DrawCorners::All, top ? DrawEdges::NoBottom : DrawEdges::NoTop, 255);

    if ((_options & kNoPageLine) || _lineWidth == 0) return;
    if ((flags & (kTabOther | kTabHighlighted)) == kTabOther) return;
    if ((flags & (kTabHeadersTop | kTabFirstRow)) == kTabHeadersTop) return;
    const uint32_t lineColor = highlighted ? _headerBottomLineColor : _lineColor;
    if (lineColor == Colors::clNone) return;
    const int c = std::min(r.h / 2, _lineWidth);
    const int bandY = r.y + r.h - c;
    if (top || _radius == 0)
        fillTabBand(r.x + 1, bandY, r.w - 1, c, lineColor);
    else
        fillTabBand(r.x + _radius, bandY, r.w - 2 * _radius, c, lineColor);
    if (edge == Colors::clNone) return;
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    const int lineY = top ? r.y : r.y + r.h;
    fl_color_with_alpha(edge, 255);
    painter->drawLine(r.x + _radius, lineY, r.x + r.w - _radius, lineY);
}

void PagesStyle::drawPanel(const SDL_Rect& rect, uint32_t flags) const {
    if (_color != Colors::clNone) fillTabBand(rect.x, rect.y, rect.w, rect.h, _color);
    if (_edgeColor == Colors::clNone) return;
    constexpr uint32_t kAllSidesOff = kPanelNoLeft | kPanelNoRight | kPanelNoTop | kPanelNoBottom;
    if ((flags & kAllSidesOff) == kAllSidesOff) return;
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;

    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    const bool above = (flags & kPanelHeadersAbove) != 0;
    const bool left = !(flags & kPanelNoLeft);
    const bool right = !(flags & kPanelNoRight);
    const bool away = !(flags & (above ? kPanelNoBottom : kPanelNoTop));
    fl_color_with_alpha(_edgeColor, 255);
    if (!left && !away && right) {
        painter->drawLine(x + w, y + h, x + w, y);
        return;
    }
    // Far and near edge of the panel seen from the headers.
    const int nearY = above ? y : y + h;
    const int farY = above ? y + h : y;
    SDL_Point points[6];
    int count = 0;
    auto addSide = [&](SDL_Point a, SDL_Point b) {
        if (count == 0 || points[count - 1].x != a.x || points[count - 1].y != a.y) points[count++] = a;
        points[count++] = b;
    };
    if (left) addSide({x, nearY}, {x, farY});
    if (away) addSide({x, farY}, {x + w, farY});
    if (right) addSide({x + w, farY}, {x + w, nearY});
    // One connected path is a polyline; the two sides around a left-out far
    // side are separate segments.
    if (left && right && !away)
        painter->drawLines(points, count);
    else
        painter->drawPolyline(points, count);
}

TabsStyle::TabsStyle() {
    readSettings(theme::settings().tab, theme::settings().tabPadding);
    _options |= kTabsStyle;
    const theme::TabHeaderLine& line = theme::settings().headerBottomLine;
    _headerBottomLineColor = line.color != Colors::clNone ? line.color : kEdgeColor;
    _headerBottomLineWidth = std::max(0, line.width);
}

TabsStyle& TabsStyle::instance() {
    return CurrentStyleSlot<TabsStyle>::get();
}

adt::SharedPtr<TabsStyle> TabsStyle::sharedInstance() {
    return CurrentStyleSlot<TabsStyle>::shared();
}

}  // namespace gui
