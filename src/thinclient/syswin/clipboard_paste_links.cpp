// The destination grids of the paste window: which destination each row
// stands for, the links and their type rules, the shared context menu whose
// item states each grid sets anew on every opening, and the cells that show
// a destination and its source.
#include <algorithm>

#include "adt/adt_assert.h"
#include "clipboard_paste_grids.h"
#include "clipboard_paste_window.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/grid_column.h"
#include "gui/text_draw.h"

namespace dm {

namespace {

using gui::MenuItem;

constexpr const char* kNoPairText = "нет пары";
constexpr const char* kNotSetUpText = "связи не настроены";
constexpr int kFindSourceIcon = 1120;
constexpr int kUnlinkIcon = 107;
// Below this height the icon sits at the cell's top instead of its middle.
constexpr int kCentredIconMinHeight = 17;

MenuItem linksMenuRow(int32_t id, const char* text, int32_t icon = 0, uint8_t flags = 0) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.image = icon;
    item.flags = flags;
    return item;
}

// The links menu both grids copy; the last row is the terminator.
const adt::Array<MenuItem>& linksMenuTable() {
    static const adt::Array<MenuItem> table = [] {
        adt::Array<MenuItem> rows;
        rows.add(linksMenuRow(FieldLinksGridBase::kLink, "Связать"));
        rows.add(linksMenuRow(FieldLinksGridBase::kFindSource, "Найти поле источник", kFindSourceIcon));
        rows.add(linksMenuRow(-1, "", 0, MenuItem::Divider));
        rows.add(linksMenuRow(FieldLinksGridBase::kUnlink, "Удалить связь", kUnlinkIcon));
        rows.add(linksMenuRow(FieldLinksGridBase::kUnlinkAll, "Удалить все связи"));
        rows.add(linksMenuRow(-1, "", 0, MenuItem::Divider));
        rows.add(linksMenuRow(FieldLinksGridBase::kIdentifyAll, "Сопоставить все поля"));
        rows.add(MenuItem());
        return rows;
    }();
    return table;
}

void setLinksItemFlag(adt::Array<MenuItem>& items, int32_t command, uint8_t flag, bool on) {
    for (MenuItem& item : items) {
        if (item.id != command || item.isDivider()) continue;
        if (on)
            item.flags = uint8_t(item.flags | flag);
        else
            item.flags = uint8_t(item.flags & ~flag);
    }
}

gui::GridColumnRef linksColumn(const char* caption) {
    gui::GridColumnRef column = gui::GridColumn::create();
    column->caption = caption;
    column->flags |= gui::GridColumn::kStretchable;
    column->minWidth = 1;
    return column;
}

}  // namespace

// Base ------------------------------------------------------------------------------------------

FieldLinksGridBase::FieldLinksGridBase(ClipboardPasteWindow* owner) : gui::Grid(nullptr), _owner(owner) {
    _resultColumn = linksColumn("Результат");
    _linkColumn = linksColumn("Связь с источником");
    addColumn(_resultColumn);
    addColumn(_linkColumn);
    _contextMenu = &_popupMenu;
    _popupMenu.onPopup.bind(this, &FieldLinksGridBase::onMenuOpening);
    _popupMenu.onItemSelected.bind(this, &FieldLinksGridBase::onMenuChosen);
}

FieldLinksGridBase::~FieldLinksGridBase() = default;

const Clipboard::FieldInfo* FieldLinksGridBase::destination(int index) const {
    if (!_destFields || index < 0 || size_t(index) >= _destFields->count()) return nullptr;
    return &(*_destFields)[size_t(index)];
}

int FieldLinksGridBase::destinationOfRow(int row) const {
    int index = row;
    if (_onlyVisible) index = row >= 0 && size_t(row) < _rowIndexes.count() ? _rowIndexes[size_t(row)] : -1;
    if (index < 0 || size_t(index) >= _valueIndexes.count()) return -1;
    return index;
}

