// The tab strip's model: opening, replacing, selecting, moving, renaming
// and closing tabs with the index rule kept, the choice of the next current
// tab, keyboard switching, the deferred first selection and the layout.
#include "gui/chrome_tabs.h"

#include <algorithm>
#include <utility>

#include "adt/adt_assert.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl.h"

namespace gui {

namespace {

// Strip child k's button sits at tab-line child k + 3.
constexpr int kButtonOffset = ChromeTabLine::kFixedCount - 1;

}  // namespace

ChromeTabs::ChromeTabs() : Widget<Fl_Group>(static_cast<const char*>(nullptr), kSizeKind) {
    Fl_Group::insert(_tabLine, 0);
}

ChromeTabs::~ChromeTabs() {
    Fl::remove_timeout(nullptr, this);
    // The tab line is a member: it must not be deleted with the children.
    Fl_Group::remove(_tabLine);
}

void ChromeTabs::renumberButtons() {
    for (int i = ChromeTabLine::kFixedCount; i < _tabLine.children(); ++i)
        _tabLine.child(i)->argument(i - kButtonOffset);
}

void ChromeTabs::relayoutAll() {
    _tabLine.relayout(FL_LAYOUT_ALL);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void ChromeTabs::addTab(Fl_Widget* window, const char* caption, Fl_Callback* closeAction, int iconId) {
    if (!window) return;
    const bool tree = dynamic_cast<MetadataTreeTab*>(window) != nullptr;
    // Right after the current tab; the metadata tree always at the end.
    const int index = (_current && !tree) ? find(_current) + 1 : children();
    if (window != _current) window->hide();
    Fl_Group::insert(*window, index);
    auto* button = new ChromeTabButton();
    button->setCaption(caption);
    button->setCloseAction(closeAction, window);
    button->setIconId(iconId);
    _tabLine.insert(*button, find(window) + kButtonOffset);
    renumberButtons();
    if (tree) button->setHome(true);
    button->layout();
    button->relayout(FL_LAYOUT_ALL);
    relayoutAll();
}

void ChromeTabs::replaceTab(Fl_Widget* old, Fl_Widget* window, const char* caption, int iconId) {
    MainWindowServices* main = mainWindowServices();
    Fl_Callback* closeAction = main ? main->tabCloseAction() : nullptr;
    const int index = old ? find(old) : children();
    if (index < 1 || index >= children()) {
        addTab(window, caption, closeAction, iconId);
        return;
    }
    if (!window) return;
    auto* button = _tabLine.tabButtonAt(index + kButtonOffset);
    old->hide();
    if (button) {
        auto* previous = new PreviousTab();
        previous->window = old;
        previous->shortCaption = button->shortCaption();
        previous->longCaption = button->longCaption();
        previous->closeAction = button->closeAction();
        previous->closeData = button->closeData();
        previous->iconId = button->iconId();
        button->previousTabs().add(adt::UniquePtr<PreviousTab>(previous));
        button->setCaption(caption);
        button->setCloseAction(closeAction, window);
        button->setIconId(iconId);
        button->relayout(FL_LAYOUT_ALL);
    }
    Fl_Group::remove(index);
    window->hide();
    Fl_Group::insert(*window, index);
    if (_current == old) _current = nullptr;
    relayoutAll();
}

void ChromeTabs::restorePreviousTab(Fl_Widget* window) {
    const int index = window ? find(window) : children();
    if (index < 1 || index >= children()) return;
    auto* button = _tabLine.tabButtonAt(index + kButtonOffset);
    if (!button || button->previousTabs().isEmpty()) return;
    auto& history = button->previousTabs();
    adt::UniquePtr<PreviousTab> entry(std::move(history[history.count() - 1]));
    history.deleteAt(history.count() - 1);
    Fl_Widget* earlier = entry->window;
    button->setCaption(entry->shortCaption.c_str());
    button->setLongCaption(entry->longCaption);
    button->setCloseAction(entry->closeAction, earlier);
    button->setIconId(entry->iconId);
    Fl_Group::remove(index);
    Fl_Group::insert(*earlier, index);
    ChromeTabLine::prepareStatusBar(earlier);
    if (_current == window) _current = earlier;
    if (_current == earlier) earlier->show();
    button->relayout(FL_LAYOUT_ALL);
    relayoutAll();
}

void ChromeTabs::swapTabs(int a, int b) {
    if (a == b) return;
    if (a > b) std::swap(a, b);
    Fl_Widget* first = child(a);
    Fl_Widget* second = child(b);
    Fl_Group::remove(b);
    Fl_Group::remove(a);
    Fl_Group::insert(*second, a);
    Fl_Group::insert(*first, b);
    Fl_Widget* firstButton = _tabLine.child(a + kButtonOffset);
    Fl_Widget* secondButton = _tabLine.child(b + kButtonOffset);
    _tabLine.remove(b + kButtonOffset);
    _tabLine.remove(a + kButtonOffset);
    _tabLine.insert(*secondButton, a + kButtonOffset);
    _tabLine.insert(*firstButton, b + kButtonOffset);
    secondButton->argument(a);
    firstButton->argument(b);
}

void ChromeTabs::makeHomeTab(Fl_Widget* window, bool activate) {
    if (tabCount() < 1 || !window) return;
    const int index = find(window);
    if (index < 1 || index >= children()) return;
    ChromeTabButton* leaving = _tabLine.tabButtonAt(ChromeTabLine::kFixedCount);
    swapTabs(1, index);
    if (leaving && leaving->isPinned()) {
        leaving->setPinned(false);
        leaving->closeButton().show();
        _tabLine.changePinnedCount(-1);
    }
    ChromeTabButton* arriving = _tabLine.tabButtonAt(ChromeTabLine::kFixedCount);
    if (!arriving) return;
    arriving->setHome(dynamic_cast<MetadataTreeTab*>(window) != nullptr);
    if (activate) _tabLine.activate(arriving);
    arriving->layout();
    arriving->relayout(FL_LAYOUT_ALL);
    if (leaving && leaving != arriving) leaving->relayout(FL_LAYOUT_ALL);
    relayoutAll();
}

bool ChromeTabs::selectTab(Fl_Widget* window) {
    const int index = window ? find(window) : children();
    if (index < 1 || index >= children()) return false;
    int buttonIndex = index + kButtonOffset;
    if (index - 1 >= tabCount()) buttonIndex = ChromeTabLine::kFixedCount;
    if (buttonIndex < _tabLine.children()) _tabLine.activate(_tabLine.child(buttonIndex));
    return true;
}

void ChromeTabs::selectIndex(int position) {
    if (tabCount() < 1) return;
    if (position < 0 || position >= tabCount()) position = 0;
    _tabLine.activate(_tabLine.child(position + ChromeTabLine::kFixedCount));
}

Fl_Widget* ChromeTabs::currentTab() {
    if (!_current && tabCount() > 0) _tabLine.activate(_tabLine.child(ChromeTabLine::kFixedCount));
    return _current;
}

int ChromeTabs::currentIndex() {
    if (tabCount() < 1) return -1;
    Fl_Widget* current = currentTab();
    return current ? find(current) - 1 : -1;
}

adt::LongString ChromeTabs::tabCaption(Fl_Widget* window) const {
    const int index = window ? find(window) : children();
    if (index < 1 || index >= children()) return {};
    const ChromeTabButton* button = _tabLine.tabButtonAt(index + kButtonOffset);
    return button ? button->longCaption() : adt::LongString();
}

void ChromeTabs::setTabCaption(Fl_Widget* window, const char* caption) {
    const int index = window ? find(window) : children();
    if (index < 1 || index >= children()) return;
    ChromeTabButton* button = _tabLine.tabButtonAt(index + kButtonOffset);
    if (!button) return;
    button->setCaption(caption);
    button->relayout(FL_LAYOUT_ALL);
    relayoutAll();
    ChromeTabLine::updateWindowTitle(button);
}

void ChromeTabs::moveTab(ChromeTabButton* from, ChromeTabButton* to) {
    const int i = from ? from->tabIndex() : -1;
    const int j = to ? to->tabIndex() : -1;
    if (i < 1 || j < 1 || i == j || i >= children() || j >= children()) {
        _tabLine.relayout(FL_LAYOUT_ALL);
        relayout(FL_LAYOUT_ALL);
        redraw();
        return;
    }
    // One neighbour swap at a time keeps every tab between in order.
    const int step = i < j ? 1 : -1;
    for (int k = i; k != j; k += step) swapTabs(k, k + step);
    _tabLine.activate(from);
}

void ChromeTabs::takeOutAt(int position, bool deleteWindow) {
    const int count = tabCount();
    if (count < 1 || position < 0 || position >= count) return;
    const int currentPosition = _current ? find(_current) - 1 : -1;

    Fl_Widget* window = child(position + 1);
    Fl_Group::remove(position + 1);
    if (window == _current) _current = nullptr;
    Fl_Widget* buttonWidget = _tabLine.child(position + ChromeTabLine::kFixedCount);
    auto* button = dynamic_cast<ChromeTabButton*>(buttonWidget);
    if (button && button->isPinned()) _tabLine.changePinnedCount(-1);
    if (_tabLine._pendingRightPress == button) _tabLine._pendingRightPress = nullptr;
    _tabLine.remove(position + ChromeTabLine::kFixedCount);
    delete buttonWidget;
    renumberButtons();
    if (deleteWindow) delete window;

    int q = position;
    if (currentPosition == position) {
        if (q >= tabCount()) q = position - 1;
        int best = 0;
        for (int i = ChromeTabLine::kFixedCount; i < _tabLine.children(); ++i) {
            const ChromeTabButton* b = _tabLine.tabButtonAt(i);
            if (b && b->activationStamp() > best) {
                best = b->activationStamp();
                q = i - ChromeTabLine::kFixedCount;
            }
        }
        if (tabCount() > 0) {
            if (q < 0 || q >= tabCount()) q = 0;
            _tabLine.activate(_tabLine.child(q + ChromeTabLine::kFixedCount));
        }
    }
    // A tab closed before the current one keeps that window current while
    // the active index follows it; after the current tab closed, its left
    // neighbour replaces a stamp choice further left.
    if (currentPosition > q && currentPosition - 1 < tabCount())
        _tabLine.activate(_tabLine.child(currentPosition - 1 + ChromeTabLine::kFixedCount));

    // The tab window pressed last wins over both.
    TabWindow* lastPressed = nullptr;
    for (int i = 1; i < children(); ++i) {
        auto* tab = dynamic_cast<TabWindow*>(child(i));
        if (tab && double(tab->lastPressTime()) > 0 &&
            (!lastPressed || double(tab->lastPressTime()) > double(lastPressed->lastPressTime())))
            lastPressed = tab;
    }
    if (lastPressed) _tabLine.activate(_tabLine.child(find(lastPressed) + kButtonOffset));

    _tabLine.relayout(FL_LAYOUT_ALL);
    _tabLine.redraw();
}

void ChromeTabs::closeTabAt(int position) {
    takeOutAt(position, true);
}

void ChromeTabs::removeTab(Fl_Widget* window) {
    const int index = window ? find(window) : children();
    if (index < 1 || index >= children()) return;
    takeOutAt(index - 1, false);
    ChromeTabButton* first = _tabLine.tabButtonAt(ChromeTabLine::kFixedCount);
    if (first && tabCount() > 0 && dynamic_cast<MetadataTreeTab*>(child(1))) {
        first->closeButton().hide();
        first->setHome(true);
    }
}

int ChromeTabs::handleKey() {
    const int key = Fl::event_key();
    const int state = Fl::event_state();
    if ((key == 't' || key == 'T') && (state & FL_CTRL) && !(state & (FL_SHIFT | FL_ALT))) {
        if (tabCount() > 0) _tabLine.activate(_tabLine.child(ChromeTabLine::kFixedCount));
        return 1;
    }
    if (key != FL_Tab || !(state & FL_CTRL) || (state & FL_ALT)) return -1;
    Fl_Widget* focus = Fl::focus();
    if (!focus || !contains(focus)) return -1;
    const int count = tabCount();
    if (count < 1) return 1;
    const int position = currentIndex();
    const int next = (state & FL_SHIFT) ? (position <= 0 ? count - 1 : position - 1)
                                        : (position + 1 >= count ? 0 : position + 1);
    _tabLine.activate(_tabLine.child(next + ChromeTabLine::kFixedCount));
    return 1;
}

int ChromeTabs::handle(int event) {
    switch (event) {
        case FL_KEYBOARD:
        case FL_SHORTCUT: {
            const int used = handleKey();
            if (used >= 0) return used;
            return Fl_Group::handle(event);
        }
        case FL_SHOW: {
            const int used = Fl_Group::handle(event);
            Fl::add_timeout(0.001, Fl::tab_bar_timer, this);
            return used;
        }
        case FL_TAB_BAR_TIMER:
            Fl::remove_timeout(Fl::tab_bar_timer, this);
            if (!_current && tabCount() > 0) selectIndex(currentIndex());
            return 1;
        default:
            return Fl_Group::handle(event);
    }
}

void ChromeTabs::layout() {
    const uchar damage = layout_damage();
    if (!damage) return;
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    if (damage & (FL_LAYOUT_ALL | FL_LAYOUT_W | FL_LAYOUT_H)) {
        int cx = 0, cy = 0, cw = 0, ch = 0;
        clientArea(cx, cy, cw, ch);
        int top = cy;
        if (_tabLine.visible()) {
            // The line decides its own height for the width it gets.
            _tabLine.resize(_tabLine.x(), _tabLine.y(), cw, _tabLine.h());
            _tabLine.layout();
            _tabLine.resize(cx, cy, cw, _tabLine.h());
            top = cy + _tabLine.h();
        }
        if (_current) _current->resize(cx, top, cw, std::max(0, cy + ch - top));
    }
    if (_tabLine.layout_damage()) _tabLine.layout();
    if (_current && _current->layout_damage()) _current->layout();
    layout_damage(0);
    redraw();
}

}  // namespace gui
