// Context and drop-down menus: a popup menu shows an item array in a menu
// window as a modal popup next to a point or an anchor rectangle, and
// reports the chosen item through its signal or the item's own handler,
// handing the keyboard focus back to its owner. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "adt/adt_ptr.h"
#include "core/core_callback.h"
#include "gui/menu_item.h"

class Fl_Widget;

namespace gui {

class EditStyle;
class MenuWindow;
class WindowStyle;

// An owner widget whose buttons look pressed while its menu is open (the
// navigator's overflow button): released when the menu goes away.
class PopupMenuOwner {
public:
    virtual ~PopupMenuOwner() = default;
    virtual void releaseMenuButtons() = 0;
};

// The menu style of the form that owns a widget, or null (the form runtime
// installs the lookup; without it menus keep the plain layout).
using MenuStyleLookup = adt::SharedPtr<WindowStyle> (*)(Fl_Widget* owner);
void setMenuStyleLookup(MenuStyleLookup lookup);
MenuStyleLookup menuStyleLookup();

// A menu an owner shows; see the file comment.
class PopupMenu : public core::CallbackSender, public core::CallbackReceiver {
public:
    // Bits of options.
    enum Options : uint8_t {
        HighlightFirst = 0x01,
        IconsOnDemand = 0x02,
        LargeIcons = 0x04,
        SwallowOutsideClick = 0x08,
    };

    explicit PopupMenu(MenuItem* items = nullptr);
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    ~PopupMenu() override;

    // Creates the root window and styles it (subclasses return their own
    // window class).
    virtual MenuWindow* createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                         int alignRight);

    // Shows the menu anchored to the rectangle (left, top, right, bottom);
    // non-null items replace the stored array first. alignRight 1 lines
    // the right edges up, 0 the left edges.
    void popupRect(int left, int top, int right, int bottom, MenuItem* items = nullptr, int alignRight = 0);
    void popup(int x, int y, MenuItem* items = nullptr) { popupRect(x, y, x, y, items, 0); }
    void popupAt(int x, int y, int w, int h, MenuItem* items = nullptr) { popupRect(x, y, x + w, y + h, items, 0); }
    // At the current event position.
    void popupAtMouse(MenuItem* items = nullptr);
    // Stores the point and emits onPopup; the owner builds the items and
    // calls showAtAnchor.
    void requestPopup(int x, int y);
    // Shows the stored items at the stored anchor, without onPopup.
    void showAtAnchor();

    // The owner: receiver of onPopup; also finds the owning form.
    core::Callback onPopup;
    // Value: the chosen MenuItem*, for items without a handler.
    core::Callback onItemSelected;
    // The menu window closed, with or without a choice.
    core::Callback onClose;

    int32_t numbering = 0;  // 0 none, 1 key prefixes, else decimal
    uint8_t options = 0;
    MenuItem* items = nullptr;
    MenuItem* lastItem = nullptr;
    adt::AutoPtr<MenuWindow> window;
    int32_t maxVisibleItems = 0;
    bool searchEnabled = false;
    // Left, top, right, bottom; a point has left = right, top = bottom.
    int32_t anchor[4] = {0, 0, 0, 0};
    adt::SharedPtr<WindowStyle> windowStyle;
    adt::SharedPtr<EditStyle> searchStyle;

private:
    // Steps of showing shared by popupRect and showAtAnchor.
    void show(int alignRight, bool full);
    Fl_Widget* owner() const;
    // The owner and every parent are visible and active.
    static bool ownerReachable(Fl_Widget* owner);
    static void releaseOwnerButtons(Fl_Widget* owner);
    void itemChosen(MenuItem* item);
    void menuClosed();
    static int onItemChosen(core::Callback* binding);
    static int onMenuClosed(core::Callback* binding);

    // Cleared by the destructor: a handler that deleted the popup is seen.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace gui
