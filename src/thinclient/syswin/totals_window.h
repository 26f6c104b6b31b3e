// The totals window of a form grid or tree: a floating, dockable window
// whose five-column grid shows the sum, mean, minimum and maximum of every
// numeric field, with the number of fields and of rows counted below it.
// The window computes nothing: the owner fills FieldTotal records and
// recomputes when asked (GridTotalsSource). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_decimal.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/dock_window.h"
#include "gui/grid.h"
#include "gui/gui_label.h"
#include "gui/gui_window.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace gui {

// The totals of one field, filled by the owner; the window reads the texts.
struct FieldTotal {
    GridColumnRef column;
    // Kept by the owner; not read by the window.
    adt::SharedPtr<adt::RcObject> ownerRef;
    adt::LongString caption;
    // The field's column position in the owner grid.
    int32_t columnIndex = -1;
    int32_t ownerTag = 0;
    int32_t valueCount = 0;
    adt::Decimal sum;
    adt::LongString sumText;
    double mean = 0;
    adt::LongString meanText;
    double minimum = 0;
    adt::LongString minimumText;
    double maximum = 0;
    adt::LongString maximumText;

    // All four texts are known.
    bool complete() const {
        return !sumText.IsEmpty() && !meanText.IsEmpty() && !minimumText.IsEmpty() && !maximumText.IsEmpty();
    }
};

// What the form grid or tree offers its totals window.
class GridTotalsSource {
public:
    virtual ~GridTotalsSource() = default;
    // Computes the totals of the field at that record position; -1: all.
    virtual void updateTotals(int field) = 0;
};

// The totals grid: one row per field, row and column selection, copy.
class TotalsGrid : public Grid {
public:
    static constexpr int kColumnCount = 5;
    static constexpr int kColumnWidth = 120;
    // Menu commands.
    enum Command : int { kComputeField = 0, kComputeAll = 1, kCopy = 2, kShowColumn = 3 };
    // The hand cursor over pending values.
    static constexpr int kHandCursor = 31;
    static constexpr int kCaptionColumnFlag = 2;
    static constexpr int kPrivateBaseColour = 49;
    static constexpr int kTextColour = 56;

    TotalsGrid(Grid* owner, GridTotalsSource* source);
    ~TotalsGrid() override;

    void setTotals(const adt::Array<FieldTotal>& totals);
    const adt::Array<FieldTotal>& totals() const { return _totals; }
    // The text of a cell; empty out of range.
    adt::LongString cellText(int column, int row) const;
    // Copies the selection (or the current cell) as TAB / CR LF text.
    void copy();
    // The text copy would write; false when it would write nothing.
    bool copyText(adt::LongString& out);
    void runCommand(int command);
    PopupMenu& popupMenu() { return _menu; }
    const adt::Array<double>& rowSelection() const { return _rows; }
    const adt::Array<int32_t>& columnSelection() const { return _columns; }

    void draw() override;
    bool hasSelectedRows() override { return !_rows.isEmpty(); }
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int handle_key(int event) override;
    bool onDoubleClick() override;
    int handle_mouse(int event) override;
    SelectionState isRowSelected(int row) override;
    void toggleRowSelection(int row) override;
    SelectionState isColumnSelected(int column) override;
    void toggleColumnSelection(int column) override;
    void selectColumn(int column) override;
    bool hasColumnSelection() override { return !_columns.isEmpty(); }
    void clearSelection() override;
    void selectAll() override { selectAllRows(); }
    void selectAllRows();
    void copy_selection() override { copy(); }
    bool can_copy() const override { return true; }

private:
    bool pendingValueCell(int column, int row) const;
    bool rowInRange(int row) const { return row >= 0 && row < int(_totals.count()); }
    bool rowSelected(int row) const;
    bool columnSelected(int column) const;
    void computeField(int row);
    void showMenuAtPointer();
    void updateHover(int ex, int ey);
    static int onMenuChosen(core::Callback* binding);

    Grid* _owner;
    GridTotalsSource* _source;
    adt::Array<FieldTotal> _totals;
    MenuItem _menuItems[7];
    PopupMenu _menu;
    // Row number + 1 in the order of selection; column number + 1 alike.
    adt::Array<double> _rows;
    adt::Array<int32_t> _columns;
};

// The grid and the counts line.
class TotalsPanel : public Widget<Fl_Group> {
public:
    TotalsPanel(Grid* owner, GridTotalsSource* source);
    ~TotalsPanel() override;

    void setTotals(const adt::Array<FieldTotal>& totals, int32_t rowCount);
    TotalsGrid& grid() { return *_totalsGrid; }
    Grid* ownerGrid() const { return _grid; }
    Label& label() { return *_label; }
    const adt::LongString& labelText() const { return _labelText; }

    void layout() override;
    void resize(int x, int y, int w, int h) override;

private:
    Grid* _grid;
    TotalsGrid* _totalsGrid = nullptr;
    Label* _label = nullptr;
    adt::LongString _labelText;
};

// The floating, dockable totals window.
class TotalsWindow : public Window, public Dockable {
public:
    static constexpr uint32_t kWindowFlags = 0x83C;
    static constexpr int kGridBox = 70;

    TotalsWindow(DockHost* owner, Grid* grid, GridTotalsSource* source, const adt::LongString& caption);
    ~TotalsWindow() override;

    TotalsPanel& panel() { return *_panel; }
    TotalsGrid& grid() { return _panel->grid(); }
    void setTotals(const adt::Array<FieldTotal>& totals, int32_t rowCount) {
        _panel->setTotals(totals, rowCount);
    }
    // Makes the row of the column's record current.
    void showColumn(const GridColumnRef& column);
    // What the owner does on every request after starting the computation.
    void open(int ownerCurrentColumn);
    bool shown() const { return _shown; }

    void layout() override;
    int handle(int event) override;
    void hide() override;

    // Dockable
    int handleIfShown(int event) override { return _shown ? handle(event) : 0; }
    void restoreShown() override {
        if (_shown) showIn(nullptr);
    }
    void hideWithHost() override;
    void detachHost() override { _owner = nullptr; }
    uint8_t dockSide() override { return DOCK_FLOATING; }

private:
    Grid* _grid;
    TotalsPanel* _panel = nullptr;
    DockHost* _owner;
    bool _shown = false;
};

}  // namespace gui
