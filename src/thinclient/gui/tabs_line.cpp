#include "gui/tabs_line.h"

#include <algorithm>

#include "gui/menu_window.h"
#include "gui/style_tab.h"
#include "gui/tabs_button.h"
#include "gui/tabs_container.h"
#include "gui/tabs_navi_button.h"
#include "gui/tabs_sheet.h"

namespace gui {

TabLine::TabLine() : Group(kSizeKind) {
    const PagesStyle& style = PagesStyle::instance();
    _bandHeight = std::max(0, int(style._topMarginHeader));
    _separatorWidth = int(style._headerBottomLineWidth);
    // The menu's owner is the line; the items carry their own handler.
    _menu.onItemSelected.bind(this, nullptr);
}

TabLine::~TabLine() {
    _task.detach();
    _menu.window.reset();
    _menuItems.clear();
    _menuCaptions.clear();
    _rows.clear();
}

Tabs* TabLine::owner() const {
    auto* tabs = dynamic_cast<Tabs*>(parent());
    return tabs && tabs->children() > 0 && tabs->child(0) == this ? tabs : nullptr;
}

const PagesStyle& TabLine::pagesStyle() const {
    Tabs* o = owner();
    return o ? o->pagesStyle() : PagesStyle::instance();
}

int TabLine::navCount() const {
    Tabs* o = owner();
    if (!o || !(o->_flags & Tabs::kNaviButtons)) return 0;
    return (o->_flags & Tabs::kMenuButton) ? 3 : 2;
}

bool TabLine::isTab(int childIndex) const {
    return childIndex >= navCount() && childIndex < children();
}

TabButton* TabLine::tabAt(int childIndex) const {
    return isTab(childIndex) ? dynamic_cast<TabButton*>(child(childIndex)) : nullptr;
}

bool TabLine::inRows(const Fl_Widget* w) const {
    for (const auto& row : _rows)
        if (std::find(row.begin(), row.end(), w) != row.end()) return true;
    return false;
}

bool TabLine::sliderActive() const {
    Tabs* o = owner();
    return o && o->_slider.slides() != nullptr;
}

TabButton* TabLine::currentButton() const {
    Tabs* o = owner();
    if (!o || !o->currentPage()) return nullptr;
    const int pageChild = o->find(o->currentPage());
    if (pageChild < 1 || pageChild >= o->children()) return nullptr;
    return tabAt(pageChild - 1 + navCount());
}

void TabLine::createNaviButtons() {
    if (!_prevButton) {
        _prevButton = new NaviButton(NaviButton::kPrevious);
        insert(*_prevButton, 0);
    }
    if (!_nextButton) {
        _nextButton = new NaviButton(NaviButton::kNext);
        insert(*_nextButton, 0);
    }
    relayout(FL_LAYOUT_W);
}

void TabLine::createMenuButton() {
    if (_menuButton) return;
    _menuButton = new NaviButton(NaviButton::kTabsMenu);
    insert(*_menuButton, 0);
    relayout(FL_LAYOUT_W);
}

// Layout ----------------------------------------------------------------------

void TabLine::layout() {
    const uchar d = layout_damage();
    if (!d) return;
    if (d & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
    if (children() && (d & (FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL))) arrange();
    if (d & (FL_LAYOUT_X | FL_LAYOUT_Y)) {
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            if (!c->visible()) continue;
            c->layout_damage(uchar(c->layout_damage() | FL_LAYOUT_X | FL_LAYOUT_Y));
            c->layout();
        }
    }
    // Placing the children marked the line again.
    layout_damage(0);
}

void TabLine::arrange() {
    Tabs* o = owner();
    const PagesStyle& style = pagesStyle();
    _onTop = !o || (o->_flags & Tabs::kLineOnTop);
    resize(x(), y(), w(), kInitialHeight);
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    _rows.clear();
    int rh = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        c->layout_damage(uchar(c->layout_damage() | FL_LAYOUT_W | FL_LAYOUT_H));
        c->layout();
        rh = std::max(rh, c->h());
    }

