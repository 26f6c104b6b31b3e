// Showing popup menus, their styles, and reporting the choice.
#include "gui/popup_menu.h"

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/gui_window.h"
#include "gui/menu_window.h"
#include "gui/modal_chain.h"
#include "gui/style_edit.h"
#include "gui/style_window.h"

namespace gui {

namespace {

MenuStyleLookup& menuStyleLookupSlot() {
    static MenuStyleLookup lookup = nullptr;
    return lookup;
}

}  // namespace

void setMenuStyleLookup(MenuStyleLookup lookup) {
    menuStyleLookupSlot() = lookup;
}

MenuStyleLookup menuStyleLookup() {
    return menuStyleLookupSlot();
}

PopupMenu::PopupMenu(MenuItem* items) : items(items) {}

PopupMenu::~PopupMenu() {
    *_alive = false;
    windowStyle.reset();
    searchStyle.reset();
    window.reset();
    onPopup.reset();
    onItemSelected.reset();
    onClose.reset();
}

Fl_Widget* PopupMenu::owner() const {
    return dynamic_cast<Fl_Widget*>(onItemSelected.receiver);
}

MenuWindow* PopupMenu::createMenuWindow(MenuItem* menuItems, MenuItem* parentItem, MenuWindow* parentWindow,
                                        int alignRight) {
    auto* made =
        new DefaultMenuWindow(menuItems, parentItem, parentWindow, alignRight, (options & LargeIcons) != 0);
    if (!windowStyle) {
        if (MenuStyleLookup lookup = menuStyleLookup())
            windowStyle = lookup(dynamic_cast<Fl_Widget*>(onPopup.receiver));
    }
    if (windowStyle) made->applyWindowStyle(windowStyle);
    return made;
}

void PopupMenu::popupRect(int left, int top, int right, int bottom, MenuItem* menuItems, int alignRight) {
    if (menuItems) items = menuItems;
    anchor[0] = left;
    anchor[1] = top;
    anchor[2] = right;
    anchor[3] = bottom;
    const std::shared_ptr<bool> alive = _alive;
    onPopup.fire(this);
    if (!*alive) return;
    show(alignRight, true);
}

void PopupMenu::popupAtMouse(MenuItem* menuItems) {
    popupRect(Fl::event_x(), Fl::event_y(), Fl::event_x(), Fl::event_y(), menuItems, 0);
}

void PopupMenu::requestPopup(int x, int y) {
    anchor[0] = anchor[2] = x;
    anchor[1] = anchor[3] = y;
    onPopup.fire(this);
}

void PopupMenu::showAtAnchor() {
    show(0, false);
}

void PopupMenu::show(int alignRight, bool full) {
    if (!items || !items->text) return;
    // The previous window goes before the new one takes the stack.
    window.reset();
    window = createMenuWindow(items, nullptr, nullptr, alignRight);
    MenuGroup& group = *window->menuGroup();
    if (full) group._iconsOnDemand = (options & IconsOnDemand) != 0;
    group._numbering = uint32_t(numbering);
    group._highlightFirst = (options & HighlightFirst) != 0;
    if (options & SwallowOutsideClick)
        window->setState(Window::SWALLOW_OUTSIDE_CLICK);
    else
        window->clearState(Window::SWALLOW_OUTSIDE_CLICK);
    group.onItemChosen.bind(this, onItemChosen);
    window->setAnchor(anchor[0], anchor[1], anchor[2], anchor[3]);
    if (full) {
        window->maxVisibleItems = uint32_t(maxVisibleItems > 0 ? maxVisibleItems : 0);
        window->searchEnabled = searchEnabled;
        window->applySearchStyle(searchStyle);
    }
    window->showModal(Window::MODAL_POPUP, this, onMenuClosed, nullptr);
}

bool PopupMenu::ownerReachable(Fl_Widget* widget) {
    if (!widget) return false;
    for (Fl_Widget* w = widget; w; w = w->parent())
        if (!w->visible() || !w->active()) return false;
    return true;
}

void PopupMenu::releaseOwnerButtons(Fl_Widget* widget) {
    if (auto* strip = dynamic_cast<PopupMenuOwner*>(widget)) strip->releaseMenuButtons();
}

void PopupMenu::itemChosen(MenuItem* item) {
    const std::shared_ptr<bool> alive = _alive;
    if (window) window->hide();
    if (item->handler) {
        core::Callback call;
        call.bind(item->handlerReceiver ? item->handlerReceiver : onItemSelected.receiver, item->handler);
        call.fire(this, reinterpret_cast<intptr_t>(item));
    } else {
        onItemSelected.fire(this, reinterpret_cast<intptr_t>(item));
    }
    if (!*alive) return;
    lastItem = item;
    if (!(item->flags & MenuItem::KeepFocus)) {
        Fl_Widget* widget = owner();
        if (ownerReachable(widget)) {
            releaseOwnerButtons(widget);
            Window* top = Modality::top();
            if (!top || top->contains(widget)) widget->take_focus();
        }
    }
    if (!*alive) return;
    onClose.fire(this);
}

void PopupMenu::menuClosed() {
    const std::shared_ptr<bool> alive = _alive;
    onClose.fire(this);
    if (!*alive) return;
    Fl_Widget* widget = owner();
    if (ownerReachable(widget)) {
        releaseOwnerButtons(widget);
        widget->take_focus();
    }
}

int PopupMenu::onItemChosen(core::Callback* binding) {
    auto* popup = binding->receiverAs<PopupMenu>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    if (popup && item) popup->itemChosen(item);
    return 0;
}

int PopupMenu::onMenuClosed(core::Callback* binding) {
    if (auto* popup = binding->receiverAs<PopupMenu>()) popup->menuClosed();
    return 0;
}

}  // namespace gui
