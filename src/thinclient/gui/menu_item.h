// Menu items as owners describe them: the item record, static item tables
// of rows, and the builder that merges tables into one item array with its
// submenu arrays. Menu windows list such arrays; popup menus show them.
//
// An item array is a contiguous run of records ending with a terminator
// whose text is null. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "core/core_callback.h"

namespace gui {

// One row of a menu: command, caption, flags, shortcuts, icon, submenu.
struct MenuItem {
    // Flag bits of flags.
    enum Flags : uint8_t {
        Disabled = 0x01,   // greyed; never highlighted, chosen or opened
        Checked = 0x02,    // square behind the icon, or a check mark
        Divider = 0x04,    // a separator half a row high
        Accent = 0x08,     // caption in the toolkit's blue (216)
        Hidden = 0x20,     // left out; also the search filter's mark
        KeepFocus = 0x40,  // the focus stays where it is after a choice
    };
    // An item that cannot be highlighted or chosen.
    static constexpr uint8_t kUnselectableMask = Disabled | Divider | Hidden;
    // A record that is not a visible item.
    static constexpr uint8_t kNotItemMask = Divider | Hidden;

    int32_t id = 0;              // command id; static tables use -1 for dividers
    const char* text = nullptr;  // null only in the terminator; dividers ""
    uint8_t flags = 0;
    uint32_t shortcut = 0;  // toolkit shortcut, 0 = none
    int32_t image = 0;      // icon id, 0 = none
    MenuItem* submenu = nullptr;
    // Called with the item (as the binding's argument) instead of the
    // popup's item signal when set.
    core::Callback::Function handler = nullptr;
    const char* hint = nullptr;  // tooltip text, null = none
    int32_t tag = 0;             // the owner's own value
    core::CallbackReceiver* handlerReceiver = nullptr;  // null: the popup's receiver
    uint32_t shortcut2 = 0;
    int32_t submenuMaxItems = 0;  // rows before the submenu scrolls, 0 = screen
    uint32_t submenuSearch = 0;   // non-zero: the submenu has a search edit
    // Non-divider records before this one in its array, hidden included;
    // written when a menu measures.
    int32_t number = 0;

    bool isTerminator() const { return text == nullptr; }
    bool isSelectable() const { return (flags & kUnselectableMask) == 0; }
    bool isDivider() const { return (flags & Divider) != 0; }
    bool isHidden() const { return (flags & Hidden) != 0; }
};

// One row of a static item table; a table ends with a null item.
struct DynamicMenuItem {
    MenuItem* item = nullptr;
    const DynamicMenuItem* submenu = nullptr;  // first row of another table
};

// Merges static item tables into one item array whose items point at
// built submenu arrays the builder keeps alive until it is cleared.
class DynamicMenuItems {
public:
    explicit DynamicMenuItems(const DynamicMenuItem* table = nullptr);
    DynamicMenuItems(const DynamicMenuItems&) = delete;
    DynamicMenuItems& operator=(const DynamicMenuItems&) = delete;
    ~DynamicMenuItems();

    // Appends the document editor's context table.
    void addTextEditTable();
    // Merges every table into items; nothing when items already holds
    // records or there are no tables. Every table ends with its own
    // terminator, so a menu shows only the first table's rows.
    void build();
    // Frees items and the submenu arrays; the tables stay for a rebuild.
    void clear();
    // As clear, and forgets the tables.
    void clearAll();

    // The merged array (null before build), ready for a popup menu.
    MenuItem* data() { return items.isEmpty() ? nullptr : items.data(); }

    adt::Array<const DynamicMenuItem*> tables;
    adt::Array<MenuItem> items;
    adt::Array<adt::Array<MenuItem>> submenus;
    bool pendingDivider = false;

private:
    void buildTable(const DynamicMenuItem* table, adt::Array<MenuItem>& out);
};

// Drops dividers that lead, repeat or trail over hidden records only, in
// place, after flags changed; a divider that is the last record stays.
void removeExtraDividers(adt::Array<MenuItem>& items);

// The document editor's static context table (first row). The rows of
// "Положение", "Таблица", "Гиперссылка" and "Кодировка" point at an empty
// table until the editor points them at its own submenu tables.
DynamicMenuItem* textEditTable();

}  // namespace gui