    enum { kMultiLine, kScrollable, kSliding } kind = kMultiLine;
    if (sliderActive())
        kind = kSliding;
    else if (o && (o->_flags & Tabs::kNaviButtons))
        kind = kScrollable;
    if (kind == kMultiLine) buildRows(cw, rh);
    const int rowCount = std::max(1, int(_rows.size()));

    int band = std::max(0, int(style._topMarginHeader));
    if (o) band = std::min(band, o->h() - rowCount * rh - nonClientHeight() - 2);
    _bandHeight = std::max(0, band);
    resize(x(), y(), w(), _bandHeight + rowCount * rh + nonClientHeight());
    clientArea(cx, cy, cw, ch);
    const int top = _onTop ? cy + _bandHeight : cy;

    switch (kind) {
        case kMultiLine:
            multiLineLayout(cx, cy, cw, ch, rh);
            break;
        case kScrollable:
            scrollableLayout(cx, top, cw, rh);
            break;
        case kSliding:
            slidingLayout(cx, top, cw, rh);
            break;
    }
    fitAllLabels();

    // The separator is never thicker than half the lowest tab.
    _separatorWidth = int(style._headerBottomLineWidth);
    for (int i = navCount(); i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (c->visible()) _separatorWidth = std::min(_separatorWidth, c->h() / 2);
    }
    // The tabs already have their sizes: settle them without measuring again.
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (auto* tab = dynamic_cast<TabButton*>(c)) tab->placeCloseButton();
        c->layout_damage(0);
    }
}

void TabLine::buildRows(int cw, int rh) {
    std::vector<Fl_Widget*> row;
    // The row's width counts the 1-pixel gaps between its tabs.
    int width = 0;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        c->resize(c->x(), c->y(), c->w(), rh - 1);
        const int grown = row.empty() ? c->w() : width + 1 + c->w();
        if (!row.empty() && grown >= cw) {
            _rows.push_back(std::move(row));
            row.clear();
            width = c->w();
        } else {
            width = grown;
        }
        row.push_back(c);
    }
    if (!row.empty()) _rows.push_back(std::move(row));
    std::reverse(_rows.begin(), _rows.end());
}

void TabLine::multiLineLayout(int cx, int cy, int cw, int ch, int rh) {
    Tabs* o = owner();
    if (_rows.size() >= 2) {
        for (auto& row : _rows) {
            const int n = int(row.size());
            int used = n - 1;
            for (Fl_Widget* c : row) used += c->w();
            // The faces of several rows stand on x + w: the last tab keeps
            // the last column for its right side.
            const int spare = cw - 1 - used;
            const int share = ((spare * 10) / n + 5) / 10;
            for (Fl_Widget* c : row) c->size(c->w() + share, c->h());
            Fl_Widget* last = row.back();
            last->size(last->w() + spare - share * n, last->h());
        }
    }
    if (!(o && o->_keepRowOrder) && _rows.size() >= 2) {
        if (TabButton* current = currentButton()) {
            for (size_t r = 1; r < _rows.size(); ++r) {
                if (std::find(_rows[r].begin(), _rows[r].end(), current) == _rows[r].end()) continue;
                std::vector<Fl_Widget*> moved = std::move(_rows[r]);
                _rows.erase(_rows.begin() + long(r));
                _rows.insert(_rows.begin(), std::move(moved));
                break;
            }
        }
    }
    for (size_t r = 0; r < _rows.size(); ++r) {
        const int ry = _onTop ? cy + ch - rh - int(r) * rh : cy + int(r) * rh;
        int x = cx;
        for (Fl_Widget* c : _rows[r]) {
            c->position(x, ry);
            x += c->w() + 1;
        }
    }
    _lastVisible = children() - 1;
}

