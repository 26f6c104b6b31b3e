// The main window's top-level tab strip: a row of browser-like tab buttons
// along the top (the tab line) and the open tab windows under it, only the
// current one shown. Every form, scheme, document, library and the
// metadata tree opened in the main window is one tab.
//
// Index rule: the strip's children are the tab line, then the tab windows;
// the line's children are the four fixed buttons, then one tab button per
// tab window in the same order. The tab window at strip child k belongs to
// the button at line child k + 3, and every button carries k in its user
// data. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/chrome_tabs_fixed.h"
#include "gui/gui_button_bar.h"
#include "gui/gui_group.h"
#include "gui/popup_menu.h"
#include "gui/tab_window.h"

namespace gui {

class ChromeTabs;
class ChromeTabLine;
class MenuCustomizer;

// Mouse buttons as the toolkit numbers them (Fl::event_button).
constexpr int kChromeLeftButton = 1;
constexpr int kChromeMiddleButton = 2;

// A tab window a button showed before it was replaced, with the button's
// state that went with it.
struct PreviousTab {
    Fl_Widget* window = nullptr;
    adt::LongString shortCaption;
    adt::LongString longCaption;
    Fl_Callback* closeAction = nullptr;
    void* closeData = nullptr;
    int iconId = 0;
};

// One tab of the strip: icon, caption, close cross or pin, and the state
// of a drag along the line.
class ChromeTabButton : public TextWidget<Fl_Group> {
public:
    // Bits of _state.
    enum StateBits : uint8_t { kHovered = 0x40 };
    static constexpr int kIconSize = 16;
    static constexpr int kMinHeight = 16;
    // A caption shows its first 21 characters in the tab, 101 in menus.
    static constexpr int kLabelCount = 20;
    static constexpr int kLongCaptionCount = 100;
    static constexpr int kPinIcon = 3532;
    // A dragged tab passes a neighbour once this share of it lies over it.
    static constexpr double kDropShare = 0.7;

    ChromeTabButton();
    ~ChromeTabButton() override;

    ChromeTabLine* line() const;
    ChromeTabs* strip() const;
    // The tab window's strip child index (user data).
    int tabIndex() const { return int(argument()); }
    void setTabIndex(int index) { argument(index); }

    // Short caption, label (count 20), long caption (count 100) and
    // tooltip from the caption; null means none.
    void setCaption(const char* caption);
    const adt::LongString& shortCaption() const { return _shortCaption; }
    const adt::LongString& longCaption() const { return _longCaption; }
    void setLongCaption(const adt::LongString& caption) { _longCaption = caption; }
    // The close cross's action, with the tab window as its data.
    void setCloseAction(Fl_Callback* action, void* window) { _closeButton.callback(action, window); }
    Fl_Callback* closeAction() const;
    void* closeData() const { return _closeButton.user_data(); }
    BarButton& closeButton() { return _closeButton; }

    int iconId() const { return _iconId; }
    void setIconId(int id) { _iconId = id; }
    int overridingIconId() const { return _overridingIconId; }
    void setOverridingIconId(int id) { _overridingIconId = id; }
    bool isHome() const { return _home; }
    void setHome(bool home) { _home = home; }
    bool isPinned() const { return _pinned; }
    void setPinned(bool pinned) { _pinned = pinned; }
    bool isDragging() const { return _dragging; }
    bool isHovered() const { return (_state & kHovered) != 0; }
    void setHovered(bool on) { _state = on ? uint8_t(_state | kHovered) : uint8_t(_state & ~kHovered); }
    int activationStamp() const { return _activationStamp; }
    void setActivationStamp(int stamp) { _activationStamp = stamp; }
    ChromeTabButton* dropTarget() const { return _dropTarget; }

    adt::Array<adt::UniquePtr<PreviousTab>>& previousTabs() { return _previousTabs; }

    // Toolkit operations
    void layout() override;
    void draw() override;
    int handle(int event) override;

private:
    // Whether the icon slot is used (an icon, an overriding icon, home).
    bool hasIconRoom() const { return _iconId != 0 || _overridingIconId > 0 || _home; }
    void selectLabelFont() const;
    void findDropTarget();
    int handlePress();
    int handleRelease();

    adt::Array<adt::UniquePtr<PreviousTab>> _previousTabs;
    BarButton _closeButton{BarButton::GlyphClose, BarButton::BackgroundRound};
    uint8_t _state = 0;
    int _iconId = 0;
    int _overridingIconId = -1;
    adt::LongString _shortCaption;
    adt::LongString _longCaption;
    bool _home = false;
    bool _pinned = false;
    bool _dragging = false;
    int _dragOffset = 0;
    int _slotX = 0;
    ChromeTabButton* _dropTarget = nullptr;
    int _activationStamp = 0;
};

// The row of tab buttons and fixed buttons along the top of the strip.
class ChromeTabLine : public Group {
public:
    static constexpr int kSizeKind = 5;
    static constexpr int kFixedCount = 4;
    // The fixed buttons' share of the width in the scrolling rule, before
    // the five gaps.
    static constexpr int kFixedReserve = 104;
    static constexpr uint32_t kBackground = 0xDDE3E900;
    static constexpr uint32_t kHovered = 0xC7CDD200;

    ChromeTabLine();
    ~ChromeTabLine() override;

