// Drawing of the classic tab line: strip fill, band, tab headers (earlier
// tabs over later ones) and the separator that opens under the current tab
// or carries the page slider's moving indicator.
#include <algorithm>
#include <cmath>

#include "gui/fltk/fl_draw.h"
#include "gui/style_tab.h"
#include "gui/tabs_button.h"
#include "gui/tabs_container.h"
#include "gui/tabs_line.h"
#include "gui/tabs_navi_button.h"

namespace gui {

namespace {

// Draws a child of the line now: whole on a full redraw, else only when
// damaged.
void drawLineChild(Fl_Widget& c, bool full) {
    if (!c.visible() || c.as_window() || !fl_not_clipped(c.x(), c.y(), c.w(), c.h())) return;
    if (full)
        c.clear_damage(FL_DAMAGE_ALL);
    else if (!c.damage())
        return;
    c.draw();
    c.clear_damage();
}

void fillSeparatorPiece(int from, int to, int y, int h) {
    if (to >= from) fl_rectf(from, y, to - from + 1, h);
}

}  // namespace

void TabLine::drawStrip(const PagesStyle& style) {
    const uint32_t color = style._disabledHeaderColor;
    if (color == Colors::clNone) return;
    Tabs* o = owner();
    const int b = std::max(0, int(style._topMarginHeader));
    const int radius = std::max(0, int(style._radius));
    fl_color(Fl_Color(color));
    const int fullY = _onTop ? y() + b : y();
    const int fullH = h() - b;
    if (sliderActive() || (o && o->_stripFill)) {
        fl_rectf(x(), fullY, w(), fullH);
        return;
    }
    if (o && (o->_flags & Tabs::kNaviButtons)) {
        // Only right of the last tab shown, under its rounded end.
        if (rowCount() == 1 && isTab(_lastVisible)) {
            Fl_Widget* last = child(_lastVisible);
            const int c = last->x() + last->w() - radius;
            fl_rectf(c, fullY, x() + w() - c, fullH);
        } else {
            fl_rectf(x(), fullY, w(), fullH);
        }
        return;
    }
    if (_onTop)
        fl_rectf(x(), y() + b + radius, w() - 1, h() - b - radius);
    else
        fl_rectf(x(), y(), w() - 1, h() - b - radius);
}

void TabLine::drawBand(const PagesStyle& style) {
    if (style._topMarginHeaderColor == Colors::clNone || _bandHeight <= 0) return;
    fl_rectf(x(), _onTop ? y() : y() + h() - _bandHeight, w(), _bandHeight,
             Fl_Color(style._topMarginHeaderColor));
}

void TabLine::drawTabs() {
    const bool full = (damage() & ~FL_DAMAGE_CHILD) != 0;
    if (currentButton()) {
        for (auto row = _rows.rbegin(); row != _rows.rend(); ++row)
            for (auto c = row->rbegin(); c != row->rend(); ++c) drawLineChild(**c, full);
    }
    for (NaviButton* b : {_prevButton, _nextButton, _menuButton})
        if (b) drawLineChild(*b, full);
}

uint32_t TabLine::separatorColor(const PagesStyle& style) const {
    if (style._headerBottomLineColor != Colors::clNone) return style._headerBottomLineColor;
    if (_flatSeparator) return kFlatSeparatorColor;
    if (style._edgeColor != Colors::clNone) return style._edgeColor;
    const uint32_t grey = blendColors(Palette::black, Palette::background, 0.3f);
    return Fl::draw_box_active() ? grey : blendColors(grey, Palette::background, 0.33f);
}

void TabLine::drawSeparator(const PagesStyle& style) {
    TabButton* current = currentButton();
    Tabs* o = owner();
    if (!current || !o || h() >= o->h()) return;
    if (_separatorWidth <= 0 && !_indicator) return;
    const int sw = std::max(0, _separatorWidth);
    const int y0 = _onTop ? y() + h() - sw : y();
    const int right = x() + w() - 1;
    const bool noLine = (style._options & PagesStyle::kNoPageLine) || sw == 0;
    fl_color(Fl_Color(separatorColor(style)));
    const int tabEnd = current->x() + current->w();
    if (!_indicator) {
        if (noLine) return;
        if (!current->visible() || (current->_state & TabButton::kFlatLook) ||
            tabEnd < x() + kMinOpenTabEnd || tabEnd - 1 > right) {
            fillSeparatorPiece(x() + 1, right, y0, sw);
            return;
        }
        // The face's sides stand on the tab's left edge and on its right
        // edge (x + w): the pieces meet them.
        if (current->x() > x()) fillSeparatorPiece(x(), current->x(), y0, sw);
        fillSeparatorPiece(tabEnd, right, y0, sw);
        return;
    }
    if (!current->visible()) {
        if (!noLine) fillSeparatorPiece(x(), right, y0, sw);
        return;
    }
    double p = 0, q = 0;
    o->_slider.slideProgress(p, q);
    const int index = find(current);
    double left, end;
    if (p <= 0) {
        Fl_Widget* next = index < _lastVisible && isTab(index + 1) ? child(index + 1) : nullptr;
        left = current->x() + q * current->w();
        end = next && q > 0 ? next->x() + q * next->w() : tabEnd;
    } else {
        Fl_Widget* previous = index > _anchor && isTab(index - 1) ? child(index - 1) : nullptr;
        left = previous ? previous->x() + (1 - p) * previous->w() : current->x();
        end = current->x() + (1 - p) * current->w();
    }
    const int il = int(std::lround(left));
    const int ir = std::min(int(std::lround(end)), right);
    if (!noLine) {
        fillSeparatorPiece(x(), il, y0, sw);
        fillSeparatorPiece(ir - 1, right, y0, sw);
    }
    const bool familyLine = style._lineColor == TabsStyle::instance()._lineColor;
    fl_rectf(il, y0 - 3, ir - il, sw + 3, Fl_Color(familyLine ? kIndicatorBlue : style._lineColor));
}

void TabLine::draw() {
    const PagesStyle& style = pagesStyle();
    if (damage() & ~FL_DAMAGE_CHILD) {
        drawStrip(style);
        drawBand(style);
    }
    drawTabs();
    drawSeparator(style);
}

}  // namespace gui
