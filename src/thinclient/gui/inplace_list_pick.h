// The list data of pick lists: items with icons, indents, fonts, colours
// and separators, each carrying its owner's value. UI thread only.
#pragma once

#include "gui/inplace_list_data.h"

namespace gui {

// Items the drop-down draws whole (icon, indent, font, colour).
class PickListData : public InplaceListData {
public:
    // The larger of the icon size and the font's line height, plus the
    // theme's list paddings (top and bottom).
    int rowHeight() override;
    // The widest item in its own font with its indent and icon, plus the
    // theme's list paddings (left and right) and the left padding once more.
    int listWidth(int maxRows) override;
    int iconSizeClass() override { return _iconSize; }
    int count() override { return int(_items.count()); }
    void text(int index, adt::LongString& out) override { out = _items[size_t(index)].text; }
    void item(int index, InplaceListItem& out) override { out = _items[size_t(index)]; }

    adt::Array<InplaceListItem> _items;
    // Size class 0..6 of the global image list (16 to 256 pixels).
    int32_t _iconSize = 0;

protected:
    adt::StringView searchText(int index, adt::LongString&) override { return _items[size_t(index)].text; }
};

}  // namespace gui
