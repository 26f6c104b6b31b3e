#include "gui/tabs_container.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/fl_draw.h"
#include "gui/style_tab.h"
#include "gui/tabs_button.h"
#include "gui/tabs_sheet.h"

namespace gui {

Tabs::Tabs() : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr), kSizeKind) {
    insert(_line, 0);
    _slider.unbind();
}

Tabs::Tabs(bool naviButtons) : Tabs() {
    if (!naviButtons) return;
    _flags |= kNaviButtons;
    _line.createNaviButtons();
}

Tabs::~Tabs() {
    Fl::remove_timeout(&Tabs::showTimer, static_cast<Fl_Widget*>(this));
    _slider.unbind();
    _hoveredTab = nullptr;
    _hoveredSheet = nullptr;
    _currentPage = nullptr;
    // The line is a member: out of the group before the group deletes the
    // pages.
    remove(_line);
    _style.reset();
    changeCallback.reset();
}

const PagesStyle& Tabs::pagesStyle() const {
    return _style ? *_style : PagesStyle::instance();
}

int Tabs::navCount() const {
    return _line.navCount();
}

int Tabs::tabCount() const {
    return _line.children() - navCount();
}

TabButton* Tabs::tabButton(int index) const {
    if (index < 0 || index >= tabCount()) return nullptr;
    return _line.tabAt(index + navCount());
}

int Tabs::tabIndexOf(const Fl_Widget* page) const {
    if (!page || page == &_line) return -1;
    const int i = find(page);
    return i >= 1 && i < children() ? i - 1 : -1;
}

void Tabs::setCurrentPage(Fl_Widget* page) {
    _currentPage = page;
}

void Tabs::relayoutLineNow() {
    relayout(FL_LAYOUT_W);
    layout();
}

TabButton* Tabs::addTab(Fl_Group* page, const char* caption, Fl_Callback* closeCallback) {
    ADT_ASSERT_TEXT(page != nullptr, "page != nullptr");
    add(*page);
    auto* button = new TabButton(caption);
    button->setPageIndex(find(page));
    if (closeCallback) button->setCloseCallback(closeCallback, page);
    _line.add(button);
    // A page is shown only by a switch to it.
    page->clear_visible();
    // Laid out lazily: setActiveTab lays the line out before it looks for
    // the tab, and adding many tabs measures them once.
    _line.relayout(FL_LAYOUT_W);
    relayout(FL_LAYOUT_W);
    if (!_currentPage) setActiveTab(tabCount() - 1);
    return button;
}

int Tabs::currentIndex() {
    if (!_currentPage && tabCount() > 0) setActiveTab(0);
    return tabIndexOf(_currentPage);
}

void Tabs::setActiveTab(int index) {
    if (tabCount() == 0) return;
    if (index < 0) {
        _line.setCurrent(nullptr);
        return;
    }
    if (index >= tabCount()) index = 0;
    if (_line.layout_damage()) relayoutLineNow();
    _line.setCurrent(tabButton(index));
}

void Tabs::setActiveTabOf(Fl_Widget* page) {
    const int index = tabIndexOf(page);
    if (index >= 0) setActiveTab(index);
}

void Tabs::forgetTab(TabButton* button, Fl_Widget* page) {
    if (_hoveredTab == button) _hoveredTab = nullptr;
    if (_hoveredSheet && _hoveredSheet == dynamic_cast<TabSheet*>(page)) _hoveredSheet = nullptr;
    if (_line._current == button) _line._current = nullptr;
    if (_line._shownPage == page) _line._shownPage = nullptr;
    if (_currentPage == page) _currentPage = nullptr;
    for (auto& row : _line._rows) row.erase(std::remove(row.begin(), row.end(), button), row.end());
    for (int i = 0; i < tabCount(); ++i)
        if (TabButton* b = tabButton(i); b && b->_dropTarget == button) b->_dropTarget = nullptr;
}

void Tabs::removeTab(int index) {
    if (index < 0 || index >= tabCount()) return;
    const int current = tabIndexOf(_currentPage);
    TabButton* button = tabButton(index);
    Fl_Widget* page = child(index + 1);
    const bool wasCurrent = page == _currentPage;
    forgetTab(button, page);
    remove(*page);
    delete page;
    _line.remove(*button);
    delete button;
    for (int i = index; i < tabCount(); ++i)
        if (TabButton* b = tabButton(i)) b->setPageIndex(b->pageIndex() - 1);
    relayoutLineNow();
    if (wasCurrent) {
        if (tabCount() > 0) setActiveTab(index < tabCount() ? index : index - 1);
    } else if (current > index) {
        setActiveTab(current - 1);
    }
    relayoutLineNow();
}

void Tabs::removeTab(Fl_Widget* page) {
    removeTab(tabIndexOf(page));
}

