// Drawing of the two scroll bars: a full bar with its buttons, arrows and
// slider while it is expanded, a thin strip with a thin slider otherwise.
#include <algorithm>

#include "cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui_mixins.h"
#include "gui_scroll.h"
#include "style_frame.h"
#include "style_scrollbar.h"

namespace gui {

namespace {

SDL_Rect scrollSdlRect(const ScrollRect& r) {
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

void fillScrollRect(const ScrollRect& r, uint32_t color, uint8_t alpha) {
    if (r.empty()) return;
    drawStyledFrame(scrollSdlRect(r), BorderRadius{}, color, Colors::clNone, DrawCorners::All, DrawEdges::All,
                    alpha);
}

void drawScrollSlider(const ScrollRect& r, bool vertical, int radius, uint32_t color, uint8_t alpha) {
    if (r.empty()) return;
    const BorderRadius round{vertical, std::max(radius, 0), std::max(radius, 0)};
    drawStyledFrame(scrollSdlRect(r), round, color, Colors::clNone, DrawCorners::All, DrawEdges::All, alpha);
}

// Start of a part along the bar, its length, and moving it.
int scrollAlongStart(const ScrollRect& r, bool vertical) {
    return vertical ? r.y : r.x;
}
int scrollAlongLength(const ScrollRect& r, bool vertical) {
    return vertical ? r.h : r.w;
}
void setScrollAlong(ScrollRect& r, bool vertical, int start, int length) {
    if (vertical) {
        r.y = start;
        r.h = length;
    } else {
        r.x = start;
        r.w = length;
    }
}

// Where the first button ends along the bar (the strip's start without
// buttons).
int scrollFirstButtonEnd(const ScrollBarParts& parts, bool vertical) {
    if (parts.firstButton.empty()) return scrollAlongStart(parts.strip, vertical);
    return scrollAlongStart(parts.firstButton, vertical) + scrollAlongLength(parts.firstButton, vertical);
}

}  // namespace

void Scrollable::drawScrollBars(ClientSize& client, int right, int bottom) {
    if (!_styleResolved) resolveStyle();
    const bool ha = isHorzScrollable(), va = isVertScrollable();
    if (!ha && !va) return;
    const ScrollBarMetrics m = metrics();
    const ScrollRect area = barClientRect(client);
    bool expandH = false, expandV = false;
    expandedBars(client, area, right, bottom, expandH, expandV);
    const int px = Fl::event_x(), py = Fl::event_y();

    for (const bool vertical : {true, false}) {
        if (vertical ? !va : !ha) continue;
        const ScrollRect strip =
            vertical ? vertScrollStrip(area, m.thickness, ha) : horzScrollStrip(area, m.thickness);
        if (strip.empty() || !fl_not_clipped(strip.x, strip.y, strip.w, strip.h)) continue;
        ScrollBarParts parts = scrollBarParts(strip, vertical, m, vertical ? vertAxis() : horzAxis());

        // During a thumb drag the thumb follows the pointer.
        const Push thumbPart = vertical ? Push::VERT_THUMB : Push::HORZ_THUMB;
        if (_active && _pushed == thumbPart) {
            if (vertical)
                setScrollAlong(parts.thumb, true, py + _vertThumbOffset, _vertThumbLength);
            else
                setScrollAlong(parts.thumb, false, px + _horzThumbOffset, _horzThumbLength);
        }

        // The thumb stays in its room: between the buttons (and their gaps)
        // on a full bar with buttons, else inside the client area.
        const bool expanded = vertical ? expandV : expandH;
        int low, high;
        if (m.showButtons && expanded) {
            low = scrollFirstButtonEnd(parts, vertical) + m.sliderGap;
            high = (parts.secondButton.empty()
                        ? scrollAlongStart(strip, vertical) + scrollAlongLength(strip, vertical)
                        : scrollAlongStart(parts.secondButton, vertical)) -
                   m.sliderGap;
        } else {
            low = vertical ? area.y : area.x;
            high = low + (vertical ? area.h : area.w);
        }
        const int length = scrollAlongLength(parts.thumb, vertical);
        int start = scrollAlongStart(parts.thumb, vertical);
        if (start < low)
            start = low;
        else if (start + length > high)
            start = high - length;
        setScrollAlong(parts.thumb, vertical, start, length);

        if (expanded) {
            // A pressed part of the other bar keeps this one cold.
            const int pushed = int(_pushed);
            const bool otherPressed = vertical ? (pushed >= 1 && pushed <= 5) : (pushed >= 6 && pushed <= 10);
            const bool hot = !otherPressed && (_active || (strip.contains(px, py) && !Fl::pushed()));
            drawBar(parts, vertical, hot, m);
        } else {
            drawThinBar(parts, vertical, vertical && ha && !expandH, m);
        }
    }
}

void Scrollable::drawBar(const ScrollBarParts& parts, bool vertical, bool hot, const ScrollBarMetrics& m) {
    const ScrollBarStyle& s = currentStyle();
    const int px = Fl::event_x(), py = Fl::event_y();
    const int b = m.thickness;
    fillScrollRect(parts.strip, s._color, s._fieldAlpha);
    if (m.showButtons) {
        for (const ScrollRect* button : {&parts.firstButton, &parts.secondButton}) {
            const uint32_t color = hot && button->contains(px, py) ? s._buttonHoverColor : s._buttonColor;
            fillScrollRect(*button, color, s._buttonAlpha);
        }
    }

    ScrollRect thumb = parts.thumb;
    if (!m.showButtons) {
        // Without buttons the slider takes the end cells too.
        const int start = std::max(scrollAlongStart(thumb, vertical) - b, 0);
        setScrollAlong(thumb, vertical, start, scrollAlongLength(thumb, vertical) + 2 * b);
    }
    if (scrollAlongStart(thumb, vertical) >= scrollFirstButtonEnd(parts, vertical)) {
        const ScrollRect slider =
            insetScrollThumb(thumb, vertical, vertical ? s._horizontalSliderInset : s._verticalSliderInset);
        const uint32_t color = slider.contains(px, py) ? s._sliderHoverColor
                               : hot                   ? s._sliderPushColor
                                                       : s._sliderColor;
        drawScrollSlider(slider, vertical, s._sliderRound, color, s._sliderAlpha);
    }

    if (m.showButtons) {
        int arrow = m.triangleWidth;
        if (m.buttonWidth > 0) arrow = std::min(arrow, m.buttonWidth);
        if (b > 0) arrow = std::min(arrow, b);
        const ScrollRect& first = parts.firstButton;
        const ScrollRect& second = parts.secondButton;
        // Colour 0: the toolkit's foreground colour.
        drawArrowMark(first.x, first.y, first.w, first.h, vertical ? ArrowUp : ArrowLeft, arrow, true, 0,
                      m.arrowKind1);
        drawArrowMark(second.x, second.y, second.w, second.h, vertical ? ArrowDown : ArrowRight, arrow, true,
                      0, m.arrowKind1);
    }
}

void Scrollable::drawThinBar(ScrollBarParts parts, bool vertical, bool reachCorner,
                             const ScrollBarMetrics& m) {
    const ScrollBarStyle& s = currentStyle();
    const int t = m.thinThickness;
    const int b = m.thickness;
    ScrollRect strip = parts.strip;
    ScrollRect thumb = parts.thumb;
    const bool thumbShown = scrollAlongStart(thumb, vertical) >= scrollFirstButtonEnd(parts, vertical);
    // The outer t pixels of the strip; the thumb takes the end cells too.
    if (vertical) {
        strip.x = strip.right() - t;
        strip.w = t;
        thumb.x = strip.x;
        thumb.w = t;
    } else {
        strip.y = strip.bottom() - t;
        strip.h = t;
        thumb.y = strip.y;
        thumb.h = t;
    }
    setScrollAlong(thumb, vertical, scrollAlongStart(thumb, vertical) - b,
                   scrollAlongLength(thumb, vertical) + 2 * b);
    if (reachCorner) {
        // The horizontal bar is thin too: the corner is free to reach into.
        strip.h += b - t;
        thumb.h += b - t;
    }
    fillScrollRect(strip, s._color, 255);
    if (thumbShown) {
        const ScrollRect slider =
            insetScrollThumb(thumb, vertical, vertical ? s._horizontalSliderInset : s._verticalSliderInset);
        drawScrollSlider(slider, vertical, s._sliderRound, s._sliderColor, 255);
    }
}

}  // namespace gui
