// The toolbar's split button: the face and its current item, the arrow
// zone and the table's menu, and the entries it lends the overflow menu.
#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/cached_draw.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/menu_window.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"

namespace gui {

ToolbarSet::ToolbarSet(Toolbar* owner, const DynamicMenuItem* table, uint32_t count, bool)
    : ToolbarButton(owner, nullptr, 0), entryCount(count), entries(table) {
    ADT_ASSERT_TEXT(entryCount > 0, "_itemsCount > 0");
    setState(kDropDown, true);
    if (entries && entries[0].item && !fixedFace) setCurrentItem(entries[0].item);
    menuItems.reset(new DynamicMenuItems(entries));
    popupMenu.reset(new PopupMenu());
    popupMenu->options |= PopupMenu::LargeIcons;
    popupMenu->onPopup.bind(this, onMenuPopup);
    popupMenu->onItemSelected.bind(this, onMenuItem);
}

ToolbarSet::~ToolbarSet() {
    popupMenu.reset();
    menuItems.reset();
    beforePopup.reset();
    clicked.reset();
}

void ToolbarSet::setCurrentIndex(uint32_t index) {
    if (index >= entryCount || !entries || fixedFace) return;
    setCurrentItem(entries[index].item);
}

void ToolbarSet::setCurrentItem(const MenuItem* item) {
    if (!item || fixedFace) return;
    currentItem = item;
    image = item->image;
    setCaption(item->text);
    savedCaption = item->text ? item->text : "";
    if (item->hint) copy_tooltip(item->hint);
    if (toolbar) toolbar->markChanged();
    redraw();
}

void ToolbarSet::updateClickable() {
    setState(kEnabled, false);
    if (disabled || blocked || !entries) return;
    for (uint32_t i = 0; i < entryCount; ++i) {
        const MenuItem* item = entries[i].item;
        if (item && !(item->flags & (MenuItem::Disabled | MenuItem::Divider))) {
            setState(kEnabled, true);
            return;
        }
    }
}

int32_t ToolbarSet::commandId() const {
    return currentItem ? currentItem->id : id;
}

int ToolbarSet::arrowZoneStart() const {
    int padding = 0;
    if (Navigator* nav = navigator()) padding = std::max(0, int(nav->navigatorStyle()._paddingRight));
    return x() + w() - kDropZoneWidth - padding;
}

void ToolbarSet::openMenu() {
    popupMenu->popupRect(x() + w(), y(), x() + w(), y());
}

void ToolbarSet::doCallback(bool byMenu) {
    if (!currentItem) return;
    Fl_Widget_Tracker alive(this);
    if (!byMenu && Fl::event_x() >= arrowZoneStart()) {
        openMenu();
        if (alive.exists()) clicked.fire(this, 1);
        return;
    }
    if (currentItem->flags & MenuItem::Disabled) return;
    if (toolbar) toolbar->onCommand.fire(this, currentItem->id);
    if (alive.exists()) clicked.fire(this, 0);
}

void ToolbarSet::runEntry(uint32_t index) {
    if (!entries || index >= entryCount || !entries[index].item) return;
    const MenuItem* item = entries[index].item;
    if (item->flags & MenuItem::Disabled) return;
    Fl_Widget_Tracker alive(this);
    if (toolbar) toolbar->onCommand.fire(this, item->id);
    if (alive.exists()) setCurrentItem(item);
}

int ToolbarSet::onMenuPopup(core::Callback* binding) {
    auto* set = binding->receiverAs<ToolbarSet>();
    if (!set) return 0;
    set->menuItems->clear();
    Fl_Widget_Tracker alive(set);
    set->beforePopup.fire(set);
    if (!alive.exists()) return 0;
    set->menuItems->build();
    set->popupMenu->items = set->menuItems->data();
    return 0;
}

int ToolbarSet::onMenuItem(core::Callback* binding) {
    auto* set = binding->receiverAs<ToolbarSet>();
    auto* chosen = reinterpret_cast<const MenuItem*>(binding->argument);
    if (!set || !chosen || !set->entries) return 0;
    for (uint32_t i = 0; i < set->entryCount; ++i) {
        const MenuItem* item = set->entries[i].item;
        if (item && item->id == chosen->id) {
            set->runEntry(i);
            break;
        }
    }
    return 0;
}

bool ToolbarSet::addOverflowItems(adt::Array<MenuItem>& items, int childIndex) {
    if (!has(kOverflowHidden) || !entries) return true;
    for (uint32_t i = 0; i < entryCount; ++i) {
        const MenuItem* entry = entries[i].item;
        if (!entry) continue;
        MenuItem& row = items.add();
        row.id = childIndex;
        row.text = entry->text ? entry->text : "";
        row.flags = entry->flags;
        row.image = entry->image;
        row.hint = entry->hint;
        row.tag = int32_t(i);
        if (!entry->isDivider()) {
            row.handler = onOverflowEntry;
            row.handlerReceiver = this;
        }
    }
    return true;
}

int ToolbarSet::onOverflowEntry(core::Callback* binding) {
    auto* set = binding->receiverAs<ToolbarSet>();
    auto* row = reinterpret_cast<const MenuItem*>(binding->argument);
    if (set && row && row->tag >= 0) set->runEntry(uint32_t(row->tag));
    return 1;
}

void ToolbarSet::drawDropArrow(bool activeLook, int zoneX, int zoneY, int zoneH) {
    drawArrowMark(zoneX, zoneY, kDropZoneWidth, zoneH, ArrowDown, 5, activeLook, 0, false);
}

void ToolbarSet::draw() {
    const bool menuShown = popupMenu && popupMenu->window && popupMenu->window->visible();
    if (!menuShown) {
        ToolbarButton::draw();
        return;
    }
    const uint32_t saved = state;
    setState(kHover, true);
    ToolbarButton::draw();
    state = saved;
}

}  // namespace gui