void Tabs::hideTab(Fl_Widget* page) {
    const int index = tabIndexOf(page);
    if (index < 0) return;
    // Straight to the flags: the page hears no HIDE.
    page->clear_visible();
    if (TabButton* b = tabButton(index)) b->clear_visible();
    relayoutLineNow();
    setActiveTab(0);
}

void Tabs::addMenuButton() {
    _flags |= kNaviButtons;
    _line.createNaviButtons();
    _flags |= kMenuButton;
    _line.createMenuButton();
    relayoutLineNow();
}

void Tabs::shortenLongLabels() {
    for (int i = 0; i < tabCount(); ++i)
        if (TabButton* b = tabButton(i)) b->shortenLongLabel();
    relayout(FL_LAYOUT_W);
}

void Tabs::setTabTooltip(int index, const char* text) {
    if (TabButton* b = tabButton(index)) b->copy_tooltip(text);
}

void Tabs::scrollToTab(Fl_Widget* page) {
    const int index = tabIndexOf(page);
    if (index < 0) return;
    const int lineChild = _line.find(tabButton(index));
    _line._anchor = std::max(navCount(), std::min(lineChild, _line.children() - 1));
    _line.relayout(FL_LAYOUT_W);
    _line.layout();
    _line.redraw();
}

void Tabs::moveTab(TabButton* from, TabButton* to, bool activate) {
    if (!from || !to || from->pageIndex() == -1 || to->pageIndex() == -1 ||
        from->pageIndex() == to->pageIndex()) {
        relayoutLineNow();
        redraw();
        return;
    }
    const int fromIndex = from->pageIndex();
    const int toIndex = to->pageIndex();
    if (fromIndex < 1 || fromIndex >= children() || toIndex < 1 || toIndex >= children()) return;
    while (from->pageIndex() != toIndex) {
        const int p = from->pageIndex();
        const int q = p < toIndex ? p + 1 : p - 1;
        Fl_Widget* page = child(p);
        remove(p);
        insert(*page, q);
        const int lineP = _line.find(from);
        const int lineQ = p < toIndex ? lineP + 1 : lineP - 1;
        auto* neighbour = dynamic_cast<TabButton*>(_line.child(lineQ));
        _line.remove(lineP);
        _line.insert(*from, lineQ);
        from->setPageIndex(q);
        if (neighbour) neighbour->setPageIndex(p);
    }
    relayoutLineNow();
    redraw();
    Fl_Widget_Tracker watch(this);
    if (_tabMovedCallback) _tabMovedCallback(this, fromIndex, toIndex);
    if (watch.deleted()) return;
    if (activate) _line.setCurrent(from);
}

void Tabs::reposition_tab(TabButton* button, int, bool) {
    ADT_ASSERT_TEXT(children() >= 1, "children() >= index");
    if (!button || button->pageIndex() == -1 || button->pageIndex() == 1) return;
    const int pageChild = button->pageIndex();
    if (pageChild < 1 || pageChild >= children() || _line.find(button) >= _line.children()) return;
    Fl_Widget* page = child(pageChild);
    remove(pageChild);
    insert(*page, 1);
    _line.remove(*button);
    _line.insert(*button, navCount());
    for (int i = 0; i < tabCount(); ++i)
        if (TabButton* b = tabButton(i)) b->setPageIndex(i + 1);
    relayoutLineNow();
    _line.setCurrent(button);
}

// Layout and drawing ------------------------------------------------------------

void Tabs::placeLineAndPage() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int lh = _line.h();
    if (_flags & kLineOnTop) {
        _line.resize(cx, cy, cw, lh);
        if (_currentPage) _currentPage->resize(cx, cy + lh, cw, ch - lh);
    } else {
        _line.resize(cx, cy + ch - lh, cw, lh);
        if (_currentPage) _currentPage->resize(cx, cy, cw, ch - lh);
    }
}

void Tabs::layout() {
    const uchar d = layout_damage();
    if (!d) return;
    if (d & (FL_LAYOUT_X | FL_LAYOUT_Y)) redraw();
    layout_damage(0);
    if (d & (FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL)) {
        int cx, cy, cw, ch;
        clientArea(cx, cy, cw, ch);
        _line.resize(_line.x(), _line.y(), cw, _line.h());
        _line.layout_damage(uchar(_line.layout_damage() | FL_LAYOUT_W));
        _line.layout();
        placeLineAndPage();
    }
    if (_line.layout_damage()) {
        // A new row or a taller tab moves the page.
        const int before = _line.h();
        _line.layout();
        if (_line.h() != before) {
            placeLineAndPage();
            if (_line.layout_damage()) _line.layout();
        }
    }
    if (_currentPage && _currentPage->layout_damage()) _currentPage->layout();
    // Placing the children marked the control again.
    layout_damage(0);
    redraw();
}

