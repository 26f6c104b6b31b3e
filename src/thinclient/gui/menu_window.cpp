// Menu windows: the chain of windows, their size around the group and the
// search edit, submenus, keyboard moves along the chain, shortcuts and the
// search filter.
#include "gui/menu_window.h"

#include <algorithm>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/gui_label.h"
#include "gui/run_state.h"
#include "gui/style_edit.h"
#include "gui/style_window.h"

namespace gui {

namespace {

// Gap between the search edit and the list, and the edit's inset.
constexpr int kSearchGap = 6;
constexpr int kSearchInset = 4;
// A group taller than the screen less this is cut to fit.
constexpr int kTallMenuReserve = 20;
constexpr int kTallMenuTop = 16;
constexpr int kTallMenuExtra = 32;
// The search edit's box by the style's box selector.
constexpr Fl_Boxtype kSearchRoundBox = 70;
constexpr Fl_Boxtype kSearchFlatBox = FL_FLAT_BOX;

bool isMenuKey(int key) {
    return key == FL_Enter || key == FL_KP_Enter || key == FL_Left || key == FL_Right || key == FL_Up ||
           key == FL_Down;
}

// The first selectable item of the tree without a submenu whose shortcut
// the current event types: this array in row order first, then the
// submenus of its selectable items.
MenuItem* findMenuShortcut(MenuItem* items, int depth) {
    if (!items || depth > 64) return nullptr;
    for (MenuItem* item = items; item->text; ++item) {
        if (!item->isSelectable() || item->submenu) continue;
        if ((item->shortcut && Fl::test_shortcut(item->shortcut)) ||
            (item->shortcut2 && Fl::test_shortcut(item->shortcut2)))
            return item;
    }
    for (MenuItem* item = items; item->text; ++item) {
        if (!item->isSelectable() || !item->submenu) continue;
        if (MenuItem* found = findMenuShortcut(item->submenu, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

// --- MenuSearchEdit ---------------------------------------------------------

MenuSearchEdit::MenuSearchEdit() {
    setAnchors(ANCHORS_DEFAULT);
}

int MenuSearchEdit::padding_left() const {
    return leftPadding <= 0 ? 5 : leftPadding;
}

int MenuSearchEdit::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && isMenuKey(Fl::event_key())) return 0;
    return Edit::handle(event);
}

void MenuSearchEdit::draw() {
    if (damage() & FL_DAMAGE_ALL) {
        if (style) {
            uint32_t state = Fl::focus() == this ? EditStyle::kEditFocused : 0;
            if (Fl::belowmouse() == this) state |= EditStyle::kEditHovered;
            style->drawFrame(SDL_Rect{x(), y(), w(), h()}, state);
        } else {
            fl_rectf(x(), y(), w(), h(), color());
        }
    }
    drawtext(x() + padding_left(), y() + padding_top(), w() - padding_left() - padding_right(),
             h() - padding_top() - padding_bottom());
}

// --- MenuWindow ---------------------------------------------------------------

MenuWindow::MenuWindow(MenuItem* parentItem, MenuWindow* parentWindow, int alignRight)
    : Window(adt::LongString(), kMenuWindowFlags | (alignRight == 1 ? uint32_t(ANCHOR_RIGHT_ALIGNED) : 0u)),
      parentWindow(parentWindow),
      parentItem(parentItem) {
    if (parentWindow) {
        root = parentWindow->root ? parentWindow->root : parentWindow;
        depth = parentWindow->depth + 1;
    }
    searchEdit = new MenuSearchEdit();
    add(searchEdit);
    searchEdit->hide();
    searchEdit->deactivate();
    searchEdit->callback(searchChanged, this);
    searchEdit->when(FL_WHEN_CHANGED);
    searchIcon = new Label();
    searchIcon->setAnchors(ANCHORS_DEFAULT);
    add(searchIcon);
    searchIcon->hide();
    clear_visible_focus();
    // Arrow keys move through the menu, never between its widgets.
    setNoArrowNavigation(true);
}

MenuWindow::~MenuWindow() {
    deleteChild();
    delete searchIcon;
    searchIcon = nullptr;
    searchEditStyle.reset();
    windowStyle.reset();
    delete searchEdit;
    searchEdit = nullptr;
}

void MenuWindow::deleteChild() {
    if (!child) return;
    MenuWindow* gone = child;
    child = nullptr;
    if (Fl_Group* p = gone->parent()) p->redraw();
    delete gone;
}

MenuWindow* MenuWindow::deepest() {
    MenuWindow* w = this;
    while (w->child) w = w->child;
    return w;
}

const char* MenuWindow::searchText() const {
    if (!searchEnabled || !searchEdit) return "";
    const char* text = searchEdit->value();
    return text ? text : "";
}

bool MenuWindow::searchActive() const {
    return searchEnabled && searchEdit;
}

void MenuWindow::applySearchStyle(adt::SharedPtr<EditStyle> style) {
    searchEditStyle = style;
    const bool current = !style || style.get() == &EditStyle::instance();
    if (!style) style = EditStyle::sharedInstance();
    const EditStyle& s = *style;
    searchEdit->style = style;
    searchEdit->textfont(s._font);
    searchEdit->textsize(Fl_Fontsize(s._fontSize));
    searchEdit->textcolor(s._textColor);
    searchEdit->color(s._color);
    searchEdit->edge_color_ = s._edgeColor;
    searchEdit->hover_edge_color_ = s._hoverEdgeColor;
    searchEdit->focus_edge_color_ = s._focusEdgeColor;
    // The style's box selector is its first plain integer, the radius.
    searchEdit->box(s._radius > 0 ? kSearchRoundBox : kSearchFlatBox);
    const int paddings = s._paddingTop + s._paddingBottom;
    const int height = current ? s._fontSize + 12 + paddings : int(s._fontSize * 1.35 + 12 + paddings);
    searchEdit->resize(searchEdit->x(), searchEdit->y(), searchEdit->w(), height);
}

void MenuWindow::placeSearch() {
    MenuGroup& group = *menuGroup();
    const int cx = x() + clientLeft(), cy = y() + clientTop();
    if (searchActive()) {
        searchEdit->show();
        searchEdit->activate();
        searchEdit->resize(cx + kSearchInset, cy + kSearchInset, group.w() - 2 * kSearchInset, searchEdit->h());
        searchIcon->show();
        searchIcon->setImage(kSearchIconId, ImageSize16);
        searchIcon->box(FL_NO_BOX);
        searchIcon->color(searchEdit->color());
        searchIcon->labelcolor(searchEdit->textcolor());
        searchIcon->resize(searchEdit->x() + 4, searchEdit->y() + (searchEdit->h() - 16) / 2, 16, 16);
        searchEdit->leftPadding = kSearchTextLeft;
    } else {
        searchEdit->deactivate();
        searchEdit->hide();
        searchEdit->resize(0, 0, 0, 0);
        searchIcon->hide();
        searchIcon->resize(0, 0, 0, 0);
    }
}

void MenuWindow::calcSize(int& W, int& H) {
    MenuGroup& group = *menuGroup();
    group.measure();
    const int editH = searchActive() ? searchEdit->h() : 0;
    const int cx = x() + clientLeft(), cy = y() + clientTop();
    const bool tooTall = group.h() > workHeight() - kTallMenuReserve;
    if (tooTall)
        group.resize(cx, cy + kTallMenuTop, group.w(),
                     workHeight() - kTallMenuReserve - group.nonClientHeight() - kTallMenuExtra);
    else
        group.resize(cx, cy + (searchActive() ? editH + kSearchGap : 0), group.w(), group.h());
    placeSearch();
    W = nonClientWidth() + group.w();
    H = group.h() + nonClientHeight();
    if (tooTall)
        H += kTallMenuExtra;
    else if (editH > 0)
        H += editH + 5;
}

void MenuWindow::draw() {
    Window::draw();
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    fl_push_clip(cx, cy, cw, ch);
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = Fl_Group::child(i);
        if (!c->visible() || c->type() >= kWindowType || !fl_not_clipped(c->x(), c->y(), c->w(), c->h())) continue;
        c->clear_damage(FL_DAMAGE_ALL);
        c->draw();
        c->clear_damage();
    }
    fl_pop_clip();
    fl_push_no_clip();
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = Fl_Group::child(i);
        if (c->visible() && c->type() >= kWindowType) c->draw();
    }
    fl_pop_clip();
}

void MenuWindow::layout() {
    MenuGroup& group = *menuGroup();
    if (group.layout_damage()) group.layout();
    Window::layout();
}

void MenuWindow::show() {
    Window::show();
    if (depth == 0) {
        MenuGroup& group = *keyGroup();
        group._keyboardFrame = runState().frameCounter;
        group.take_focus();
        Fl::belowmouse(this);
    }
}

int MenuWindow::handle(int event) {
    if (event == FL_KEYBOARD && visible()) {
        MenuWindow* top = (root ? root : this)->deepest();
        MenuGroup& group = *top->keyGroup();
        Fl_Widget_Tracker self(this);
        if (group.handle_text()) return 1;
        if (self.deleted()) return 1;
        // Keys the search edit leaves to the menu.
        if (isMenuKey(Fl::event_key()) && Fl::focus() != &group) return group.handle(FL_KEYBOARD);
    } else if (event == FL_SHORTCUT && visible()) {
        if ((root ? root : this)->chooseByShortcut()) return 1;
    }
    return Window::handle(event);
}

bool MenuWindow::chooseByShortcut() {
    MenuGroup& group = *keyGroup();
    MenuItem* item = findMenuShortcut(group.itemArray, 0);
    if (!item) return false;
    group.onItemChosen.fire(&group, reinterpret_cast<intptr_t>(item));
    return true;
}

void MenuWindow::openSubmenu() {
    MenuGroup& group = *menuGroup();
    const int row = group._highlighted;
    if (row >= group.rowCount() || (row >= 0 && !group.rowSelectable(row))) return;
    MenuItem* item = row >= 0 ? group.rowItem(row) : nullptr;
    if (item && item->submenu) {
        if (child && child->parentItem == item) {
            MenuGroup& inner = *child->keyGroup();
            inner.take_focus();
            child->deleteChild();
            inner._keyboardFrame = runState().frameCounter;
            return;
        }
        deleteChild();
        int rx, ry, rw, rh;
        group.itemRect(row, rx, ry, rw, rh);
        const int anchorX = rx + rw + 1, anchorY = ry - 1;
        MenuWindow* made = createSubmenuWindow(item->submenu, item, this, 0, group._largeIcons);
        made->menuGroup()->_iconsOnDemand = group._iconsOnDemand;
        made->maxVisibleItems = uint32_t(std::max(item->submenuMaxItems, 0));
        made->searchEnabled = item->submenuSearch != 0;
        made->applySearchStyle(searchEditStyle);
        made->setAnchor(anchorX, anchorY, anchorX, anchorY);
        made->setAnchors(ANCHORS_DEFAULT);
        child = made;
        made->showIn(root ? root : this);
        return;
    }
    group.take_focus();
    group._keyboardFrame = runState().frameCounter;
    deleteChild();
}

void MenuWindow::keyboardOpen(bool open) {
    if (open) {
        if (!child) openSubmenu();
        if (child) {
            MenuGroup& inner = *child->keyGroup();
            inner.take_focus();
            inner._keyboardFrame = runState().frameCounter;
            inner.setHighlighted(0);
        }
        return;
    }
    if (!parentWindow) return;
    MenuWindow* up = parentWindow;
    MenuGroup& outer = *up->keyGroup();
    outer.take_focus();
    outer._keyboardFrame = runState().frameCounter;
    up->deleteChild();  // this window goes
}

void MenuWindow::searchChanged(Fl_Widget*, void* data) {
    static_cast<MenuWindow*>(data)->filterItems();
}

void MenuWindow::filterItems() {
    MenuGroup& group = *menuGroup();
    const char* text = searchText();
    for (MenuItem* item = group.itemArray; item && item->text; ++item) {
        if (item->isDivider()) continue;
        if (!*text || group.itemLabel(*item).find(text) != std::string::npos)
            item->flags &= uint8_t(~MenuItem::Hidden);
        else
            item->flags |= MenuItem::Hidden;
    }
    deleteChild();
    group._topItem = 0;
    group._highlighted = -1;
    group.setVertPos(0);
    group.measure();
    fl_font(searchEdit->textfont(), searchEdit->textsize());
    int width = int(fl_width(text)) + searchEdit->padding_left() + kSearchTextLeft;
    width = std::max({width, group.w(), MenuGroup::kMinWidth});
    width = std::min(width, workWidth() * 3 / 4);
    group.size(width, group.h());
    const int editH = searchActive() ? searchEdit->h() : 0;
    resize(x(), y(), nonClientWidth() + width, nonClientHeight() + group.h() + editH + 5);
    searchEdit->resize(searchEdit->x(), searchEdit->y(), width - 2 * kSearchInset, searchEdit->h());
    redraw();
}

// --- DefaultMenuWindow ------------------------------------------------------

DefaultMenuWindow::DefautlMenuGroup::~DefautlMenuGroup() = default;

DefaultMenuWindow::DefaultMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                     int alignRight, bool largeIcons)
    : MenuWindow(parentItem, parentWindow, alignRight), _group(items) {
    add(&_group);
    _group.setMenuWindow(this);
    _group.onItemActivated.bind(this, onActivated);
    _group.onOpenRequest.bind(this, onOpenRequest);
    _group.onRightWithoutItem.bind(this, onRightWithoutItem);
    _group.onCloseRequest.bind(this, onCloseRequest);
    _group._largeIcons = largeIcons;
    // A menu without a form style takes the look of the current window
    // style, as its submenus do.
    const WindowStyle& look = WindowStyle::instance();
    _group.color(look._color);
    _group.labelfont(look._font);
    _group.labelsize(Fl_Fontsize(look._fontSize));
    _group.labelcolor(look._textColor);
    if (auto* parentDefault = dynamic_cast<DefaultMenuWindow*>(parentWindow))
        _group.onItemChosen = parentDefault->_group.onItemChosen;
    if (root)
        _group._numbering = root->menuGroup()->_numbering;
    else
        root = this;
}

DefaultMenuWindow::~DefaultMenuWindow() {
    deleteChild();
    remove(_group);
}

MenuWindow* DefaultMenuWindow::createSubmenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                                   int alignRight, bool largeIcons) {
    auto* made = new DefaultMenuWindow(items, parentItem, parentWindow, alignRight, largeIcons);
    const WindowStyle& style = windowStyle ? *windowStyle : WindowStyle::instance();
    made->windowStyle = windowStyle;
    MenuGroup& group = made->_group;
    group.color(style._color);
    group.labelfont(style._font);
    group.labelsize(Fl_Fontsize(style._fontSize));
    group.labelcolor(style._textColor);
    group._plainLayout = _group._plainLayout;
    return made;
}