void TabLine::scrollableLayout(int cx, int top, int cw, int rh) {
    (void)rh;
    const int nav = navCount();
    const int last = children() - 1;
    int tabsWidth = 0;
    for (int i = nav; i <= last; ++i)
        if (child(i)->visible()) tabsWidth += child(i)->w();
    const bool arrows = tabsWidth > cw && _prevButton && _nextButton;
    int area;
    if (arrows) {
        _prevButton->show();
        _nextButton->show();
        area = cw - kNaviSide * nav;
    } else {
        if (_prevButton) _prevButton->hide();
        if (_nextButton) _nextButton->hide();
        area = cw - (_menuButton ? kNaviSide : 0);
    }
    _lastVisible = last;
    if (_anchor > last) _anchor = last;
    const int reserve = arrows ? kArrowReserve : 0;

    // The first tab shown: the first from which the tabs up to the anchor fit.
    int first = nav;
    if (_anchor >= nav) {
        for (first = nav; first < _anchor; ++first) {
            int span = 0;
            for (int i = first; i <= _anchor; ++i)
                if (child(i)->visible()) span += child(i)->w();
            if (span <= area - reserve) break;
        }
    }
    _rows.assign(1, {});
    for (int i = nav; i <= last; ++i) {
        if (TabButton* t = tabAt(i)) t->_cut = t->_afterCut = false;
        if (child(i)->visible()) _rows[0].push_back(child(i));
    }
    // The tabs before the first one shown lie side by side left of the
    // area, so that their places shift with every scroll step.
    int left = cx;
    for (int i = first - 1; i >= nav; --i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        left -= c->w();
        c->position(left, top);
    }
    const bool special = arrows || _menuButton;
    const int right = cx + area;
    const int beyond = cx + cw;
    int px = cx;
    bool cutDone = false;
    bool markAfterCut = false;
    int previous = -1;
    for (int i = first; i <= last; ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        TabButton* tab = tabAt(i);
        if (cutDone) {
            c->position(beyond, top);
            if (markAfterCut && tab) {
                tab->_afterCut = true;
                markAfterCut = false;
                if (_lastVisible > i) _lastVisible = i;
            }
            continue;
        }
        if (special && px + c->w() > right - kArrowReserve) {
            cutDone = true;
            const int room = right - kArrowReserve - px;
            if (room >= kMinCutWidth) {
                c->resize(px, top, room, c->h());
                if (tab) tab->_cut = true;
                _lastVisible = i;
                markAfterCut = true;
            } else {
                c->position(beyond, top);
                _lastVisible = std::max(previous >= 0 ? previous : i, _anchor);
            }
            continue;
        }
        c->position(px, top);
        px += c->w();
        previous = i;
    }

    // The buttons at the right end, right to left: menu, next, previous.
    const int by = y() + nonClientHeight() + (_onTop ? _bandHeight : 0);
    int bx = x() + w();
    if (_menuButton) {
        bx -= kNaviSide;
        _menuButton->resize(bx, by, kNaviSide, kNaviSide);
    }
    if (arrows) {
        bx -= kNaviSide;
        _nextButton->resize(bx, by, kNaviSide, kNaviSide);
        bx -= kNaviSide;
        _prevButton->resize(bx, by, kNaviSide, kNaviSide);
    }
}

void TabLine::slidingLayout(int cx, int top, int cw, int rh) {
    (void)rh;
    const int nav = navCount();
    if (_prevButton) _prevButton->hide();
    if (_nextButton) _nextButton->hide();
    if (_anchor < nav) _anchor = nav;
    const int area = cw - (_menuButton ? kNaviSide : 0);
    _rows.assign(1, {});
    // Every tab leaves the view; those from the anchor come back while
    // there is room. The row holds them all, so that any can be switched to.
    for (int i = nav; i < children(); ++i) {
        Fl_Widget* c = child(i);
        c->position(-c->w(), -c->h());
        if (c->visible()) _rows[0].push_back(c);
    }
    _lastVisible = _anchor - 1;
    const int end = cx + area;
    int px = cx;
    for (int i = _anchor; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        const int room = end - px;
        if (room < kMinSlideRoom) break;
        c->resize(px, top, std::min(c->w(), room), c->h());
        _lastVisible = i;
        px += c->w();
        if (px >= end) break;
    }
    if (_menuButton)
        _menuButton->resize(x() + w() - kNaviSide, y() + nonClientHeight() + (_onTop ? _bandHeight : 0),
                            kNaviSide, kNaviSide);
}

