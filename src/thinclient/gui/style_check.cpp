#include "gui/style_check.h"

#include <cmath>
#include <cstring>

#include "gui/cached_draw.h"
#include "gui/fltk/fl_draw.h"
#include "gui/style_frame.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr int kCheckRoundedBoxRadius = 3;

}  // namespace

RadioButtonStyle::RadioButtonStyle() {
    _color = Colors::clNone;
    _textColor = 0;
}

RadioButtonStyle& RadioButtonStyle::instance() {
    return CurrentStyleSlot<RadioButtonStyle>::get();
}

adt::SharedPtr<RadioButtonStyle> RadioButtonStyle::sharedInstance() {
    return CurrentStyleSlot<RadioButtonStyle>::shared();
}

const GenericStyle& RadioButtonStyle::defaultStyle() const {
    return instance();
}

void RadioButtonStyle::boxColors(uint32_t flags, uint32_t& box, uint32_t& edge) const {
    box = _boxColor != Colors::clNone ? _boxColor : (_color != Colors::clNone ? _color : kWhite);
    if (flags & kCheckPushed) {
        box = blendColors(box, FL_BLACK, 0.75f);
        edge = _pushEdgeColor;
    } else if (flags & kCheckHovered) {
        box = blendColors(kWhite, box, 0.4f);
        edge = _hoverEdgeColor;
    } else {
        edge = (flags & kCheckFocused) && _focusEdgeColor != Colors::clNone ? _focusEdgeColor : _edgeColor;
    }
}

void RadioButtonStyle::draw(int x, int y, uint32_t flags) const {
    uint32_t box, edge;
    boxColors(flags, box, edge);
    drawRadioIcon(x, y, _boxSize, (flags & kCheckOn) != 0, (flags & kCheckActive) != 0, box, _markColor,
                  edge);
}

int RadioButtonStyle::preferredWidth(const char* text) const {
    fl_font(_font, _fontSize);
    const double textWidth = text ? fl_width(text, int(std::strlen(text))) : 0;
    return int(std::lround(_boxSize + textWidth + 9));
}

int RadioButtonStyle::preferredHeight(int minimum) const {
    fl_font(_font, _fontSize);
    const int line = fl_height() + 2;
    return minimum > line ? minimum : line;
}

void RadioButtonStyle::layout(int w, int h, const char* text, uint32_t flags, CheckLayout& out) const {
    fl_font(_font, _fontSize);
    int tw = 0, th = 0;
    fl_measure(text, tw, th);
    const int e = std::min(w, tw + _boxSize + 9);
    const int f = (flags & kCheckCentred) ? (w - e) / 2 : 0;
    if (flags & kCheckBoxRight) {
        out.boxX = e + f - _boxSize - 1;
        out.textX = out.boxX - tw - 5;
    } else {
        out.boxX = f + 1;
        out.textX = _boxSize + f + 6;
    }
    out.boxY = (h - _boxSize) / 2 - 1;
    out.textY = (h - th) / 2 - 1;
    out.textW = tw;
    out.textH = th;
}

void RadioButtonStyle::drawLabel(const CheckLayout& l, int x, int y, int w, int h, const char* text,
                                 uint32_t flags) const {
    if (_color != Colors::clNone) drawStyledFrame({x, y, w, h}, {}, _color, Colors::clNone);
    draw(x + l.boxX, y + l.boxY, flags);
    fl_font(_font, _fontSize);
    fl_color((flags & kCheckActive) ? _textColor : inactiveColor(_textColor));
    if (text && *text) {
        fl_push_clip(x, y, w, h);
        fl_draw_in_box(text, x + l.textX, y + l.textY, l.textW, l.textH, FL_ALIGN_TOP_LEFT);
        fl_pop_clip();
    }
    if ((flags & kCheckFocused) && _showFocusRect && text && *text)
        drawDottedRect(x + l.textX - 1, y + l.textY, l.textW + 2, l.textH, _focusRectColor);
}

void RadioButtonStyle::setBoxColor(uint32_t color) {
    _boxColor = colorOrCurrent<RadioButtonStyle>(color, &RadioButtonStyle::_boxColor);
}
void RadioButtonStyle::setEdgeColor(uint32_t color) {
    _edgeColor = colorOrCurrent<RadioButtonStyle>(color, &RadioButtonStyle::_edgeColor);
}
void RadioButtonStyle::setMarkColor(uint32_t color) {
    _markColor = colorOrCurrent<RadioButtonStyle>(color, &RadioButtonStyle::_markColor);
}
void RadioButtonStyle::setHoverEdgeColor(uint32_t color) {
    _hoverEdgeColor = colorOrCurrent<RadioButtonStyle>(color, &RadioButtonStyle::_hoverEdgeColor);
}
void RadioButtonStyle::setPushEdgeColor(uint32_t color) {
    _pushEdgeColor = colorOrCurrent<RadioButtonStyle>(color, &RadioButtonStyle::_pushEdgeColor);
}

CheckboxStyle::CheckboxStyle() : _indeterminateColor(_markColor) {
    const theme::CheckboxSettings& s = theme::settings().checkbox;
    _boxRadius = s.boxRound ? kCheckRoundedBoxRadius : 0;
    setBoxColor(s.boxColor);
    setMarkColor(s.markColor);
    setEdgeColor(s.edgeColor);
}

CheckboxStyle& CheckboxStyle::instance() {
    return CurrentStyleSlot<CheckboxStyle>::get();
}

adt::SharedPtr<CheckboxStyle> CheckboxStyle::sharedInstance() {
    return CurrentStyleSlot<CheckboxStyle>::shared();
}

const GenericStyle& CheckboxStyle::defaultStyle() const {
    return instance();
}

void CheckboxStyle::draw(int x, int y, uint32_t flags) const {
    uint32_t box, edge;
    boxColors(flags, box, edge);
    const int state = (flags & kCheckOn) ? 1 : (flags & kCheckMixed) ? 2 : 0;
    drawCheckBoxIcon(x, y, _boxSize, state, (flags & kCheckActive) != 0, box, _markColor, _indeterminateColor,
                     edge, _boxRadius);
}

void CheckboxStyle::drawMark(int x, int y, int state, bool hovered, uint32_t flags) const {
    if (state == 1) flags |= kCheckOn;
    if (state == 2) flags |= kCheckMixed;
    if (hovered) flags |= kCheckHovered;
    draw(x, y, flags);
}

}  // namespace gui
