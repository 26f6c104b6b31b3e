// The menu bar: its buttons and their drop-down menus, hover switching,
// and the menu windows that move between the bar's menus.
#include "gui/menu_toolbar.h"

#include "adt/adt_assert.h"
#include "gui/fltk/fl_draw.h"
#include "gui/modal_chain.h"
#include "gui/run_state.h"
#include "gui/style_window.h"
#include "gui/toolbar_bar.h"

namespace gui {

// --- MenuToolbarWindow -----------------------------------------------------

MenuToolbarWindow::MenuToolbarWindow(MenuToolbar* bar, MenuItem* items, MenuItem* parentItem,
                                     MenuWindow* parentWindow, int alignRight, bool largeIcons)
    : DefaultMenuWindow(items, parentItem, parentWindow, alignRight, largeIcons), _bar(bar) {}

bool MenuToolbarWindow::pointerOnBar() const {
    return _bar && _bar->visible_r() && Fl::event_inside(_bar);
}

int MenuToolbarWindow::handle(int event) {
    if (event == FL_PUSH) {
        // A click on the bar only closes the menu: the button under it must
        // not open the menu again.
        if (pointerOnBar())
            setState(SWALLOW_OUTSIDE_CLICK);
        else
            clearState(SWALLOW_OUTSIDE_CLICK);
    }
    return DefaultMenuWindow::handle(event);
}

int MenuToolbarWindow::acceptsEventOutside(int event) {
    if (Fl::event_inside(this) || !pointerOnBar()) return 0;
    switch (event) {
    case FL_ENTER:
    case FL_LEAVE:
    case FL_DRAG:
    case FL_MOVE: return 1;
    default: return 0;
    }
}

MenuWindow* MenuToolbarWindow::createSubmenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parent,
                                                   int alignRight, bool largeIcons) {
    auto* made = new MenuToolbarWindow(_bar, items, parentItem, parent, alignRight, largeIcons);
    const WindowStyle& style = windowStyle ? *windowStyle : WindowStyle::instance();
    made->windowStyle = windowStyle;
    MenuGroup& group = *made->menuGroup();
    group.color(style._color);
    group.labelfont(style._font);
    group.labelsize(Fl_Fontsize(style._fontSize));
    group.labelcolor(style._textColor);
    group._plainLayout = menuGroup()->_plainLayout;
    return made;
}

void MenuToolbarWindow::rightWithoutItem() {
    if (_bar) _bar->openNextMenu();
}

void MenuToolbarWindow::keyboardOpen(bool open) {
    if (open) {
        if (!child) openSubmenu();
        if (child) {
            MenuGroup& inner = *child->keyGroup();
            inner.take_focus();
            inner._keyboardFrame = runState().frameCounter;
            inner.setHighlighted(0);
            return;
        }
        if (_bar) _bar->openNextMenu();
        return;
    }
    if (parentWindow) {
        MenuWindow::keyboardOpen(false);
        return;
    }
    if (_bar) _bar->openPreviousMenu();
}

// --- MenuToolbarPopupMenu ------------------------------------------------------

MenuWindow* MenuToolbarPopupMenu::createMenuWindow(MenuItem* menuItems, MenuItem* parentItem,
                                                   MenuWindow* parentWindow, int alignRight) {
    auto* made = new MenuToolbarWindow(_bar, menuItems, parentItem, parentWindow, alignRight, true);
    if (!windowStyle) {
        if (MenuStyleLookup lookup = menuStyleLookup())
            windowStyle = lookup(dynamic_cast<Fl_Widget*>(onPopup.receiver));
    }
    if (windowStyle) made->applyWindowStyle(windowStyle);
    return made;
}

// --- MenuToolbarButton -----------------------------------------------------------

MenuToolbarButton::MenuToolbarButton(MenuToolbar* bar, const DynamicMenuItem* table, Fl_Widget* contextWidget)
    : Button(nullptr), menu(bar), menuItems(table), context(contextWidget), menuToolbar(bar) {
    callback(clicked, this);
    menu.onPopup.bind(this, onMenuPopup);
    menu.onItemSelected.bind(this, onMenuItem);
}

MenuToolbarButton::~MenuToolbarButton() {
    menu.window.reset();
}

bool MenuToolbarButton::menuShown() const {
    return menu.window && menu.window->visible();
}

void MenuToolbarButton::openMenu() {
    if (menuShown()) return;
    if (auto* open = dynamic_cast<MenuToolbarWindow*>(Modality::top())) open->endModal(Window::kResultCancel);
    menu.popupRect(x(), y() + h(), x(), y() + h());
}