void TabLine::fitAllLabels() {
    for (int i = navCount(); i < children(); ++i)
        if (TabButton* t = tabAt(i)) t->fitLabel();
}

// Scrolling and the tabs menu -------------------------------------------------

void TabLine::scrollPrevious() {
    const int nav = navCount();
    if (_anchor > nav)
        --_anchor;
    else
        _anchor = nav;
    relayout(FL_LAYOUT_W);
    layout();
    redraw();
}

void TabLine::scrollNext() {
    const int nav = navCount();
    if (_anchor < nav) _anchor = nav;
    const int last = children() - 1;
    while (_anchor < last) {
        Fl_Widget* watched = currentButton();
        if (!watched) watched = tabAt(nav);
        const int before = watched ? watched->x() : 0;
        TabButton* atAnchor = tabAt(_anchor);
        if (!(atAnchor && atAnchor->_afterCut)) ++_anchor;
        relayout(FL_LAYOUT_W);
        layout();
        if (!watched || watched->x() != before) break;
    }
    redraw();
}

bool TabLine::buildTabsMenu() {
    _menuItems.clear();
    _menuCaptions.clear();
    const int nav = navCount();
    _menuCaptions.reserve(size_t(std::max(0, children() - nav)));
    for (int i = nav; i < children(); ++i) {
        TabButton* t = tabAt(i);
        if (!t) continue;
        _menuCaptions.push_back(t->_label);
        MenuItem item;
        item.id = i;
        item.text = _menuCaptions.back().c_str();
        item.image = t->_icon;
        if (t->isCurrent()) item.flags |= MenuItem::Checked;
        item.handler = onMenuItem;
        item.handlerReceiver = this;
        _menuItems.push_back(item);
    }
    const bool any = !_menuItems.empty();
    _menuItems.emplace_back();  // the terminator
    return any;
}

void TabLine::showTabsMenu() {
    if (!_menuButton || !buildTabsMenu()) return;
    _menu.popupRect(_menuButton->x(), _menuButton->y(), _menuButton->x() + _menuButton->w(),
                    _menuButton->y() + _menuButton->h(), _menuItems.data(), 1);
}

int TabLine::onMenuItem(core::Callback* binding) {
    auto* line = binding->receiverAs<TabLine>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    if (!line || !item) return 0;
    const int index = item->id;
    if (index < line->navCount() || index >= line->children()) return 1;
    Fl_Widget_Tracker watch(line);
    line->setCurrent(line->tabAt(index));
    if (watch.deleted()) return 1;
    line->_anchor = index;
    line->relayout(FL_LAYOUT_W);
    return 1;
}

// Switching -------------------------------------------------------------------

void TabLine::setCurrent(TabButton* button) {
    _pending = 0;
    Tabs* o = owner();
    if (!button) {
        if (_shownPage) _shownPage->hide();
        return;
    }
    if (!o || !inRows(button) || o->children() <= 1) return;
    const bool partlyShown = button->_cut || button->_afterCut;
    if (partlyShown) relayout(FL_LAYOUT_W);
    _shownPage = o->currentPage();
    const int pageChild = button->pageIndex();
    if (_shownPage && _shownPage->visible() && o->find(_shownPage) == pageChild) return;
    if (partlyShown) {
        const int i = find(button);
        if (i < _anchor)
            _anchor = i;
        else if (i == _lastVisible && i > _anchor)
            ++_anchor;
        else if (i > _lastVisible)
            _anchor = _lastVisible;
        _anchor = std::min(_anchor, children() - 1);
    }
    o->_switchIndex = pageChild - 1;
    _current = button;
    runStage(&TabLine::activationCallback, this);
}

void TabLine::runStage(Fl_Callback* stage, void* data) {
    callback(stage, data);
    do_callback(this, data);
}

