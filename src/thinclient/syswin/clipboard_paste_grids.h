// The four grids of the clipboard paste window: the source field list and
// the spreadsheet cells on the left, and the two destination lists with
// their links on the right. A drag from a left grid ends in the window's
// linkAtPoint; the right grids link, unlink and find through their own
// context menus and the Delete key. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "core/dm_clipboard_fields.h"
#include "gui/grid.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace dm {

class ClipboardPasteWindow;

using ClipboardFieldList = adt::Array<Clipboard::FieldInfo>;
using ClipboardCellList = adt::Array<Clipboard::ExcelCell>;

// Numbers shared by the paste grids.
struct PasteGridLook {
    // Field type icons are 200 + the type code in the program's icon list.
    static constexpr int kFieldIconBase = 200;
    // What marks a destination without a link.
    static constexpr int kMissingFieldIcon = 10;
    static constexpr int kIconSize = 16;
    // Captions start past the icon.
    static constexpr int kCaptionIndent = 20;
    // The toolkit's black.
    static constexpr int kTextColour = 56;
    // The toolkit's move cursor, shown while a drag is on.
    static constexpr int kMoveCursor = 27;
};

// The source fields of a records paste, one row each; rows are dragged onto
// the links grid.
class FieldsListGrid : public gui::Grid {
public:
    explicit FieldsListGrid(ClipboardPasteWindow* owner);
    ~FieldsListGrid() override;

    // The window's source fields (kept by the window) and their table.
    void setFields(double srcId, const ClipboardFieldList* fields);
    int32_t dragRow() const { return _dragRow; }
    double sourceId() const { return _srcId; }

    int drawRow(DrawInfo& info) override;
    void drawDataCell(const gui::GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int handle_mouse(int event) override;

private:
    ClipboardPasteWindow* _owner;
    int32_t _dragRow = -1;
    double _srcId = 0;
    const ClipboardFieldList* _srcFields = nullptr;
};

// What the two links grids share: one row per listed destination field,
// the link of every destination, the menu and the Delete key.
class FieldLinksGridBase : public gui::Grid {
public:
    // Menu commands.
    enum Command : int32_t { kLink = 1, kFindSource = 2, kUnlink = 3, kUnlinkAll = 4, kIdentifyAll = 5 };

    ~FieldLinksGridBase() override;

    // The destination index a row stands for; -1 when none.
    int destinationOfRow(int row) const;
    // The link of the row's destination; -1 when it has none or the row
    // stands for no destination.
    int linkOfRow(int row) const;
    // Per destination field: the linked source, -1 none.
    adt::Array<int32_t>& valueIndexes() { return _valueIndexes; }
    const adt::Array<int32_t>& valueIndexes() const { return _valueIndexes; }
    // Destination indexes of the listed rows.
    const adt::Array<int32_t>& rowIndexes() const { return _rowIndexes; }
    bool onlyVisible() const { return _onlyVisible; }
    // "Показать все поля": lists every destination (false) or only the
    // listed ones; keeps the current row inside the new rows.
    void setOnlyVisible(bool onlyVisible);
    // Links the destination when it is in range; false otherwise.
    bool setLink(int destination, int source);

    void runCommand(int command);
    // The item states of the next opening, set anew each time.
    void prepareMenu();
    gui::PopupMenu& popupMenu() { return _popupMenu; }
    // The items as the last opening showed them.
    const adt::Array<gui::MenuItem>& menuItems() const { return _menuItems; }
    // The item of a command in the last opening, or null.
    const gui::MenuItem* menuItem(int command) const;