int FieldLinksGridBase::linkOfRow(int row) const {
    const int index = destinationOfRow(row);
    if (index < 0) return -1;
    const int link = _valueIndexes[size_t(index)];
    return link < 0 ? -1 : link;
}

bool FieldLinksGridBase::setLink(int destination, int source) {
    if (destination < 0 || size_t(destination) >= _valueIndexes.count()) return false;
    _valueIndexes[size_t(destination)] = source;
    redraw();
    return true;
}

void FieldLinksGridBase::listRows(const adt::Array<int>& visibleIds, bool onlyVisible) {
    _rowIndexes.clear();
    const size_t count = _destFields ? _destFields->count() : 0;
    for (size_t i = 0; i < count; ++i) {
        const Clipboard::FieldInfo& field = (*_destFields)[i];
        if (listed(field) && visibleIds.indexOf(field.id) >= 0) _rowIndexes.add(int32_t(i));
    }
    setOnlyVisible(onlyVisible);
}

void FieldLinksGridBase::setOnlyVisible(bool onlyVisible) {
    _onlyVisible = onlyVisible;
    const size_t count = _destFields ? _destFields->count() : 0;
    setRowCount(int(onlyVisible ? _rowIndexes.count() : count));
    if (rowCount() == 0)
        _curRow = 0;
    else if (currentRow() >= rowCount())
        setCurrentRow(rowCount() - 1, 0);
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
    updateVertScroll(true);
    updateHorzScroll(true);
    invalidate();
    redraw();
}

void FieldLinksGridBase::runCommand(int command) {
    switch (command) {
        case kLink:
            linkCurrent();
            break;
        case kFindSource:
            findSource();
            break;
        case kUnlink: {
            const int index = destinationOfRow(currentRow());
            if (index >= 0) setLink(index, -1);
            break;
        }
        case kUnlinkAll:
            // Only the listed rows: destinations not shown keep their links.
            for (int r = 0; r < rowCount(); ++r) {
                const int index = destinationOfRow(r);
                if (index >= 0) _valueIndexes[size_t(index)] = -1;
            }
            redraw();
            break;
        case kIdentifyAll:
            identifyAll();
            break;
        default:
            break;
    }
}

void FieldLinksGridBase::prepareMenu() {
    adt::Array<MenuItem> items;
    for (const MenuItem& row : linksMenuTable())
        if (!row.isTerminator()) items.add(row);
    setMenuFlags(items);
    gui::removeExtraDividers(items);
    items.add(MenuItem());
    _menuItems = std::move(items);
    _popupMenu.items = _menuItems.data();
}

const MenuItem* FieldLinksGridBase::menuItem(int command) const {
    for (const MenuItem& item : _menuItems)
        if (!item.isTerminator() && !item.isDivider() && item.id == command) return &item;
    return nullptr;
}

int FieldLinksGridBase::onMenuOpening(core::Callback* binding) {
    auto* grid = binding->receiverAs<FieldLinksGridBase>();
    if (!grid) return 0;
    grid->prepareMenu();
    grid->_popupMenu.showAtAnchor();
    return 0;
}

int FieldLinksGridBase::onMenuChosen(core::Callback* binding) {
    auto* grid = binding->receiverAs<FieldLinksGridBase>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (grid && item) grid->runCommand(item->id);
    return 0;
}

int FieldLinksGridBase::handle_key(int event) {
    if (Fl::event_key() == FL_Delete) {
        // Consumed also when the row has no link to clear.
        const int index = destinationOfRow(currentRow());
        if (index >= 0) setLink(index, -1);
        return 1;
    }
    return gui::Grid::handle_key(event);
}

