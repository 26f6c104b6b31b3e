// The pages of the main window's top-level tab strip (form tabs, the
// scheme editor, scheme and library tabs, document tabs): a group with a
// menu bar docked at the top and a toolbar below it, and the interface
// through which the main window keeps, finds and releases its tabs.
// UI thread only.
#pragma once

#include <cstddef>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "gui/gui_group.h"
#include "gui/menu_toolbar.h"
#include "gui/toolbar_bar.h"

namespace gui {

class TabWindow;

// The main window's top-level tab strip as its pages see it.
class TopLevelTabs {
public:
    virtual ~TopLevelTabs() = default;
    virtual int tabCount() = 0;
};

// A tab the main window keeps in its registry. Its destructor takes it out
// of the registry.
class CachedTab {
public:
    virtual ~CachedTab();
    // The main window closes: the tab lets go of what it holds.
    virtual void release() = 0;
    // The tab answers to the key of a lookup.
    virtual bool matches(double key) = 0;
    virtual TabWindow* tabWindow() = 0;
    // Closes and destroys the tab.
    virtual void close() = 0;
};

// The main window's tabs, in the order they were registered.
class CachedTabs {
public:
    void add(CachedTab* tab) { _tabs.add(tab); }
    // The first occurrence goes; nothing when the tab is not there.
    void remove(CachedTab* tab);
    // Every tab's release in order, then the registry is emptied.
    void releaseAll();
    // The first tab that answers to the key, or null.
    CachedTab* find(double key);
    size_t count() const { return _tabs.count(); }
    CachedTab* at(size_t index) const { return _tabs[index]; }

private:
    adt::Array<CachedTab*> _tabs;
};

// The registry of the program's main window.
CachedTabs& cachedTabs();

// A page of the top-level tab strip; see the file comment.
class TabWindow : public Group, public CachedTab {
public:
    // The menu bar's padding around its buttons.
    static constexpr int kMenuButtonPadding = 2;

    TabWindow();
    ~TabWindow() override;

    Toolbar& toolbar() { return _toolbar; }
    MenuToolbar& menuToolbar() { return _menuToolbar; }
    // When the tab was made, local time.
    adt::DateTime openedAt() const { return _openedAt; }

    // CachedTab
    TabWindow* tabWindow() override { return this; }

    // In mobile mode Back closes the tab the focus is in, unless it is the
    // strip's last one.
    int handle(int event) override;

private:
    Toolbar _toolbar;
    MenuToolbar _menuToolbar;
    adt::DateTime _openedAt;
};

}  // namespace gui