    int handle_key(int event) override;
    void drawDataCell(const gui::GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;

protected:
    explicit FieldLinksGridBase(ClipboardPasteWindow* owner);

    // Lists the destinations whose ids are in visibleIds (and that pass
    // listed) and sets the row count for onlyVisible.
    void listRows(const adt::Array<int>& visibleIds, bool onlyVisible);
    virtual bool listed(const Clipboard::FieldInfo& field) const { return true; }
    virtual void linkCurrent() = 0;
    virtual void findSource() {}
    virtual void identifyAll() {}
    // Sets the disabled and hidden bits of the items for the current row.
    virtual void setMenuFlags(adt::Array<gui::MenuItem>& items) = 0;
    // What the "Связь с источником" column shows for a destination.
    virtual void linkCellContent(int destination, int& icon, adt::LongString& text) const = 0;
    const Clipboard::FieldInfo* destination(int index) const;

    ClipboardPasteWindow* _owner;
    bool _onlyVisible = false;
    const ClipboardFieldList* _destFields = nullptr;
    adt::Array<int32_t> _rowIndexes;
    adt::Array<int32_t> _valueIndexes;
    gui::GridColumnRef _resultColumn;
    gui::GridColumnRef _linkColumn;
    // This grid's copy of the shared menu table, flags of its last opening.
    adt::Array<gui::MenuItem> _menuItems;
    gui::PopupMenu _popupMenu;
    // No init yet: the first one always counts as a change.
    bool _initialised = false;

private:
    void drawFieldCell(int icon, const adt::LongString& text, int x, int y, int w, int h);
    static int onMenuOpening(core::Callback* binding);
    static int onMenuChosen(core::Callback* binding);
};

// The destination fields of a records paste and the source field of each.
class FieldsLinksGrid : public FieldLinksGridBase {
public:
    explicit FieldsLinksGrid(ClipboardPasteWindow* owner);
    ~FieldsLinksGrid() override;

    // Resets the links (and identifies fields) when the source or the
    // destination table changed, or the number of destination fields did;
    // lists the destinations of visibleIds.
    void init(double srcId, const ClipboardFieldList* srcFields, double destId, const ClipboardFieldList* destFields,
              const adt::Array<int>& visibleIds, bool onlyVisible);
    // Whether a destination takes a source field.
    static bool isSameType(const Clipboard::FieldInfo* src, const Clipboard::FieldInfo* dest);

    double sourceId() const { return _srcId; }
    double destinationId() const { return _destId; }

protected:
    void linkCurrent() override;
    void findSource() override;
    void identifyAll() override;
    void setMenuFlags(adt::Array<gui::MenuItem>& items) override;
    void linkCellContent(int destination, int& icon, adt::LongString& text) const override;

private:
    double _srcId = 0;
    double _destId = 0;
    const ClipboardFieldList* _srcFields = nullptr;
};

// The destination fields of a cells paste and the spreadsheet column of each.
class FieldsLinksGridEx : public FieldLinksGridBase {
public:
    explicit FieldsLinksGridEx(ClipboardPasteWindow* owner);
    ~FieldsLinksGridEx() override;

    // Resets the links when the block size or the number of destination
    // fields changed; lists the destinations of visibleIds except directory
    // references.
    void init(int rows, int cols, double destId, const ClipboardFieldList* destFields,
              const adt::Array<int>& visibleIds, bool onlyVisible);

    int32_t blockRows() const { return _rowCount; }
    int32_t blockColumns() const { return _colCount; }

protected:
    bool listed(const Clipboard::FieldInfo& field) const override {
        return field.type != Clipboard::FieldInfo::kDirectoryType;
    }
    void linkCurrent() override;
    void setMenuFlags(adt::Array<gui::MenuItem>& items) override;
    void linkCellContent(int destination, int& icon, adt::LongString& text) const override;

private:
    double _destId = 0;
    int32_t _rowCount = 0;
    int32_t _colCount = 0;
};

// The spreadsheet block of a cells paste: lettered columns, numbered rows,
// rows as tall as their most-lined cell; columns are dragged onto the links
// grid.
class ExcelGrid : public gui::Grid {
public:
    static constexpr int kIndicatorWidth = 24;
    static constexpr int kColumnWidth = 65;
    // Columns A .. ZZ.
    static constexpr int kMaxColumns = 702;

    explicit ExcelGrid(ClipboardPasteWindow* owner);
    ~ExcelGrid() override;

    // The caller's cells (row-major, kept alive by the caller while shown).
    // Throws for blocks wider than ZZ, before anything changes.
    void init(const ClipboardCellList* cells, int rows, int cols);
    // "A" .. "Z", "AA" .. "ZZ"; throws past "ZZ".
    static adt::LongString columnName(int index);

    int32_t dragColumn() const { return _dragColumn; }
    int32_t blockRows() const { return _rowCount; }
    int32_t blockColumns() const { return _colCount; }
    const adt::Array<int32_t>& lineCounts() const { return _lineCounts; }

    int rowHeight(int row) const override;
    void drawDataCell(const gui::GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    void drawIndicator(int row, int state, int x, int y, int w, int h) override;
    int handle_mouse(int event) override;

private:
    ClipboardPasteWindow* _owner;
    int32_t _dragColumn = -1;
    const ClipboardCellList* _cells = nullptr;
    int32_t _rowCount = 0;
    int32_t _colCount = 0;
    adt::Array<int32_t> _lineCounts;
};

}  // namespace dm
