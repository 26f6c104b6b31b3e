// What the main window's tab strip needs of the parts of the program above
// the widget library: the main window's services (status bar, full screen,
// title, the close action of replaced tabs, the tab menus' commands), the
// metadata tree tab, the interfaces of tab windows that close themselves or
// add menu commands, the message log window and the notification centre.
// The application shell and the subsystems install them; tests install
// recording ones. UI thread only.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/gui_group.h"
#include "gui/menu_item.h"

namespace gui {

// The main window as the tab strip sees it.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;
    virtual bool statusBarVisible() const = 0;
    // Shows or hides the status bar when its state differs, then lays the
    // window out again at its current rectangle.
    virtual void setStatusBarVisible(bool visible) = 0;
    // Leaves full-screen mode when the window is in it.
    virtual void leaveFullScreen() = 0;
    // The application title that follows the current tab's caption.
    virtual adt::LongString applicationTitle() const = 0;
    // The close action given to tabs opened in another tab's place; its
    // data is the tab window.
    virtual Fl_Callback* tabCloseAction() const = 0;

    // The tab menus' commands; the bases do nothing.
    // The node a tab window shows (form, designable tab, scheme, library),
    // 0 for none.
    virtual double tabNodeId(Fl_Widget*) const { return 0; }
    // Opens or selects the metadata tree tab, then selects the node.
    virtual void gotoNode(double) {}
    // A form tab can be launched again with a copy of its description.
    virtual bool canDuplicate(Fl_Widget*) const { return false; }
    virtual void duplicateTab(Fl_Widget*) {}
    // The "amconsole" run; the script property isMainMetatreeFormEnabled.
    virtual bool agentManagerConsole() const { return false; }
    virtual bool metatreeFormEnabled() const { return true; }
    // The application menu's commands. An entry whose command the window
    // does not offer is shown disabled, never as an entry that does
    // nothing.
    virtual bool offersAbout() const { return false; }
    virtual void showAbout() {}
    // The system integration submenu's items, or null.
    virtual MenuItem* systemIntegrationMenu() { return nullptr; }
    virtual bool offersWheelLinesSetting() const { return false; }
    virtual void showWheelLinesSetting() {}
    virtual void closeApplication() {}
    // The application is closing already.
    virtual bool closing() const { return false; }
    // The group over which the message log window shows, and its size.
    virtual Fl_Group* frame() const { return nullptr; }
};

// The installed main window, or null before it exists.
MainWindowServices* mainWindowServices();
// Installs the main window (null when it goes); returns the previous one.
MainWindowServices* setMainWindowServices(MainWindowServices* services);

// What the strip needs of the tab that shows the metadata tree, which is
// always its home tab; the metadata tree window implements it.
class MetadataTreeTab {
public:
    virtual ~MetadataTreeTab() = default;
    // Selects the node in the tree, loading the root first when empty.
    virtual void gotoNode(double nodeId) = 0;
};

// A tab window that closes itself, possibly after asking the user.
class GenericCachedTab {
public:
    virtual ~GenericCachedTab() = default;
    // Starts closing; the window takes its tab out of the strip once it has
    // closed, at once or later.
    virtual void tryClose() = 0;
    // True while a close is in progress (a confirmation is open).
    virtual bool isClosing() const { return false; }
};

// A tab window that adds its own commands to the tab menus: context 1 is
// the tab's context menu, context 0 the application menu.
class MenuCustomizer {
public:
    static constexpr int kTabMenu = 1;
    static constexpr int kApplicationMenu = 0;
    virtual ~MenuCustomizer() = default;
    virtual bool hasMenuItems(int context) = 0;
    // Appends the items (no terminator).
    virtual void fillMenuItems(int context, adt::Array<MenuItem>& items) = 0;
    virtual void runMenuItem(int context, int id) = 0;
};

class ChromeNotifyButton;
class ChromeLogButton;

// The message log window as its tab-line button sees it; the developer
// tools install it.
class DebugLogHost {
public:
    virtual ~DebugLogHost() = default;
    virtual bool visible() const = 0;
    // Messages arrived since the flag was last cleared.
    virtual bool newMessages() const = 0;
    virtual void clearNewMessages() = 0;
    // Places the window and shows it inside the group.
    virtual void showIn(Fl_Group* parent, int x, int y, int w, int h) = 0;
    // The button the window keeps, or null.
    ChromeLogButton* button = nullptr;
};

// The installed message log window, or null.
DebugLogHost* debugLogHost();
DebugLogHost* setDebugLogHost(DebugLogHost* host);

}  // namespace gui

namespace notify {

// The notification centre as the tab line's button sees it; the
// notifications subsystem fills it and installs its window opener.
class NotifyManager {
public:
    // Created on first use, destroyed at exit.
    static NotifyManager& instance();

    enum State : int { NewNotifications = 1, Seen = 2 };
    int iconId = 0;  // 0: the default bell
    int unseenCount = 0;
    int state = 0;
    gui::ChromeNotifyButton* button = nullptr;
    // Opens the notifications window; null before the subsystem runs.
    void (*openNotifications)() = nullptr;
};

}  // namespace notify
