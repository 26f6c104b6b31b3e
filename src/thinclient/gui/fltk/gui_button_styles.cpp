// The default looks the buttons use until the theme installs its own.
#include "gui/fltk/gui_button_styles.h"

#include <cmath>
#include <cstring>

#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

namespace gui::toolkit {

Fl_Color ButtonStyle::backgroundColor(int stateFlags) const {
    switch (colourState(stateFlags)) {
    case kButtonPressed: return pressedColor != kUnsetColor ? pressedColor : color;
    case kButtonHover: return hoverColor != kUnsetColor ? hoverColor : color;
    case kButtonFocused: return focusedColor != kUnsetColor ? focusedColor : color;
    case kButtonInactive: return inactiveColor != kUnsetColor ? inactiveColor : fl_inactive(color);
    default: return color;
    }
}

void ButtonStyle::drawBackground(int x, int y, int w, int h, int stateFlags) const {
    if (w <= 0 || h <= 0) return;
    fl_color(backgroundColor(stateFlags));
    fl_rectf(x, y, w, h);
    if (stateFlags & kButtonNoBox) return;
    fl_color((stateFlags & kButtonInactive) ? fl_inactive(edgeColor) : edgeColor);
    fl_rect(x, y, w, h);
}

int RadioButtonStyle::measureWidth(const char* label) const {
    fl_font(font, fontSize());
    const double text = label ? fl_width(label, int(std::strlen(label))) : 0;
    return int(std::lround(indicatorSize + text + 9));
}

int RadioButtonStyle::measureHeight(int h) const {
    fl_font(font, fontSize());
    const int line = fl_height() + 2;
    return h > line ? h : line;
}

void RadioButtonStyle::layout(int w, int h, const char* label, int flags, IndicatorLayout& out) const {
    fl_font(font, fontSize());
    const int textW = label ? int(std::lround(fl_width(label, int(std::strlen(label))))) : 0;
    const int textH = fl_height();
    out.indicatorY = (h - indicatorSize) / 2;
    out.textY = (h - textH) / 2;
    out.textW = textW;
    out.textH = textH;
    if (flags & kIndicatorCentred) {
        out.indicatorX = (w - indicatorSize) / 2;
        out.textX = out.indicatorX;
        out.textW = 0;
    } else if (flags & kIndicatorRight) {
        out.indicatorX = w - indicatorSize - 2;
        out.textX = 2;
    } else {
        out.indicatorX = 2;
        out.textX = indicatorSize + 6;
    }
}

void RadioButtonStyle::draw(const IndicatorLayout& l, int x, int y, int w, int h, const char* label,
                            int flags) const {
    if (background != kUnsetColor) {
        fl_color(background);
        fl_rectf(x, y, w, h);
    }
    drawIndicator(x + l.indicatorX, y + l.indicatorY, flags);
    if (label && *label && l.textW > 0) {
        fl_font(font, fontSize());
        fl_color((flags & kIndicatorActive) ? textColor : fl_inactive(textColor));
        fl_draw(label, int(std::strlen(label)), x + l.textX, y + l.textY + l.textH - fl_descent());
    }
}

void RadioButtonStyle::drawIndicator(int x, int y, int flags) const {
    const bool active = flags & kIndicatorActive;
    const int s = indicatorSize;
    fl_color(active ? boxColor : fl_inactive(boxColor));
    fl_pie(x, y, s, s, 0, 360);
    fl_color(active ? edgeColor : fl_inactive(edgeColor));
    fl_arc(x, y, s, s, 0, 360);
    if (flags & kIndicatorOn) {
        fl_color(active ? markColor : fl_inactive(markColor));
        fl_pie(x + s / 4, y + s / 4, s - 2 * (s / 4), s - 2 * (s / 4), 0, 360);
    }
}

void CheckboxStyle::drawIndicator(int x, int y, int flags) const {
    const bool active = flags & kIndicatorActive;
    const int s = indicatorSize;
    fl_color(active ? boxColor : fl_inactive(boxColor));
    fl_rectf(x, y, s, s);
    fl_color(active ? edgeColor : fl_inactive(edgeColor));
    fl_rect(x, y, s, s);
    fl_color(active ? markColor : fl_inactive(markColor));
    if (flags & kIndicatorMixed) {
        fl_rectf(x + 3, y + 3, s - 6, s - 6);
    } else if (flags & kIndicatorOn) {
        // A tick two pixels thick.
        for (int d = 0; d < 2; ++d) {
            fl_line(x + 3, y + s / 2 + d - 1, x + s / 2 - 1, y + s - 4 + d);
            fl_line(x + s / 2 - 1, y + s - 4 + d, x + s - 4, y + 3 + d);
        }
    }
}

}  // namespace gui::toolkit
