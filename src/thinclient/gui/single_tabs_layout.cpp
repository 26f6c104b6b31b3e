// The single tab line's three arrangements: several rows with the current
// row next to the page, one row that scrolls with arrow buttons and keeps
// pinned tabs at its end, and one row the page slider moves.
#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/single_tabs.h"
#include "gui/style_tab.h"

namespace gui {

namespace {

// Places a child unless it is already there.
void placeSingleTabChild(Fl_Widget* c, int x, int y, int w, int h) {
    if (c->x() != x || c->y() != y || c->w() != w || c->h() != h) c->resize(x, y, w, h);
}

int tallestSingleTabChild(const Fl_Group& g) {
    int h = 0;
    for (int i = 0; i < g.children(); ++i) h = std::max(h, g.child(i)->h());
    return h;
}

void showSingleTabNavi(Fl_Widget* w, bool shown) {
    if (!w || w->visible() == shown) return;
    shown ? w->set_visible() : w->clear_visible();
    w->redraw();
}

}  // namespace

void SingleTabLine::layout() {
    SingleTabs* tabs = owner();
    ADT_ASSERT_TEXT(tabs != nullptr, "tabs");
    const uchar damage = layout_damage();
    if (!damage) return;
    if (!(damage & kResizeDamage)) {
        // Moves keep the arrangement (a dragged header among them).
        if (damage & FL_LAYOUT_GEOMETRY) redraw();
        layout_damage(0);
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            if (c->visible() && c->layout_damage()) c->layout();
        }
        return;
    }
    _lastVisible = children() - 1;
    _onTop = (tabs->_flags & SingleTabs::TabsOnTop) != 0;
    const uint8_t side = _onTop ? SingleTabButton::kSideTop : SingleTabButton::kSideBottom;
    for (int i = 0; i < children(); ++i)
        if (auto* b = dynamic_cast<SingleTabButton*>(child(i)))
            b->_state = uint8_t((b->_state & ~SingleTabButton::kSideMask) | side);
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    _pinnedWidth = 0;
    measureChildren(damage);
    if (tabs->sliderBound())
        slideLayout();
    else if (tabs->_flags & SingleTabs::ScrollableLine)
        scrollableLayout();
    else
        multilineLayout();
    finishLayout(damage);

    // The page line never takes more than half of the headers.
    bool anyVisible = false;
    int limit = h();
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        anyVisible = true;
        if (dynamic_cast<SingleTabButton*>(c)) limit = std::min(limit, c->h());
    }
    if (anyVisible) _pageLineWidth = std::min(_pageLineWidth, limit / 2);
}

void SingleTabLine::measureChildren(uchar damage) {
    if (!children() || !(damage & kResizeDamage)) return;
    _rows.assign(1, {});
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (auto* b = dynamic_cast<SingleTabButton*>(c)) {
            b->layout_damage(FL_LAYOUT_ALL);
            b->layout();
        }
    }
}

int SingleTabLine::marginFor(int rowsHeight) const {
    SingleTabs* tabs = owner();
    int margin = style()._topMarginHeader;
    const int room = tabs->h() - rowsHeight - nonClientHeight() - 2;
    if (room < margin) margin = room;
    return std::max(0, margin);
}

void SingleTabLine::finishLayout(uchar damage) {
    for (int i = 0; i < children(); ++i)
        if (auto* b = dynamic_cast<SingleTabButton*>(child(i))) b->fitLabel();
    const uchar moved = damage & (FL_LAYOUT_X | FL_LAYOUT_Y);
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        if (moved) c->layout_damage(uchar(c->layout_damage() | moved));
        if (c->layout_damage()) c->layout();
    }
    layout_damage(0);
}

