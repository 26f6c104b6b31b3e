// The command strip of tabs, system windows, message boxes and viewers:
// named button groups side by side, each a navigator strip, whose buttons
// are built from menu item records. Every command is reported by its id
// through the toolbar's one command signal; owners never connect to single
// buttons. The user hides and shows groups and switches captions through
// the toolbar's context menu. On the screen painter the toolbar draws from
// an off-screen cache that is rendered again only after something on it
// changed (the change count moved). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "gui/gui_group.h"
#include "gui/menu_item.h"
#include "gui/navigator.h"
#include "gui/offscreen_painter.h"
#include "gui/popup_menu.h"

namespace gui {

class Toolbar;
class ToolbarSet;

// One named group of a toolbar: a navigator strip of toolbar buttons and
// sets, with an overflow button that lists what a narrowed group hides.
class ToolbarItem : public Navigator {
public:
    // The group's edge and paddings.
    static constexpr int kItemSize = 24;
    static constexpr int kItemPadding = 2;
    // The dotted separator: colour, square size and step.
    static constexpr Fl_Color kSeparatorColour = 0xB9B9B900;
    static constexpr int kSeparatorDot = 2;
    static constexpr int kSeparatorStep = 5;

    explicit ToolbarItem(Toolbar* toolbar);
    ~ToolbarItem() override;

    // A button for the item (a form toolbar button in an extended group),
    // appended with the group's label font and a dock order of its place.
    Fl_Widget* addButton(const MenuItem* item, int options = 0);
    // A split button over the table of entryCount rows.
    ToolbarSet* addSet(const DynamicMenuItem* entries, uint32_t entryCount);
    // The group's own overflow button.
    NavigatorButton& overflow() { return *_overflow; }
    // The group's content besides its overflow button.
    int buttonCount() const { return children() - 1; }
    // The least width fitting may leave: the overflow button and the paddings.
    int minimumFitWidth();

    // ClientSize: a separated group keeps room for its dotted line.
    int clientLeft() const override;
    int nonClientWidth() const override;
    // Navigator: the overflow button opens the hidden buttons' menu.
    void notifyChanged(Fl_Widget* from) override;

    Toolbar* toolbar = nullptr;
    // Set by the arrangement: the group shows nothing.
    bool empty = true;
    // Buttons are form toolbar buttons with their own caption rule.
    bool extendedButtons = false;
    // The group may not reach past the toolbar's client area.
    bool clipToToolbar = false;
    // A dotted separator at the group's left.
    bool separator = false;

protected:
    void draw() override;

private:
    // Box left inset, horizontal padding and the layout's left margin.
    int separatorInset() const;
    void settleChild(Fl_Widget* child);
    static void overflowClicked(Fl_Widget* button, void* group);

    NavigatorButton* _overflow = nullptr;
};

// The toolbar; see the file comment.
class Toolbar : public Group {
public:
    // Height of a new toolbar, and of one that shows no group.
    static constexpr int kDefaultHeight = 24;
    static constexpr int kEmptyHeight = 8;
    static constexpr int kHorizontalPadding = 3;
    // The context menu's captions entry.
    static constexpr int32_t kCaptionsEntryId = -2;
    static constexpr const char* kCaptionsEntryText = "Подписи к кнопкам";

    Toolbar();
    ~Toolbar() override;

    // A new group named name (shown in the context menu), appended last.
    ToolbarItem* newItem(const char* name);
    // Captions, group sizes and the toolbar's height from the buttons;
    // owners call it after adding or changing buttons.
    void arrangeItems();
    // Something on the toolbar may look different: the cache renders again.
    void markChanged() { ++changeCount; }
    // Rebuilds the context menu's rows (shown at the mouse on a right click).
    void buildContextMenuItems();
    void showContextMenu();
    // The cached rendering, null before the first draw on the screen painter.
    paint::OffScreen* cache() const { return _cache.get(); }
    // The cache was rendered this many times (tests, diagnostics).
    int renderCount() const { return _renderCount; }

    // ClientSize
    int clientTop() const override;
    int nonClientHeight() const override;

    void layout() override;
    int handle(int event) override;

    // Fired with the command id; sender the button or set.
    core::Callback onCommand;
    // Fired after the user showed or hid a group or switched captions.
    core::Callback onVisibilityChanged;
    // Fired with a button as sender whenever its checked state is read for
    // drawing; the receiver sets the button's checked flag.
    core::Callback onStateQuery;

    adt::Array<ToolbarItem*> items;
    PopupMenu contextMenu;
    adt::Array<MenuItem> contextMenuItems;
    bool showCaptions = false;
    bool noContextMenu = false;
    // Non-zero: the layout narrows the last groups to fit the width.
    int32_t fitItems = 0;
    int32_t changeCount = 0;
    int32_t renderedCount = -1;

protected:
    void draw() override;

private:
    // Narrows the last groups until the total fits the client width.
    void fitGroups();
    // Draws the toolbar as a plain group.
    void drawDirect();
    static int onContextMenuItem(core::Callback* binding);

    adt::UniquePtr<paint::OffScreen> _cache;
    int _renderCount = 0;
};

// The four dock-order keys (edge distances) of a toolbar child.
void setToolbarDockOrder(Fl_Widget* widget, int order);

}  // namespace gui
