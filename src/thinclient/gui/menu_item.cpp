// Merging item tables into item arrays, and tidying dividers.
#include "gui/menu_item.h"

#include <utility>

namespace gui {

namespace {

// Room reserved for the tables of one menu.
constexpr size_t kTableReserve = 8;

MenuItem menuDividerRecord() {
    MenuItem divider;
    divider.text = "";
    divider.flags = MenuItem::Divider;
    return divider;
}

bool isVisibleDivider(const MenuItem& item) {
    return (item.flags & (MenuItem::Divider | MenuItem::Hidden)) == MenuItem::Divider;
}

}  // namespace

DynamicMenuItems::DynamicMenuItems(const DynamicMenuItem* table) {
    tables.internalAllocate(kTableReserve, sizeof(const DynamicMenuItem*));
    if (table) tables.add(table);
}

DynamicMenuItems::~DynamicMenuItems() {
    clearAll();
}

void DynamicMenuItems::addTextEditTable() {
    tables.add(textEditTable());
}

void DynamicMenuItems::buildTable(const DynamicMenuItem* table, adt::Array<MenuItem>& out) {
    pendingDivider = false;
    for (const DynamicMenuItem* row = table; row && row->item; ++row) {
        const MenuItem& item = *row->item;
        if (item.flags & MenuItem::Hidden) continue;
        if (item.flags & MenuItem::Divider) {
            // Never a leading divider, and a run of them collapses to one.
            if (pendingDivider || !out.isEmpty()) pendingDivider = true;
            continue;
        }
        if (pendingDivider) {
            out.add(menuDividerRecord());
            pendingDivider = false;
        }
        out.add(item);
        if (row->submenu) {
            adt::Array<MenuItem> sub;
            buildTable(row->submenu, sub);
            // The submenu's own dividers must not leak into this level.
            pendingDivider = false;
            // The array's storage stays where it is when the array moves.
            out[out.count() - 1].submenu = sub.data();
            submenus.add(std::move(sub));
        }
    }
    out.add(MenuItem());
}

void DynamicMenuItems::build() {
    if (!items.isEmpty() || tables.isEmpty()) return;
    for (const DynamicMenuItem* table : tables) buildTable(table, items);
}

void DynamicMenuItems::clear() {
    items.clear();
    submenus.clear();
    pendingDivider = false;
}

void DynamicMenuItems::clearAll() {
    clear();
    tables.clear();
}

void removeExtraDividers(adt::Array<MenuItem>& items) {
    bool beforeFirstItem = true;
    size_t i = 0;
    while (i < items.count()) {
        const MenuItem& item = items[i];
        if (beforeFirstItem && !(item.flags & MenuItem::kNotItemMask)) beforeFirstItem = false;
        if (!isVisibleDivider(item)) {
            ++i;
            continue;
        }
        bool remove = i == 0 || beforeFirstItem;
        if (!remove && i + 1 < items.count()) {
            // What follows over hidden records decides: an item keeps the
            // divider, another divider or the end drops it.
            remove = true;
            for (size_t j = i + 1; j < items.count(); ++j) {
                const MenuItem& next = items[j];
                if (next.flags & MenuItem::Hidden) continue;
                remove = (next.flags & MenuItem::Divider) != 0;
                break;
            }
        }
        if (remove)
            items.deleteAt(i);  // the record moved into place is examined next
        else
            ++i;
    }
}

}  // namespace gui