    ChromeTabs* strip() const;
    // The tab button at line child index, or null (a fixed button, out of
    // range).
    ChromeTabButton* tabButtonAt(int index) const;
    int tabButtonCount() const { return children() - kFixedCount; }
    // The button whose tab is the strip's current one, or null.
    ChromeTabButton* currentButton() const;

    // Makes the button's tab current.
    void activate(Fl_Widget* button);
    // Pins or unpins the active tab.
    void togglePin();
    // Shows or hides the main window's status bar for a tab window.
    static void prepareStatusBar(Fl_Widget* widget);
    // "caption - application" as the SDL window's title.
    static void updateWindowTitle(const ChromeTabButton* button);

    int activeIndex() const { return _activeIndex; }
    int activationCounter() const { return _activationCounter; }
    int pinnedCount() const { return _pinnedCount; }
    void changePinnedCount(int delta) { _pinnedCount += delta; }
    bool homePresent() const { return _homePresent != 0; }

    ChromeNaviButton& tabListButton() { return _tabListButton; }
    ChromeNotifyButton& notifyButton() { return _notifyButton; }
    ChromeLogButton& logButton() { return _logButton; }
    ChromeNaviButton& appMenuButton() { return _appMenuButton; }
    PopupMenu& contextMenu() { return _contextMenu; }

    // Toolkit operations
    void layout() override;
    void draw() override;
    int handle(int event) override;

private:
    friend class ChromeTabs;

    // The tab button under the mouse, or null.
    ChromeTabButton* tabButtonUnderMouse() const;
public:
    // Rebuilds the context menu's items and pops it up at the mouse.
    void showContextMenu();
    void buildContextMenu();
    const adt::Array<MenuItem>& contextMenuItems() const { return _contextMenuItems; }
    // Appends a tab window's own items for a menu context; items without a
    // handler ask the customizer to run their id.
    static void appendCustomizerItems(MenuCustomizer& customizer, int context, adt::Array<MenuItem>& items,
                                      core::CallbackReceiver* receiver);

private:
    void drawTabsSplitter();
    void drawLine();
    void placeChildren(int x0, int y0, int width);
    // The context menu's commands on the active tab.
    void goToNode();
    void duplicateCurrent();
    void closeActiveTab();
    static int onContextCommand(core::Callback* binding);
    static int onCustomizerItem(core::Callback* binding);
    int handleLeftPress();

    ChromeNaviButton _tabListButton{ChromeNaviButton::TabList};
    ChromeNotifyButton _notifyButton;
    ChromeLogButton _logButton;
    ChromeNaviButton _appMenuButton{ChromeNaviButton::ApplicationMenu};
    ChromeTabButton* _pendingRightPress = nullptr;
    int _activeIndex = kFixedCount;
    PopupMenu _contextMenu;
    adt::Array<MenuItem> _contextMenuItems;
    int _activationCounter = 0;
    int _pinnedCount = 0;
    int _homePresent = 0;
};

// The strip; see the file comment.
class ChromeTabs : public Widget<Fl_Group>, public TopLevelTabs {
public:
    static constexpr int kSizeKind = 9;

    ChromeTabs();
    ~ChromeTabs() override;

    ChromeTabLine& tabLine() { return _tabLine; }

    // Opens a tab after the current one (the metadata tree at the end); it
    // does not become current.
    void addTab(Fl_Widget* window, const char* caption, Fl_Callback* closeAction, int iconId);
    // Shows window in old's place, remembering old in the button's history.
    void replaceTab(Fl_Widget* old, Fl_Widget* window, const char* caption, int iconId);
    // Undoes the last replaceTab of the window's button.
    void restorePreviousTab(Fl_Widget* window);
    // Moves the tab to the first position.
    void makeHomeTab(Fl_Widget* window, bool activate);
    // False when the window is not a tab of the strip.
    bool selectTab(Fl_Widget* window);
    // Out of range: the first tab.
    void selectIndex(int position);
    // Ensures a current tab exists, then returns it.
    Fl_Widget* currentTab();
    // -1 when there are no tabs.
    int currentIndex();
    adt::LongString tabCaption(Fl_Widget* window) const;
    void setTabCaption(Fl_Widget* window, const char* caption);
    // Moves from's tab to to's position, then activates it.
    void moveTab(ChromeTabButton* from, ChromeTabButton* to);
    // Removes and deletes the tab at a position.
    void closeTabAt(int position);
    // Removes a tab without deleting its window.
    void removeTab(Fl_Widget* window);
    // The shown tab window, without ensuring one.
    Fl_Widget* shownTab() const { return _current; }
    void setShownTab(Fl_Widget* window) { _current = window; }

    // TopLevelTabs
    int tabCount() override { return children() - 1; }

    // Toolkit operations
    void layout() override;
    int handle(int event) override;

private:
    // Takes the tab out of the strip; deletes it when asked.
    void takeOutAt(int position, bool deleteWindow);
    void renumberButtons();
    // Swaps the tabs at strip child indexes a and b (windows and buttons).
    void swapTabs(int a, int b);
    int handleKey();
    // Lays the tab line out at width from the current rectangle.
    void relayoutAll();

    Fl_Widget* _current = nullptr;
    ChromeTabLine _tabLine;
};

}  // namespace gui