void FieldLinksGridBase::drawFieldCell(int icon, const adt::LongString& text, int x, int y, int w, int h) {
    if (w < PasteGridLook::kCaptionIndent) return;
    fl_color(Fl_Color(PasteGridLook::kTextColour));
    fl_font(labelfont(), labelsize());
    const int iconY = h >= kCentredIconMinHeight ? y + (h - PasteGridLook::kIconSize) / 2 : y;
    gui::drawImageListIcon(icon, gui::ImageSize16, x, iconY);
    if (text.IsEmpty()) return;
    const int textX = x + PasteGridLook::kCaptionIndent, textW = w - PasteGridLook::kCaptionIndent;
    fl_push_clip(textX, y, textW, h);
    gui::drawText(text.c_str(), textX, y, textW, h, gui::TextAlignLeft | gui::TextAlignTop | gui::TextClip);
    fl_pop_clip();
}

void FieldLinksGridBase::drawDataCell(const gui::GridColumnRef& column, int, int, int row, int x, int y, int w,
                                      int h) {
    const int index = destinationOfRow(row);
    const Clipboard::FieldInfo* field = destination(index);
    if (!field) return;
    if (column.get() == _resultColumn.get()) {
        drawFieldCell(PasteGridLook::kFieldIconBase + field->type, field->caption, x, y, w, h);
        return;
    }
    if (column.get() != _linkColumn.get()) return;
    int icon = PasteGridLook::kMissingFieldIcon;
    adt::LongString text;
    linkCellContent(index, icon, text);
    drawFieldCell(icon, text, x, y, w, h);
}

// Records ---------------------------------------------------------------------------------------

FieldsLinksGrid::FieldsLinksGrid(ClipboardPasteWindow* owner) : FieldLinksGridBase(owner) {}

FieldsLinksGrid::~FieldsLinksGrid() = default;

void FieldsLinksGrid::init(double srcId, const ClipboardFieldList* srcFields, double destId,
                           const ClipboardFieldList* destFields, const adt::Array<int>& visibleIds,
                           bool onlyVisible) {
    ADT_ASSERT_TEXT(srcFields, "srcFields");
    ADT_ASSERT_TEXT(destFields, "destFields");
    // A changed number of destination fields under the same ids would leave
    // links that point past the fields: it resets them as well.
    const bool changed = !_initialised || srcId != _srcId || destId != _destId ||
                         destFields->count() != _valueIndexes.count();
    _srcFields = srcFields;
    _destFields = destFields;
    _onlyVisible = onlyVisible;
    if (changed) {
        _initialised = true;
        _srcId = srcId;
        _destId = destId;
        _valueIndexes.clear();
        for (size_t i = 0; i < destFields->count(); ++i) _valueIndexes.add(-1);
        if (_owner) _owner->identifyFields();
    }
    listRows(visibleIds, onlyVisible);
}

bool FieldsLinksGrid::isSameType(const Clipboard::FieldInfo* src, const Clipboard::FieldInfo* dest) {
    ADT_ASSERT_TEXT(src, "src");
    ADT_ASSERT_TEXT(dest, "dest");
    if (dest->flag1 || dest->flag3) return false;
    if (src->type == Clipboard::FieldInfo::kDirectoryType)
        return (dest->type == Clipboard::FieldInfo::kDirectoryType && dest->directoryId == src->directoryId) ||
               dest->type == Clipboard::FieldInfo::kStringType;
    return dest->type != Clipboard::FieldInfo::kDirectoryType;
}

void FieldsLinksGrid::linkCurrent() {
    if (!_owner || !_srcFields) return;
    const int source = _owner->fieldsList().currentRow();
    if (source < 0 || size_t(source) >= _srcFields->count()) return;
    const int index = destinationOfRow(currentRow());
    const Clipboard::FieldInfo* dest = destination(index);
    if (!dest) return;
    if (isSameType(&(*_srcFields)[size_t(source)], dest)) setLink(index, source);
}

void FieldsLinksGrid::findSource() {
    if (!_owner) return;
    const int link = linkOfRow(currentRow());
    FieldsListGrid& list = _owner->fieldsList();
    if (link < 0 || link >= list.rowCount()) return;
    list.setCurrentRow(link, 0);
    list.redraw();
}

void FieldsLinksGrid::identifyAll() {
    if (_owner) _owner->identifyFields();
    redraw();
}

