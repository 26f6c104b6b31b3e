// Menu windows: an in-app window without a title bar holding one menu
// group and, on request, a search edit with its icon above the list. A
// menu on screen is the chain root -> child -> grandchild, each window
// owning at most one open submenu window. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_edit.h"
#include "gui/gui_window.h"
#include "gui/menu_group.h"

namespace gui {

class EditStyle;
class Label;
class WindowStyle;

// The search edit above a menu's list: draws through its edit style and
// leaves the menu keys to the menu.
class MenuSearchEdit : public Edit {
public:
    MenuSearchEdit();

    // A left padding of 0 or less counts as 5.
    int padding_left() const override;
    int handle(int event) override;

    adt::SharedPtr<EditStyle> style;
    int leftPadding = 0;

protected:
    void draw() override;
};

// A window of a menu chain; see the file comment.
class MenuWindow : public Window {
public:
    // No caption, size to content, strict placement, next to the anchor.
    static constexpr uint32_t kMenuWindowFlags = NO_CAPTION | SIZE_TO_CONTENT | STRICT_PLACEMENT | ANCHORED;
    // The search icon's id in the image list.
    static constexpr int kSearchIconId = 1120;
    // Left padding of the edit's text, room for the icon.
    static constexpr int kSearchTextLeft = 23;

    MenuWindow(MenuItem* parentItem, MenuWindow* parentWindow, int alignRight);
    ~MenuWindow() override;

    virtual MenuGroup* menuGroup() = 0;
    // The group keys and shortcuts go to; the default window's is the same.
    virtual MenuGroup* keyGroup() = 0;
    virtual MenuWindow* createSubmenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                            int alignRight, bool largeIcons) = 0;
    // Opens, enters or closes the submenu of the highlighted row.
    virtual void openSubmenu();
    // Right with no selectable row highlighted; nothing here.
    virtual void rightWithoutItem() {}
    // Right (open) or Left (close) from the keyboard.
    virtual void keyboardOpen(bool open);

    // Applies an edit style to the search edit (null: the current one).
    void applySearchStyle(adt::SharedPtr<EditStyle> style);
    // The search text, empty while search is off.
    const char* searchText() const;
    bool searchActive() const;
    // Hides or shows items by the search text and refits the window.
    void filterItems();
    // Deletes the open submenu window.
    void deleteChild();
    // The deepest open window of the chain below this one.
    MenuWindow* deepest();
    // Searches the item tree for the current shortcut event; true when an
    // item was chosen.
    bool chooseByShortcut();

    // The menu style the window and its submenus take (null: none).
    adt::SharedPtr<WindowStyle> windowStyle;

    MenuWindow* child = nullptr;
    MenuWindow* parentWindow = nullptr;
    MenuWindow* root = nullptr;
    MenuSearchEdit* searchEdit = nullptr;
    adt::SharedPtr<EditStyle> searchEditStyle;
    Label* searchIcon = nullptr;
    MenuItem* parentItem = nullptr;
    uint32_t depth = 0;
    uint32_t maxVisibleItems = 0;
    bool searchEnabled = false;

    void layout() override;
    void show() override;
    int handle(int event) override;
    int windowKind() override { return 2; }
    // The window draws its children itself: submenu windows reach past
    // the frame of the window they live in.
    bool drawsChildren() override { return false; }
    void calcSize(int& w, int& h) override;

protected:
    void draw() override;

private:
    static void searchChanged(Fl_Widget* edit, void* window);
    // Places the edit and its icon above the group, or hides them.
    void placeSearch();
};

// The standard menu window of popup menus.
class DefaultMenuWindow : public MenuWindow {
public:
    // The group of a default window (the name is kept as callers know it).
    class DefautlMenuGroup : public MenuGroup {
    public:
        explicit DefautlMenuGroup(MenuItem* items) : MenuGroup(items) {}
        ~DefautlMenuGroup() override;
    };

    DefaultMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow, int alignRight,
                      bool largeIcons);
    ~DefaultMenuWindow() override;

    MenuGroup* menuGroup() override { return &_group; }
    MenuGroup* keyGroup() override { return &_group; }
    MenuWindow* createSubmenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                    int alignRight, bool largeIcons) override;

    // Rebinds the group's item-chosen signal to a popup menu.
    void bindItemChosen(core::CallbackReceiver* receiver, core::Callback::Function handler);
    // Gives the group the style's colours and font and the window its
    // style; styled groups leave the plain layout.
    void applyWindowStyle(const adt::SharedPtr<WindowStyle>& style);

private:
    static int onActivated(core::Callback* binding);
    static int onOpenRequest(core::Callback* binding);
    static int onRightWithoutItem(core::Callback* binding);
    static int onCloseRequest(core::Callback* binding);

    DefautlMenuGroup _group;
};

}  // namespace gui