void TabLine::activationCallback(Fl_Widget* line, void*) {
    if (auto* l = dynamic_cast<TabLine*>(line)) l->activationStage();
}

void TabLine::changeCallback(Fl_Widget* line, void*) {
    if (auto* l = dynamic_cast<TabLine*>(line)) l->changeStage();
}

void TabLine::hintCallback(Fl_Widget* line, void* data) {
    auto* l = dynamic_cast<TabLine*>(line);
    if (l) l->startHint(static_cast<TabButton*>(data));
}

void TabLine::activationStage() {
    _pending &= ~uint32_t(kPendingActivation);
    Tabs* o = owner();
    if (!o || !_current) return;
    Fl_Widget_Tracker watch(this);
    const int answer = o->onTabChanging();
    if (watch.deleted()) return;
    if (answer == 1) {
        _pending |= kPendingActivation;
        queueNotification();
        return;
    }
    if (_shownPage) _shownPage->hide();
    if (watch.deleted()) return;
    const int pageChild = _current->pageIndex();
    if (pageChild < 1 || pageChild >= o->children()) return;
    Fl_Widget* page = o->child(pageChild);
    o->setCurrentPage(page);
    const bool wasVisible = page->visible();
    page->show();
    if (watch.deleted()) return;
    page->relayout(FL_LAYOUT_ALL);
    // show() sent SHOW only if the page was hidden.
    if (wasVisible && page->visible_r()) page->handle(FL_SHOW);
    if (watch.deleted()) return;
    Fl_Widget* focus = Fl::focus();
    const bool focusHere = focus && (focus == this || focus == o ||
                                     (dynamic_cast<TabButton*>(focus) && focus->parent() == this));
    if (_current && (focusHere || _current->_pressed)) _current->take_focus();
    // A later hide of the shown page (setActiveTab (-1)) finds it here.
    _shownPage = page;
    o->relayout(FL_LAYOUT_ALL);
    o->redraw();
    relayout(FL_LAYOUT_W);
    redraw();
    if (_current) _current->redraw();
    runStage(&TabLine::changeCallback, this);
}

void TabLine::changeStage() {
    _pending &= ~uint32_t(kPendingChange);
    Tabs* o = owner();
    if (!o) return;
    Fl_Widget_Tracker watch(this);
    const int answer = o->onTabChanged();
    if (watch.deleted()) return;
    if (answer == 1) {
        _pending |= kPendingChange;
        queueNotification();
        return;
    }
    o->notificationDone();
    if (watch.deleted()) return;
    o->changeCallback.fire(o);
}

void TabLine::startHint(TabButton* tab) {
    Tabs* o = owner();
    if (!o || !tab) return;
    o->_hoveredTab = tab;
    const int pageChild = tab->pageIndex();
    if (pageChild < 1 || pageChild >= o->children()) return;
    o->_hoveredSheet = dynamic_cast<TabSheet*>(o->child(pageChild));
    hintStage();
}

void TabLine::hintStage() {
    _pending &= ~uint32_t(kPendingHint);
    Tabs* o = owner();
    if (!o) return;
    Fl_Widget_Tracker watch(this);
    const int answer = o->onTabHint();
    if (watch.deleted()) return;
    if (answer == 1) {
        _pending |= kPendingHint;
        queueNotification();
        return;
    }
    o->notificationDone();
}

void TabLine::queueNotification() {
    if (!_pending || _task.isPending()) return;
    _task.schedule(this);
}

bool TabLine::asyncStep() {
    // Only the stages due when the step began: a stage that postpones
    // itself again waits for the next step.
    const uint32_t due = _pending;
    Fl_Widget_Tracker watch(this);
    if (due & kPendingActivation) activationStage();
    if (watch.deleted()) return true;
    if ((due & kPendingChange) && (_pending & kPendingChange)) changeStage();
    if (watch.deleted()) return true;
    if ((due & kPendingHint) && (_pending & kPendingHint)) hintStage();
    if (watch.deleted()) return true;
    return _pending == 0;
}

}  // namespace gui