void FieldsLinksGrid::setMenuFlags(adt::Array<gui::MenuItem>& items) {
    const bool noLink = linkOfRow(currentRow()) < 0;
    for (MenuItem& item : items) item.flags = uint8_t(item.flags & ~(MenuItem::Disabled | MenuItem::Hidden));
    setLinksItemFlag(items, kFindSource, MenuItem::Disabled, noLink);
    setLinksItemFlag(items, kUnlink, MenuItem::Disabled, noLink);
    setLinksItemFlag(items, kIdentifyAll, MenuItem::Disabled, _srcId != _destId);
}

void FieldsLinksGrid::linkCellContent(int destination, int& icon, adt::LongString& text) const {
    const int link = destination >= 0 ? _valueIndexes[size_t(destination)] : -1;
    if (_srcFields && link >= 0 && size_t(link) < _srcFields->count()) {
        const Clipboard::FieldInfo& source = (*_srcFields)[size_t(link)];
        icon = PasteGridLook::kFieldIconBase + source.type;
        text = source.caption;
        return;
    }
    icon = PasteGridLook::kMissingFieldIcon;
    text = kNoPairText;
}

// Cells -----------------------------------------------------------------------------------------

FieldsLinksGridEx::FieldsLinksGridEx(ClipboardPasteWindow* owner) : FieldLinksGridBase(owner) {}

FieldsLinksGridEx::~FieldsLinksGridEx() = default;

void FieldsLinksGridEx::init(int rows, int cols, double destId, const ClipboardFieldList* destFields,
                             const adt::Array<int>& visibleIds, bool onlyVisible) {
    ADT_ASSERT_TEXT(destFields, "destFields");
    // As in the records grid, a new number of destination fields resets too.
    const bool changed =
        !_initialised || rows != _rowCount || cols != _colCount || destFields->count() != _valueIndexes.count();
    _destFields = destFields;
    _onlyVisible = onlyVisible;
    if (changed) {
        _initialised = true;
        _rowCount = rows;
        _colCount = cols;
        _destId = destId;
        _valueIndexes.clear();
        for (size_t i = 0; i < destFields->count(); ++i) _valueIndexes.add(-1);
    }
    listRows(visibleIds, onlyVisible);
}

void FieldsLinksGridEx::linkCurrent() {
    if (!_owner) return;
    ExcelGrid& cells = _owner->cellsGrid();
    const int current = cells.currentColumn();
    if (current < 0 || current >= cells.columnCount()) return;
    const int column = cells.column(current)->id;
    if (column < 0 || column >= _colCount) return;
    const int index = destinationOfRow(currentRow());
    const Clipboard::FieldInfo* dest = destination(index);
    if (!dest || dest->type == Clipboard::FieldInfo::kDirectoryType) return;
    setLink(index, column);
}

void FieldsLinksGridEx::setMenuFlags(adt::Array<gui::MenuItem>& items) {
    const bool noLink = linkOfRow(currentRow()) < 0;
    for (MenuItem& item : items) item.flags = uint8_t(item.flags & ~(MenuItem::Disabled | MenuItem::Hidden));
    setLinksItemFlag(items, kFindSource, MenuItem::Hidden, true);
    setLinksItemFlag(items, kIdentifyAll, MenuItem::Hidden, true);
    setLinksItemFlag(items, kUnlink, MenuItem::Disabled, noLink);
}

void FieldsLinksGridEx::linkCellContent(int destination, int& icon, adt::LongString& text) const {
    const Clipboard::FieldInfo* dest = this->destination(destination);
    if (!dest) return;
    const int link = _valueIndexes[size_t(destination)];
    if (link >= 0 && link < _colCount && link < ExcelGrid::kMaxColumns) {
        icon = PasteGridLook::kFieldIconBase + dest->type;
        text = ExcelGrid::columnName(link);
        return;
    }
    icon = PasteGridLook::kMissingFieldIcon;
    text = dest->type == Clipboard::FieldInfo::kDirectoryType ? kNotSetUpText : kNoPairText;
}

}  // namespace dm
