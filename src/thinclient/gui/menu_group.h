// The list inside a menu window: measures an item array into rows with an
// icon, caption, shortcut and submenu-arrow column, draws them, scrolls by
// whole rows when they do not fit the screen, and turns mouse and keyboard
// input into five signals the window answers. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "adt/adt_array.h"
#include "core/core_callback.h"
#include "gui/gui_group.h"
#include "gui/gui_scroll.h"
#include "gui/menu_item.h"

namespace gui {

class MenuWindow;

// The item list of a menu window; see the file comment.
class MenuGroup : public Group, public Scrollable {
public:
    // Client paddings on top of the box insets.
    static constexpr int kHorizontalPadding = 2;
    static constexpr int kVerticalPadding = 3;
    // Seconds the pointer rests on a row before it is activated.
    static constexpr double kHoverDelay = 0.2;
    // A menu is never narrower.
    static constexpr int kMinWidth = 100;
    // Pixels of the screen height a menu leaves free.
    static constexpr int kScreenReserve = 40;
    // Colours of the rows.
    static constexpr uint32_t kDividerColor = 0x99999900;
    static constexpr uint32_t kPressedFill = 0xC1DCFC00;
    static constexpr uint32_t kHighlightFill = 0xDCEBFC00;
    static constexpr uint32_t kHighlightFrame = 0x7F9DB900;
    static constexpr uint32_t kHighlightInnerFrame = 0xDBEAFD00;
    static constexpr uint32_t kDisabledArrow = 0x80808000;
    static constexpr uint32_t kAccentColor = 216;

    explicit MenuGroup(MenuItem* items = nullptr);
    ~MenuGroup() override;

    // Sent with the group as sender.
    core::Callback onItemChosen;     // value: the chosen MenuItem*
    core::Callback onItemActivated;  // the window opens or closes submenus
    core::Callback onOpenRequest;    // Right on a selectable row
    core::Callback onRightWithoutItem;
    core::Callback onCloseRequest;  // Left

    // The numbering prefix of an item in a mode, without the ". ".
    static std::string numberPrefix(int numbering, int number);
    // prefix + ". " + caption, or the caption without a prefix.
    std::string itemLabel(const MenuItem& item) const;
    // The shortcut, then ", " and the second shortcut; empty without.
    static std::string shortcutLabel(const MenuItem& item);

    // Measures the rows and resizes the group (see the window's layout).
    void measure();
    // Rectangle of a visible row; asserts the row is shown from the top.
    void itemRect(int index, int& x, int& y, int& w, int& h) const;
    // The row at window y (x inside the client area), -1 for none.
    int rowAt(int x, int y) const;
    // Numbered-item selection by the typed text; true when a row matched.
    bool handle_text();
    // Scrolls so that the row is the top row.
    void scrollToRow(int row);
    // Highlights a row (-1: none) and redraws when it changed.
    void setHighlighted(int row);
    bool rowSelectable(int row) const;
    MenuItem* rowItem(int row) const { return _activeItems[size_t(row)]; }
    int rowCount() const { return int(_activeItems.count()); }
    bool scrollIsVert() const { return isVertScrollable(); }
    int rowHeight(int row) const;
    // Cancels a pending hover activation.
    void cancelHover();

    void setMenuWindow(MenuWindow* window) { _menuWindow = window; }
    MenuWindow* menuWindow() const { return _menuWindow; }

    void layout() override;
    int handle(int event) override;

    MenuItem* itemArray = nullptr;
    uint32_t _itemCount = 0;
    adt::Array<MenuItem*> _activeItems;
    uint32_t _visibleRows = 0;
    int32_t _highlighted = -1;
    int32_t _topItem = 0;
    uint32_t _totalHeight = 0;
    uint32_t _itemHeight = 0;
    uint32_t _dividerHeight = 0;
    adt::Array<int32_t> _itemTops;
    uint32_t _fontSize = 0;
    uint32_t _shortcutWidth = 0;
    uint32_t _shortcutGap = 0;
    uint32_t _shortcutFontSize = 0;
    bool _plainLayout = true;
    bool _iconsOnDemand = false;
    uint32_t _iconLeft = 3;
    uint32_t _iconColumn = 0;
    uint32_t _arrowColumn = 0;
    // Submenu arrow of styled menus.
    uint32_t _arrowSize = 0;
    uint32_t _checkSize = 16;
    uint32_t _captionWidth = 0;
    uint32_t _numbering = 0;
    bool _highlightFirst = false;
    bool _dragging = false;
    bool _largeIcons = false;
    int32_t _dragTopItem = 0;
    int32_t _dragStartY = 0;
    // No frame yet: a move is never taken for one in a key press's frame.
    uint32_t _keyboardFrame = UINT32_MAX;
    uint32_t _pressState = 0;

protected:
    void draw() override;
    void doHorzScroll(int) override {}
    void doVertScroll(int position) override;

private:
    // Rows from _topItem that fit into the height limit.
    uint32_t rowsFitting(int limit) const;
    int heightLimit() const;
    int iconSize() const { return _largeIcons ? 24 : 16; }
    int scrollAllowance() const;
    void drawRow(int row, int rowY, int cx, int cw, int allowance);
    void drawCaption(const MenuItem& item, int x, int rowY, int rowH, int width, uint32_t colour);
    int handleMouse(int event);
    int handleRightDrag(int event);
    int handleKey();
    int moveUp();
    int moveDown();
    // Fires the binding; false when the group died in the handler.
    bool fireSignal(core::Callback& signal, intptr_t value);
    // Emits onItemActivated for a row with a submenu, else onItemChosen.
    bool activateOrChoose(int row);
    static void hoverTimeout(void* group);

    MenuWindow* _menuWindow = nullptr;
    int _heightLimit = 0;
    bool _hoverArmed = false;
    int _hintRow = -1;
};

}  // namespace gui