void MenuToolbarButton::clicked(Fl_Widget*, void* data) {
    auto* button = static_cast<MenuToolbarButton*>(data);
    if (!button->menuShown()) button->menu.popup(button->x(), button->y() + button->h());
}

int MenuToolbarButton::handle(int event) {
    if (event == FL_ENTER && menuToolbar) {
        MenuToolbarButton* open = menuToolbar->openButton();
        if (open && open != this) {
            Fl_Widget_Tracker alive(this);
            openMenu();
            if (alive.deleted()) return 1;
        }
    }
    return Button::handle(event);
}

void MenuToolbarButton::draw() {
    // The focus frame stays off while the bar draws, whatever happens;
    // the option goes back to what it was, not to a fixed value, so a
    // program that keeps it off keeps it off.
    struct VisibleFocusOff {
        bool saved = Fl::option(OPTION_VISIBLE_FOCUS);
        VisibleFocusOff() { Fl::option(OPTION_VISIBLE_FOCUS, false); }
        ~VisibleFocusOff() { Fl::option(OPTION_VISIBLE_FOCUS, saved); }
    } focusOff;
    if (!menuShown()) {
        Button::draw();
        return;
    }
    struct PressedLook {
        explicit PressedLook(MenuToolbarButton& b) : button(b), saved(b.value()) { b.value(1); }
        ~PressedLook() { button.value(saved); }
        MenuToolbarButton& button;
        int saved;
    } pressed(*this);
    Button::draw();
}

int MenuToolbarButton::onMenuPopup(core::Callback* binding) {
    auto* button = binding->receiverAs<MenuToolbarButton>();
    if (!button) return 0;
    if (button->beforePopup) {
        Fl_Widget_Tracker alive(button);
        button->beforePopup(button->context);
        if (alive.deleted()) return 0;
    }
    button->menuItems.clear();
    button->menuItems.build();
    button->menu.items = button->menuItems.data();
    return 0;
}

int MenuToolbarButton::onMenuItem(core::Callback* binding) {
    auto* button = binding->receiverAs<MenuToolbarButton>();
    auto* chosen = reinterpret_cast<MenuItem*>(binding->argument);
    if (button && chosen && button->choice) button->choice(button->context, chosen);
    return 0;
}

// --- MenuToolbar -------------------------------------------------------------------

MenuToolbarButton* MenuToolbar::addButton(const char* name, const DynamicMenuItem* table, Fl_Widget* contextWidget) {
    ADT_ASSERT_TEXT(name, "name");
    ADT_ASSERT_TEXT(table, "dynamicMenuItem");
    if (children() == 0) {
        fl_font(labelfont(), labelsize());
        resize(x(), y(), w(), fl_height() + 3 * buttonPadding);
    }
    auto* made = new MenuToolbarButton(this, table, contextWidget);
    add(made);
    made->setWidgetAlign(WIDGET_ALIGN_LEFT);
    made->labelfont(labelfont());
    made->labelsize(labelsize());
    made->copy_label(name);
    made->applyCalcSize();
    made->box(FL_NO_BOX);
    setToolbarDockOrder(made, children());
    return made;
}

MenuToolbarButton* MenuToolbar::button(int index) const {
    ADT_ASSERT_TEXT(index >= 0, "n >= 0");
    ADT_ASSERT_TEXT(index < children(), "n < children_");
    return dynamic_cast<MenuToolbarButton*>(child(index));
}

MenuToolbarButton* MenuToolbar::openButton() const {
    for (int i = 0; i < children(); ++i)
        if (auto* b = dynamic_cast<MenuToolbarButton*>(child(i)); b && b->menuShown()) return b;
    return nullptr;
}

void MenuToolbar::openNeighbour(int step) {
    const int n = children();
    for (int i = 0; i < n; ++i) {
        auto* b = dynamic_cast<MenuToolbarButton*>(child(i));
        if (!b || !b->menuShown()) continue;
        if (MenuToolbarButton* next = button((i + step + n) % n)) next->openMenu();
        return;
    }
}

void MenuToolbar::openNextMenu() {
    openNeighbour(1);
}

void MenuToolbar::openPreviousMenu() {
    openNeighbour(-1);
}

int MenuToolbar::calcWidth() {
    int width = nonClientWidth();
    for (int i = 0; i < children(); ++i)
        if (child(i)->visible()) width += child(i)->w();
    return width;
}

}  // namespace gui