void SingleTabLine::multilineLayout() {
    Client c;
    clientArea(c.x, c.y, c.w, c.h);
    const int rowH = 1 + tallestSingleTabChild(*this);
    // No headers, no rows: the line takes no height.
    _rows.assign(children() ? 1 : 0, {});
    int running = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* w = child(i);
        running += w->w();
        if (running >= c.w) {
            _rows.push_back({w});
            running = w->w();
        } else {
            _rows.back().push_back(w);
        }
        if (!_dragging) placeSingleTabChild(w, w->x(), w->y(), w->w(), rowH - 1);
    }
    std::reverse(_rows.begin(), _rows.end());
    if (_rows.size() >= 2 && !_dragging) {
        for (auto& row : _rows) {
            int k = 0, s = 0;
            for (Fl_Widget* w : row)
                if (w->visible()) {
                    ++k;
                    s += w->w();
                }
            if (k == 0) continue;
            int extra = c.w - s;
            const int per = extra / k;
            for (Fl_Widget* w : row) {
                if (!w->visible()) continue;
                placeSingleTabChild(w, w->x(), w->y(), w->w() + per - 1, w->h());
                extra -= per;
            }
            Fl_Widget* last = row.back();
            if (last->visible()) placeSingleTabChild(last, last->x(), last->y(), last->w() + extra, last->h());
        }
    }
    SingleTabs* tabs = owner();
    if (!tabs->_keepRowOrder) {
        if (SingleTabButton* cur = current()) {
            const int r = rowIndexOf(cur);
            if (r > 0 && r < int(_rows.size())) {
                std::vector<Fl_Widget*> row = std::move(_rows[size_t(r)]);
                _rows.erase(_rows.begin() + r);
                _rows.insert(_rows.begin(), std::move(row));
            }
        }
    }
    const int rowsHeight = int(_rows.size()) * rowH;
    _topMargin = marginFor(rowsHeight);
    Fl_Group::resize(x(), y(), w(), nonClientHeight() + _topMargin + rowsHeight);
    clientArea(c.x, c.y, c.w, c.h);
    if (_dragging) return;
    for (size_t r = 0; r < _rows.size(); ++r) {
        const int rowY = _onTop ? c.y + c.h - int(r + 1) * rowH : c.y + int(r) * rowH;
        int x = c.x;
        for (Fl_Widget* w : _rows[r]) {
            if (!w->visible()) continue;
            placeSingleTabChild(w, x, rowY, w->w(), rowH - 1);
            x += w->w() + 1;
        }
    }
}

void SingleTabLine::scrollableLayout() {
    Client c;
    clientArea(c.x, c.y, c.w, c.h);
    const int nav = navCount();
    const int rowH = tallestSingleTabChild(*this);
    _rows.assign(1, {});
    int pinnedCount = 0;
    int total = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* w = child(i);
        _rows[0].push_back(w);
        auto* b = dynamic_cast<SingleTabButton*>(w);
        if (b && b->_pinned && w->visible()) {
            _pinnedWidth += w->w();
            ++pinnedCount;
        } else if (i >= nav && w->visible()) {
            total += w->w();
        }
    }
    const int bound = children() - pinnedCount;
    _topMargin = marginFor(rowH);
    Fl_Group::resize(x(), y(), w(), nonClientHeight() + _topMargin + rowH);
    clientArea(c.x, c.y, c.w, c.h);
    const int headersY = c.y + (_onTop ? _topMargin : 0);

    int avail = c.w - _pinnedWidth;
    const bool overflow = avail < total;
    if (overflow) {
        avail -= kNaviWidth * nav;
    } else if (_menuButton) {
        avail -= kNaviWidth;
    }
    showSingleTabNavi(_prevButton, overflow);
    showSingleTabNavi(_nextButton, overflow);

    // The first shown tab: as many tabs skipped as the anchor needs.
    const int limit = overflow ? avail - kCutReserve : avail;
    int first = nav;
    for (int k = 0; nav + k < bound; ++k) {
        int sum = 0;
        for (int j = nav + k; j <= _anchor && j < bound; ++j)
            if (child(j)->visible()) sum += child(j)->w();
        first = nav + k;
        if (sum < limit || nav + k >= _anchor) break;
    }
    int skipped = 0;
    for (int i = nav; i < first; ++i)
        if (child(i)->visible()) skipped += child(i)->w();
    for (int i = nav; i < first && !_dragging; ++i) {
        Fl_Widget* w = child(i);
        placeSingleTabChild(w, c.x - skipped, headersY, w->w(), rowH);
    }

    for (int i = first; i < bound; ++i)
        if (auto* b = dynamic_cast<SingleTabButton*>(child(i))) b->_afterCut = b->_cut = false;
    int x = c.x;
    int outX = c.x + c.w;
    int cutIndex = -1;
    for (int i = first; i < bound; ++i) {
        Fl_Widget* w = child(i);
        auto* b = dynamic_cast<SingleTabButton*>(w);
        if (!w->visible()) continue;
        if (cutIndex >= 0) {
            if (!_dragging) placeSingleTabChild(w, outX, headersY, w->w(), rowH);
            outX += w->w();
            continue;
        }
        if ((overflow || _menuButton) && x + w->w() > c.x + avail - kCutReserve) {
            cutIndex = i;
            const int room = c.x + avail - x;
            if (room - kCutReserve >= kMinCutWidth) {
                if (!_dragging) placeSingleTabChild(w, x, headersY, room - kCutReserve, rowH);
                if (b) b->_cut = true;
                _lastVisible = i;
            } else {
                if (!_dragging) placeSingleTabChild(w, outX, headersY, w->w(), rowH);
                outX += w->w();
                _lastVisible = std::max(i - 1, int(_anchor));
            }
            // The next tab is where the next-button scrolls to.
            for (int j = i + 1; j < bound; ++j) {
                if (!child(j)->visible()) continue;
                if (auto* after = dynamic_cast<SingleTabButton*>(child(j))) {
                    after->_afterCut = true;
                    if (_lastVisible > j) _lastVisible = j;
                }
                break;
            }
            continue;
        }
        if (!_dragging) placeSingleTabChild(w, x, headersY, w->w(), rowH);
        x += w->w();
    }
    if (!overflow && !_dragging) {
        for (int i = bound; i < children(); ++i) {
            Fl_Widget* w = child(i);
            if (!w->visible()) continue;
            placeSingleTabChild(w, x, headersY, w->w(), rowH);
            x += w->w();
        }
    }
    placeScrollableEnd(c, rowH, headersY, overflow, bound);
}

