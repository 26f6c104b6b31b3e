// The single tab line's current tab, its notification stages with the
// deferred task, the tabs menu, rows and arrow-key navigation. Layout is in
// single_tabs_layout.cpp, drawing in single_tabs_draw.cpp.
#include "gui/single_tabs_line.h"

#include "gui/single_tabs.h"
#include "gui/style_tab.h"

namespace gui {

SingleTabLine::SingleTabLine() {
    setPadding(0, 0);
    box(FL_NO_BOX);
}

SingleTabLine::~SingleTabLine() {
    _task.detach();
    _current = nullptr;
}

SingleTabs* SingleTabLine::owner() const {
    return dynamic_cast<SingleTabs*>(parent());
}

const PagesStyle& SingleTabLine::style() const {
    SingleTabs* tabs = owner();
    return tabs ? tabs->style() : TabsStyle::instance();
}

SingleTabButton* SingleTabLine::current() const {
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (c->argument() == 1) return dynamic_cast<SingleTabButton*>(c);
    }
    return nullptr;
}

int SingleTabLine::currentChildIndex() const {
    for (int i = 0; i < children(); ++i)
        if (child(i)->argument() == 1) return i;
    return 0;
}

void SingleTabLine::createNaviButtons() {
    if (!_prevButton) {
        _prevButton = new SingleNaviButton();
        _prevButton->_kind = SingleNaviButton::kPrevious;
        insert(*_prevButton, 0);
    }
    if (!_nextButton) {
        _nextButton = new SingleNaviButton();
        _nextButton->_kind = SingleNaviButton::kNext;
        insert(*_nextButton, 0);
    }
}

void SingleTabLine::deleteNaviButtons() {
    delete _prevButton;
    _prevButton = nullptr;
    delete _nextButton;
    _nextButton = nullptr;
}

void SingleTabLine::createMenuButton() {
    if (_menuButton) return;
    _menuButton = new SingleNaviButton();
    _menuButton->_kind = SingleNaviButton::kMenu;
    int at = 0;
    if (_nextButton) ++at;
    if (_prevButton) ++at;
    insert(*_menuButton, at);
}

void SingleTabLine::relayoutNow() {
    relayout(FL_LAYOUT_ALL);
    layout();
    redraw();
}

void SingleTabLine::setCurrent(SingleTabButton* button, bool scrollIntoView) {
    _pending = 0;
    _current = button;
    if (!button) return;
    const int i = find(button);
    if (i < _anchor)
        _anchor = i;
    else if (i == _lastVisible && _anchor < i)
        ++_anchor;
    else if (i > _lastVisible)
        _anchor = _lastVisible;
    _scrollToCurrent = scrollIntoView;
    runActivation();
}

void SingleTabLine::runActivation() {
    Fl_Widget_Tracker alive(this);
    _pending &= ~uint32_t(kStageActivation);
    SingleTabs* tabs = owner();
    if (!_current || !tabs) return;
    if ((tabs->_flags & SingleTabs::Notify) && tabs->onTabChanging() == 1) {
        if (alive.deleted()) return;
        _pending |= kStageActivation;
        queueTask();
        return;
    }
    if (alive.deleted()) return;
    SingleTabButton* button = _current;
    if (!button || find(button) >= children()) return;
    for (int i = 0; i < children(); ++i) child(i)->argument(0);
    button->argument(1);
    if ((button->_cut && button->_pressed) || (_scrollToCurrent && !button->_pressed)) _anchor = find(button);
    relayoutNow();
    button->redraw();
    runChange();
}

void SingleTabLine::runChange() {
    Fl_Widget_Tracker alive(this);
    _pending &= ~uint32_t(kStageChange);
    SingleTabs* tabs = owner();
    if (_current && tabs) {
        if ((tabs->_flags & SingleTabs::Notify) && tabs->onTabChanged() == 1) {
            if (alive.deleted()) return;
            _pending |= kStageChange;
            queueTask();
            return;
        }
        if (alive.deleted()) return;
        tabs->notificationDone();
        if (alive.deleted()) return;
        if (SingleTabButton* button = _current) {
            button->_pressed = false;
            button->_activateOnRelease = false;
        }
    }
    relayout(FL_LAYOUT_ALL);
}

