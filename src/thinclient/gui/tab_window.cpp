// The tab window: its menu bar and toolbar, the Back key of mobile runs,
// and the main window's registry of tabs.
#include "gui/tab_window.h"

#include "core/local_clock.h"
#include "gui/gui_window.h"
#include "gui/run_state.h"

namespace gui {

CachedTab::~CachedTab() {
    cachedTabs().remove(this);
}

void CachedTabs::remove(CachedTab* tab) {
    const ptrdiff_t at = _tabs.indexOf(tab);
    if (at >= 0) _tabs.deleteAt(size_t(at));
}

void CachedTabs::releaseAll() {
    // A release may close other tabs: walk by index over what is left.
    for (size_t i = 0; i < _tabs.count(); ++i) _tabs[i]->release();
    _tabs.clear();
}

CachedTab* CachedTabs::find(double key) {
    for (size_t i = 0; i < _tabs.count(); ++i)
        if (_tabs[i]->matches(key)) return _tabs[i];
    return nullptr;
}

CachedTabs& cachedTabs() {
    static CachedTabs tabs;
    return tabs;
}

TabWindow::TabWindow() {
    _menuToolbar.buttonPadding = kMenuButtonPadding;
    _menuToolbar.labelsize(FL_NORMAL_SIZE);
    _menuToolbar.setPadding(2, 1);
    _menuToolbar.size(_menuToolbar.w(), 0);
    _openedAt = core::localNow();
    _menuToolbar.setWidgetAlign(WIDGET_ALIGN_TOP);
    setToolbarDockOrder(&_menuToolbar, 0);
    _toolbar.setWidgetAlign(WIDGET_ALIGN_TOP);
    setToolbarDockOrder(&_toolbar, 1);
    add(&_menuToolbar);
    add(&_toolbar);
}

TabWindow::~TabWindow() {
    // Members, not owned children: the group must not delete them.
    remove(_menuToolbar);
    remove(_toolbar);
}

int TabWindow::handle(int event) {
    if (event == FL_SHORTCUT && runState().mobile && Fl::event_key() == Window::kKeyBack) {
        auto* strip = dynamic_cast<TopLevelTabs*>(parent());
        Fl_Widget* focus = Fl::focus();
        if (strip && focus && (focus == this || contains(focus)) && strip->tabCount() > 1) {
            close();
            return 1;
        }
    }
    return Group::handle(event);
}

}  // namespace gui