void Tabs::draw() {
    if (!_slider.active()) {
        fl_push_clip(x(), y(), w(), h());
        Fl_Group::draw();
        fl_pop_clip();
        return;
    }
    Fl_Widget* current = currentSlide();
    const bool shown = current && current->visible();
    if (shown) current->clear_visible();
    Fl_Group::draw();
    if (shown) current->set_visible();
    int sx, sy, sw, sh;
    slideArea(sx, sy, sw, sh);
    fl_push_clip(sx, sy, sw, sh);
    _slider.drawSlideEffect();
    fl_pop_clip();
}

// Slides ------------------------------------------------------------------------

Fl_Widget* Tabs::currentSlide() {
    if (!_currentPage && tabCount() > 0) setActiveTab(0);
    return _currentPage;
}

Fl_Widget* Tabs::neighbourSlide(int step) {
    const int current = tabIndexOf(currentSlide());
    if (current < 0) return nullptr;
    for (int i = current + step; i >= 0 && i < tabCount(); i += step) {
        TabButton* b = tabButton(i);
        if (b && b->visible()) return child(i + 1);
    }
    return nullptr;
}

Fl_Widget* Tabs::previousSlide() {
    return neighbourSlide(-1);
}

Fl_Widget* Tabs::nextSlide() {
    return neighbourSlide(1);
}

void Tabs::slideCurrent(Fl_Widget* page) {
    // Only a page of this control: a foreign widget must not hide the page.
    const int index = tabIndexOf(page);
    if (index < 0) return;
    setActiveTab(index);
    page->relayout(FL_LAYOUT_ALL);
}

void Tabs::slideArea(int& sx, int& sy, int& sw, int& sh) {
    clientArea(sx, sy, sw, sh);
    const int lh = _line.h();
    if (_flags & kLineOnTop) sy += lh;
    sh -= lh;
}

void Tabs::drawSlide(Fl_Widget* page) {
    if (!page || !page->visible() || page->as_window() ||
        !fl_not_clipped(page->x(), page->y(), page->w(), page->h()))
        return;
    page->clear_damage(FL_DAMAGE_ALL);
    page->draw();
    page->clear_damage();
}

int Tabs::forwardSlideEvent(int event) {
    if (_flags & kForwarding) return 1;
    _flags |= kForwarding;
    const int used = _slider.slides() ? _slider.handleEvent(event) : 0;
    _flags &= uint8_t(~kForwarding);
    return used;
}

// Events ------------------------------------------------------------------------

void Tabs::clearPressStates() {
    for (int i = 0; i < tabCount(); ++i)
        if (TabButton* b = tabButton(i)) b->clearPressState();
}

int Tabs::handleTabKey() {
    const int count = tabCount();
    if (count == 0) return 1;
    int current = tabIndexOf(_currentPage);
    if (Fl::event_state(FL_SHIFT)) {
        setActiveTab(current <= 0 ? count - 1 : current - 1);
    } else {
        setActiveTab(current + 1 >= count || current < 0 ? 0 : current + 1);
    }
    return 1;
}

void Tabs::showTimer(void* self) {
    Fl::tab_bar_timer(self);
}

int Tabs::handle(int event) {
    const bool slides = _slider.slides() != nullptr;
    switch (event) {
        case FL_PUSH: {
            clearPressStates();
            const int used = Fl_Group::handle(event);
            return slides ? 1 : used;
        }
        case FL_RELEASE:
            if (_slider.active()) {
                _slider.handleEvent(FL_RELEASE);
                clearPressStates();
                return 1;
            }
            return Fl_Group::handle(event);
        case FL_DRAG:
            if (slides && _slider.handleEvent(FL_DRAG)) return 1;
            return Fl_Group::handle(event);
        case FL_ENTER:
        case FL_LEAVE:
        case FL_FOCUS:
        case FL_UNFOCUS:
        case FL_MOVE:
            if (slides) _slider.stop();
            return Fl_Group::handle(event);
        case FL_KEYBOARD:
        case FL_SHORTCUT: {
            Fl_Widget* focus = Fl::focus();
            if (Fl::event_key() != FL_Tab || !focus || !contains(focus)) break;
            if (Fl::event_state(FL_ALT)) break;
            if (Fl::event_state(FL_CTRL)) return handleTabKey();
            break;
        }
        case FL_SHOW:
            Fl::add_timeout(kShowDelay, &Tabs::showTimer, static_cast<Fl_Widget*>(this));
            return Fl_Group::handle(event);
        case FL_TAB_BAR_TIMER:
            Fl::remove_timeout(&Tabs::showTimer, static_cast<Fl_Widget*>(this));
            if ((_currentPage && _currentPage->visible()) || children() < 2 ||
                (navCount() > 0 && !_line.visible()))
                return 1;
            setActiveTab(currentIndex());
            return 1;
        default:
            break;
    }
    return Fl_Group::handle(event);
}

}  // namespace gui
