// Drawing the single tab line: the band behind the headers, the margin
// strip, the headers, and the line toward the page with its opening under
// the current tab or the page slider's sliding marker.
#include <algorithm>
#include <cmath>

#include "gui/single_tabs.h"
#include "gui/style_tab.h"

namespace gui {

namespace {

void fillSingleTabLine(int x, int y, int w, int h, uint32_t colour) {
    if (w > 0 && h > 0) fl_rectf(x, y, w, h, colour);
}

}  // namespace

void SingleTabLine::draw() {
    SingleTabs* tabs = owner();
    if (!tabs) return;
    bool anyVisible = false;
    for (int i = 0; i < children() && !anyVisible; ++i) anyVisible = child(i)->visible();
    if (!anyVisible) return;
    const PagesStyle& st = style();
    drawBand(st);
    if (_topMargin && st._topMarginHeader && st._topMarginHeaderColor != Colors::clNone)
        fl_rectf(x(), _onTop ? y() : y() + h() - _topMargin, w(), _topMargin, st._topMarginHeaderColor);
    // Last to first, so that earlier headers cover later ones.
    for (int i = children() - 1; i >= 0; --i) {
        Fl_Widget* c = child(i);
        if (!c->visible() || c->as_window() || !fl_not_clipped(c->x(), c->y(), c->w(), c->h())) continue;
        c->clear_damage(FL_DAMAGE_ALL);
        c->draw();
        c->clear_damage();
    }
    drawPageLine(st);
}

void SingleTabLine::drawBand(const PagesStyle& st) {
    if (st._disabledHeaderColor == Colors::clNone) return;
    SingleTabs* tabs = owner();
    const int margin = st._topMarginHeader;
    const int bandY = y() + (_onTop ? margin : 0);
    if (tabs->sliderBound()) {
        fillSingleTabLine(x(), bandY, w(), h() - margin, st._disabledHeaderColor);
    } else if (tabs->_flags & SingleTabs::ScrollableLine) {
        auto* last = _lastVisible >= 0 && _lastVisible < children()
                         ? dynamic_cast<SingleTabButton*>(child(_lastVisible))
                         : nullptr;
        if (_rows.size() == 1 && last) {
            const int left = last->x() + last->w() - st._radius;
            fillSingleTabLine(left, bandY, x() + w() - left, h() - margin, st._disabledHeaderColor);
        } else {
            fillSingleTabLine(x(), bandY, w(), h() - margin, st._disabledHeaderColor);
        }
    } else {
        const int inset = margin + st._radius;
        fillSingleTabLine(x(), y() + (_onTop ? inset : 0), w() - 1, h() - inset, st._disabledHeaderColor);
    }
}

void SingleTabLine::drawPageLine(const PagesStyle& st) {
    SingleTabs* tabs = owner();
    SingleTabButton* cur = current();
    if (!cur || h() >= tabs->h()) return;
    const bool slider = tabs->sliderBound();
    if (_pageLineWidth == 0 && !slider) return;
    const int lineY = _onTop ? y() + h() - _pageLineWidth : y();
    uint32_t colour = st._headerBottomLineColor;
    if (colour == Colors::clNone) colour = st._edgeColor;
    if (colour == Colors::clNone) colour = Palette::background;
    if (slider) {
        drawSlidingMarker(st, lineY, colour);
        return;
    }
    if (st._options & PagesStyle::kNoPageLine) return;
    const int curRight = cur->x() + cur->w();
    if (!cur->visible() || curRight < x() + 10 || curRight > x() + w()) {
        fillSingleTabLine(x() + 1, lineY, w() - 1, _pageLineWidth, colour);
        return;
    }
    fillSingleTabLine(x(), lineY, cur->x() - x(), _pageLineWidth, colour);
    if (!cur->_cut) fillSingleTabLine(curRight, lineY, x() + w() - curRight, _pageLineWidth, colour);
}

void SingleTabLine::drawSlidingMarker(const PagesStyle& st, int lineY, uint32_t lineColor) {
    SingleTabButton* cur = current();
    const bool noLine = (st._options & PagesStyle::kNoPageLine) != 0;
    const bool hidden = !cur->visible() || cur->x() < x() || cur->x() >= x() + w();
    if (hidden) {
        fillSingleTabLine(x(), lineY, w(), _pageLineWidth, lineColor);
        return;
    }
    double towardPrevious = 0, towardNext = 0;
    owner()->_slider.slideProgress(towardPrevious, towardNext);
    const int index = find(cur);
    auto shownNeighbour = [&](int step) -> Fl_Widget* {
        for (int i = index + step; i >= 0 && i < children(); i += step) {
            Fl_Widget* c = child(i);
            if (!c->visible() || !dynamic_cast<SingleTabButton*>(c)) continue;
            return (c->x() >= x() && c->x() < x() + w()) ? c : nullptr;
        }
        return nullptr;
    };
    double a = cur->x(), b = cur->x() + cur->w();
    if (towardNext > 0) {
        a = cur->x() + cur->w() * towardNext;
        Fl_Widget* next = index >= _lastVisible ? nullptr : shownNeighbour(1);
        b = next ? next->x() + next->w() * towardNext : cur->x() + cur->w();
    } else if (towardPrevious > 0) {
        Fl_Widget* previous = index <= _anchor ? nullptr : shownNeighbour(-1);
        a = previous ? previous->x() + previous->w() * (1 - towardPrevious) : cur->x();
        b = cur->x() + cur->w() * (1 - towardPrevious) + 0.5;
    }
    b = std::min(b, double(x() + w()));
    const int left = int(a), right = int(b);
    if (!noLine) {
        fillSingleTabLine(x(), lineY, left - x(), _pageLineWidth, lineColor);
        fillSingleTabLine(right, lineY, x() + w() - right, _pageLineWidth, lineColor);
    }
    uint32_t marker = st._lineColor;
    if (marker == TabsStyle::instance()._lineColor) marker = kMarkerColor;
    fillSingleTabLine(left, lineY - 3, right - left, _pageLineWidth + 3, marker);
}

}  // namespace gui
