// The menu bar of a tab: a row of text buttons, each opening a drop-down
// menu built from a static item table. It works like a desktop menu bar:
// while one of its menus is open, the pointer moving onto another button
// switches to that button's menu, and Left and Right inside a menu move to
// the previous or next menu. Owners fill the items and run the choices
// through two hooks per button. UI thread only.
#pragma once

#include <cstdint>

#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/menu_item.h"
#include "gui/menu_window.h"
#include "gui/popup_menu.h"

namespace gui {

class MenuToolbar;
class MenuToolbarButton;

// A menu window of the bar: passes the pointer's moves over the bar on,
// swallows the click on the bar that closes it, and moves to the
// neighbouring menu on Left and Right.
class MenuToolbarWindow : public DefaultMenuWindow {
public:
    MenuToolbarWindow(MenuToolbar* bar, MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                      int alignRight, bool largeIcons);

    MenuToolbar* menuToolbar() const { return _bar; }

    int handle(int event) override;
    // Enter, leave, drag and move over the bar, outside the window.
    int acceptsEventOutside(int event) override;
    MenuWindow* createSubmenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                    int alignRight, bool largeIcons) override;
    void rightWithoutItem() override;
    void keyboardOpen(bool open) override;

private:
    // The pointer lies on the bar.
    bool pointerOnBar() const;

    MenuToolbar* _bar;
};

// The drop-down menu of a bar button: its windows know the bar.
class MenuToolbarPopupMenu : public PopupMenu {
public:
    explicit MenuToolbarPopupMenu(MenuToolbar* bar) : _bar(bar) {}

    MenuWindow* createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                 int alignRight) override;

private:
    MenuToolbar* _bar;
};

// One text button of the bar with its drop-down menu.
class MenuToolbarButton : public Button {
public:
    using BeforePopupHook = void (*)(Fl_Widget* context);
    using ChoiceHook = void (*)(Fl_Widget* context, MenuItem* chosen);

    MenuToolbarButton(MenuToolbar* bar, const DynamicMenuItem* table, Fl_Widget* context);
    ~MenuToolbarButton() override;

    // Opens the button's menu under it, closing another menu of the bar.
    void openMenu();
    // The menu's window is on screen.
    bool menuShown() const;

    int handle(int event) override;

    MenuToolbarPopupMenu menu;
    DynamicMenuItems menuItems;
    // Run with the context widget before the items are rebuilt.
    BeforePopupHook beforePopup = nullptr;
    // Run with the context widget and the chosen item.
    ChoiceHook choice = nullptr;
    Fl_Widget* context = nullptr;
    MenuToolbar* menuToolbar = nullptr;

protected:
    void draw() override;

private:
    static void clicked(Fl_Widget* button, void* data);
    static int onMenuPopup(core::Callback* binding);
    static int onMenuItem(core::Callback* binding);
};

// The bar; see the file comment.
class MenuToolbar : public Group {
public:
    static constexpr int kDefaultButtonPadding = 2;

    MenuToolbar() = default;

    // A button named name over the table; the first one gives the bar its
    // height. The owner sets the button's hooks afterwards.
    MenuToolbarButton* addButton(const char* name, const DynamicMenuItem* table, Fl_Widget* context);
    // The button whose menu is on screen, or null.
    MenuToolbarButton* openButton() const;
    // Opens the menu after (or before) the open one, wrapping around;
    // nothing while no menu is open.
    void openNextMenu();
    void openPreviousMenu();
    MenuToolbarButton* button(int index) const;

    // The non-client width plus the visible buttons' widths.
    int calcWidth() override;

    int32_t buttonPadding = kDefaultButtonPadding;

private:
    void openNeighbour(int step);
};

}  // namespace gui