void SingleTabLine::placeScrollableEnd(const Client& c, int rowH, int headersY, bool overflow, int bound) {
    auto endY = [&](const Fl_Widget* w) {
        return _onTop ? y() + clientTop() + (headersY - c.y) : y() + rowH - w->h() - clientTop();
    };
    int right = c.x + c.w;
    if (_menuButton && _menuButton->visible()) {
        right -= _menuButton->w();
        placeSingleTabChild(_menuButton, right, endY(_menuButton), _menuButton->w(), _menuButton->h());
    }
    if (!overflow) return;
    for (SingleNaviButton* b : {_nextButton, _prevButton}) {
        if (!b) continue;
        right -= b->w();
        placeSingleTabChild(b, right, endY(b), b->w(), b->h());
    }
    if (_dragging) return;
    for (int i = children() - 1; i >= bound; --i) {
        Fl_Widget* w = child(i);
        if (!w->visible()) continue;
        right -= w->w();
        placeSingleTabChild(w, right, endY(w), w->w(), rowH);
    }
}

void SingleTabLine::slideLayout() {
    Client c;
    clientArea(c.x, c.y, c.w, c.h);
    bool anyVisible = false;
    for (int i = 0; i < children(); ++i) anyVisible = anyVisible || child(i)->visible();
    if (!anyVisible) {
        Fl_Group::resize(x(), y(), w(), 0);
        return;
    }
    const int nav = navCount();
    const int rowH = tallestSingleTabChild(*this);
    _rows.assign(1, {});
    for (int i = 0; i < children(); ++i) {
        _rows[0].push_back(child(i));
        if (i < nav) continue;
        if (auto* b = dynamic_cast<SingleTabButton*>(child(i))) b->_afterCut = b->_cut = false;
    }
    _topMargin = marginFor(rowH);
    Fl_Group::resize(x(), y(), w(), nonClientHeight() + _topMargin + rowH);
    clientArea(c.x, c.y, c.w, c.h);
    const int headersY = c.y + (_onTop ? _topMargin : 0);
    const int avail = c.w - (_menuButton ? kNaviWidth : 0);
    showSingleTabNavi(_prevButton, false);
    showSingleTabNavi(_nextButton, false);

    _anchor = std::max(_anchor, nav);
    _lastVisible = _anchor;
    for (int i = 0; i < _anchor && i < children(); ++i) {
        Fl_Widget* w = child(i);
        placeSingleTabChild(w, -w->w(), -w->h(), w->w(), w->h());
    }
    int used = 0;
    for (int i = _anchor; i < children() && used < avail; ++i) {
        Fl_Widget* w = child(i);
        int width = w->w();
        if (used + width > avail) {
            width = avail - used;
            if (width < 5) break;
        }
        placeSingleTabChild(w, c.x + used, headersY, width, rowH);
        _lastVisible = i;
        used += width;
    }
    for (int i = _lastVisible + 1; i < children(); ++i) {
        Fl_Widget* w = child(i);
        placeSingleTabChild(w, -w->w(), -w->h(), w->w(), w->h());
    }
    if (_menuButton && _menuButton->visible()) {
        // Flush with the right end, beside the row it leaves room for.
        placeSingleTabChild(_menuButton, c.x + c.w - _menuButton->w(), y() + clientTop() + (headersY - c.y),
                      _menuButton->w(), _menuButton->h());
    }
}

}  // namespace gui