void SingleTabLine::runHint() {
    Fl_Widget_Tracker alive(this);
    _pending &= ~uint32_t(kStageHint);
    SingleTabs* tabs = owner();
    if (!tabs) return;
    if (tabs->onTabHint() == 1) {
        if (alive.deleted()) return;
        _pending |= kStageHint;
        queueTask();
        return;
    }
    if (alive.deleted()) return;
    tabs->notificationDone();
}

void SingleTabLine::queueTask() {
    if (_pending != 0) _task.schedule(this);
}

bool SingleTabLine::asyncStep() {
    Fl_Widget_Tracker alive(this);
    if (_pending & kStageActivation) runActivation();
    if (alive.deleted()) return true;
    if (_pending & kStageChange) runChange();
    if (alive.deleted()) return true;
    if (_pending & kStageHint) runHint();
    if (alive.deleted()) return true;
    return _pending == 0;
}

void SingleTabLine::asyncTaskGone() {
    _task.forget();
    _pending = 0;
}

int SingleTabLine::buildTabsMenu() {
    _menuItems.clear();
    // Only tab buttons are listed, so the navigation buttons never are.
    for (int i = 0; i < children(); ++i) {
        auto* b = dynamic_cast<SingleTabButton*>(child(i));
        if (!b || b->_service || !*b->fullLabel()) continue;
        MenuItem& item = _menuItems.add();
        item.id = i;
        item.text = b->fullLabel();
        item.flags = b->isCurrent() ? MenuItem::Accent : 0;
        item.image = b->_icon;
        item.handler = onMenuChoice;
        item.handlerReceiver = this;
    }
    const int count = int(_menuItems.count());
    if (count > 0) _menuItems.add();  // the terminator
    return count;
}

void SingleTabLine::showTabsMenu(Fl_Widget* widget) {
    if (!widget || buildTabsMenu() == 0) return;
    _menu.options |= PopupMenu::IconsOnDemand;
    _menu.popupRect(widget->x(), widget->y(), widget->x() + widget->w(), widget->y() + widget->h(),
                    _menuItems.data());
}

int SingleTabLine::onMenuChoice(core::Callback* binding) {
    auto* ln = binding->receiverAs<SingleTabLine>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    if (!ln || !item) return 0;
    ln->chooseMenuTab(item->id);
    return 1;
}

void SingleTabLine::chooseMenuTab(int childIndex) {
    if (childIndex < 0 || childIndex >= children()) return;
    auto* b = dynamic_cast<SingleTabButton*>(child(childIndex));
    if (!b) return;
    Fl_Widget_Tracker alive(this);
    setCurrent(b, false);
    if (alive.deleted() || find(b) >= children()) return;
    b->take_focus();
    if (alive.deleted() || find(b) >= children()) return;
    _anchor = find(b);
    relayoutNow();
}

int SingleTabLine::rowIndexOf(const Fl_Widget* button) const {
    for (size_t r = 0; r < _rows.size(); ++r)
        for (Fl_Widget* w : _rows[r])
            if (w == button) return int(r);
    return int(_rows.size());
}

int SingleTabLine::indexInRow(const Fl_Widget* widget) const {
    for (const auto& row : _rows)
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] == widget) return int(i);
    return -1;
}

int SingleTabLine::navigation(int key) {
    if (key == FL_Left || key == FL_Right) return 1;
    if (noArrowNavigation() || children() < 2) return 0;
    if (key != FL_Up && key != FL_Down) return 0;
    Fl_Widget* focus = Fl::focus();
    int from = -1;
    for (int i = 0; i < children(); ++i)
        if (child(i) == focus || child(i)->contains(focus)) from = i;
    if (from < 0) return 0;
    Fl_Widget* f = child(from);
    const int step = key == FL_Up ? -1 : 1;
    for (int j = from + step; j >= 0 && j < children(); j += step) {
        Fl_Widget* c = child(j);
        const bool overlaps = c->x() < f->x() + f->w() && f->x() < c->x() + c->w();
        if (c->visible() && overlaps && c->take_focus()) return 1;
    }
    return 0;
}

}  // namespace gui
