#include "gui/style_button.h"

#include <algorithm>

#include "gui/style_frame.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr uint32_t kDarkPushedFillColor = 0x3B3B3B00;
constexpr uint32_t kShadowDarkest = 0x80808000;

uint32_t buttonColorOr(uint32_t setting, uint32_t fallback) {
    return setting != Colors::clNone ? setting : fallback;
}

}  // namespace

ButtonStyle::ButtonStyle() {
    const theme::ButtonSettings& s = theme::settings().button;
    _color = buttonColorOr(s.color, kWhite);
    _hoverColor = buttonColorOr(s.hoverColor, 0xE1E8FF00);
    _hoverEdgeColor = buttonColorOr(s.hoverEdgeColor, 0x42A5F500);
    _pushColor = buttonColorOr(s.pushColor, 0xC1DCFC00);
    _pushEdgeColor = buttonColorOr(s.pushEdgeColor, 0x3484C400);
    _focusColor = buttonColorOr(s.focusColor, kWhite);
    _focusEdgeColor = buttonColorOr(s.focusEdgeColor, _pushEdgeColor);
    _disabledColor = _color;
}

ButtonStyle& ButtonStyle::instance() {
    return CurrentStyleSlot<ButtonStyle>::get();
}

adt::SharedPtr<ButtonStyle> ButtonStyle::sharedInstance() {
    return CurrentStyleSlot<ButtonStyle>::shared();
}

const GenericStyle& ButtonStyle::defaultStyle() const {
    return instance();
}

uint32_t ButtonStyle::disabledColor() const {
    if (_disabledColor != Colors::clNone) return _disabledColor;
    if (_color != Colors::clNone) return inactiveColor(_color);
    return sharedInstance()->_color;
}

uint32_t ButtonStyle::disabledEdgeColor() const {
    if (_disabledEdgeColor != Colors::clNone) return _disabledEdgeColor;
    if (_edgeColor != Colors::clNone) return inactiveColor(_edgeColor);
    return sharedInstance()->_edgeColor;
}

void ButtonStyle::drawShadow(const SDL_Rect& rect) const {
    if (_shadow == 0) return;
    // Stronger shadows are darker: 100 is the darkest grey, 0 white.
    const float strength = float(std::clamp(_shadow, 0, 100)) / 100.0f;
    const uint32_t shade = blendColors(kShadowDarkest, kWhite, strength);
    drawStyledFrame({rect.x + 2, rect.y + 2, rect.w, rect.h}, {false, _radius, _radius}, shade, shade);
}

void ButtonStyle::drawFrame(const SDL_Rect& rect, uint32_t flags) const {
    const bool noEdge = flags & kFrameNoEdge;
    uint32_t fill, edge;
    if (flags & kFramePushed) {
        fill = (_flags & kDarkPushedFill) ? kDarkPushedFillColor : _pushColor;
        edge = _pushEdgeColor;
    } else if (flags & kFrameHovered) {
        fill = _hoverColor;
        edge = _hoverEdgeColor;
    } else if (flags & kFrameFocused) {
        fill = _focusColor;
        edge = noEdge ? Colors::clNone : _focusEdgeColor;
    } else if (flags & kFrameInactive) {
        fill = disabledColor();
        edge = noEdge ? Colors::clNone : disabledEdgeColor();
    } else {
        fill = _color;
        edge = noEdge ? Colors::clNone : _edgeColor;
    }
    if (fill == Colors::clNone) {
        if (edge == Colors::clNone && (flags & kFrameNothingUnset)) return;
        edge = (flags & kFrameInactive) ? inactiveColor(Palette::lightGrey) : Palette::lightGrey;
    }
    drawShadow(rect);
    drawStyledFrame(rect, {false, _radius, _radius}, fill, edge, DrawCorners::All, DrawEdges::All,
                    uint8_t(std::min<uint16_t>(_alpha, 255)));
}

uint32_t ButtonStyle::textColorFor(uint32_t flags) const {
    uint32_t byState = Colors::clNone;
    if (flags & kFramePushed)
        byState = _pushTextColor;
    else if (flags & kFrameHovered)
        byState = _hoverTextColor;
    else if (flags & kFrameFocused)
        byState = _focusTextColor;
    else if (flags & kFrameInactive)
        byState = _disabledTextColor;
    return byState != Colors::clNone ? byState : _textColor;
}

void ButtonStyle::setEdgeColor(uint32_t color) {
    _edgeColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_edgeColor);
}
void ButtonStyle::setDisabledColor(uint32_t color) {
    _disabledColor = color != Colors::clNone ? color : sharedInstance()->disabledColor();
}
void ButtonStyle::setDisabledEdgeColor(uint32_t color) {
    _disabledEdgeColor = color != Colors::clNone ? color : sharedInstance()->disabledEdgeColor();
}
void ButtonStyle::setHoverColor(uint32_t color) {
    _hoverColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_hoverColor);
}
void ButtonStyle::setHoverEdgeColor(uint32_t color) {
    _hoverEdgeColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_hoverEdgeColor);
}
void ButtonStyle::setPushColor(uint32_t color) {
    _pushColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_pushColor);
}
void ButtonStyle::setPushEdgeColor(uint32_t color) {
    _pushEdgeColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_pushEdgeColor);
}
void ButtonStyle::setFocusColor(uint32_t color) {
    _focusColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_focusColor);
}
void ButtonStyle::setFocusEdgeColor(uint32_t color) {
    _focusEdgeColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_focusEdgeColor);
}
void ButtonStyle::setHoverTextColor(uint32_t color) {
    _hoverTextColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_hoverTextColor);
}
void ButtonStyle::setPushTextColor(uint32_t color) {
    _pushTextColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_pushTextColor);
}
void ButtonStyle::setDisabledTextColor(uint32_t color) {
    _disabledTextColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_disabledTextColor);
}
void ButtonStyle::setFocusTextColor(uint32_t color) {
    _focusTextColor = colorOrCurrent<ButtonStyle>(color, &ButtonStyle::_focusTextColor);
}

}  // namespace gui