void DefaultMenuWindow::bindItemChosen(core::CallbackReceiver* receiver, core::Callback::Function handler) {
    _group.onItemChosen.bind(receiver, handler);
}

void DefaultMenuWindow::applyWindowStyle(const adt::SharedPtr<WindowStyle>& style) {
    windowStyle = style;
    if (!style) return;
    setStyle(style);
    _group.color(style->_color);
    _group.labelfont(style->_font);
    _group.labelsize(Fl_Fontsize(style->_fontSize));
    _group.labelcolor(style->_textColor);
    _group._plainLayout = false;
    _group._captionWidth = 0;
    _group._itemHeight = 0;
    resizeToPreferred();
}

int DefaultMenuWindow::onActivated(core::Callback* binding) {
    binding->receiverAs<DefaultMenuWindow>()->openSubmenu();
    return 0;
}

int DefaultMenuWindow::onOpenRequest(core::Callback* binding) {
    binding->receiverAs<DefaultMenuWindow>()->keyboardOpen(true);
    return 0;
}

int DefaultMenuWindow::onRightWithoutItem(core::Callback* binding) {
    binding->receiverAs<DefaultMenuWindow>()->rightWithoutItem();
    return 0;
}

int DefaultMenuWindow::onCloseRequest(core::Callback* binding) {
    binding->receiverAs<DefaultMenuWindow>()->keyboardOpen(false);
    return 0;
}

}  // namespace gui
