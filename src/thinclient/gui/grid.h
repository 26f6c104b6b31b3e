// The data grid: a table of rows and columns drawn and handled by one
// widget, with a banded header, an indicator column, fixed columns and
// rows, scroll bars, zoom and a load-more line. It holds no data: the row
// count is a number and every cell's look comes from virtual operations
// that form grids, trees and system lists override. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "gui/fltk/gui_copyable.h"
#include "gui/fltk/gui_paste_input_receiver.h"
#include "gui/grid_column.h"
#include "gui/grid_footer.h"
#include "gui/gui_scroll.h"
#include "gui/gui_widget.h"
#include "gui/inplace_edit_host.h"
#include "gui/menu_item.h"
#include "gui/text_draw_lines.h"

namespace paint {
class OffScreen;
}

namespace gui {

class Button;
class GridStyle;
class InplaceEdit;
class PopupMenu;
class InplacePopupList;
class InplaceListData;

// A cell and what acted on it: a button press, Enter, Alt+Down.
struct GridCellAction {
    GridColumnRef column;
    int x = 0, y = 0, w = 0, h = 0;
    // 1 the cell's button, 2 the cell itself.
    int kind = 0;
    // The release was in the upper half of the cell (spin buttons).
    bool upperHalf = false;
    adt::LongString typed;
};

// What asks the grid to start editing a cell.
struct GridEditRequest {
    // 1 typing or F2, 2 Enter, 3 a click.
    int kind = 0;
    int key = 0;
    adt::LongString text;
    int pressX = 0, pressY = 0;
    // The press moved the current cell.
    uint8_t movedCell = 0;
};

// The data grid widget.
class Grid : public Widget<Fl_Group>,
             public Scrollable,
             public InplaceEditHost,
             public ICopyable,
             public IPasteInputReceiver {
public:
    // Configuration flags (_flags).
    enum Flag : uint32_t {
        kNoVertLines = 0x4,
        kNoHorzLines = 0x8,
        kNoHeader = 0x10,
        kAutoFixedColumns = 0x20,
        kNoSelectionFill = 0x40,
        kCellTooltips = 0x100,
        kEditorTakesPress = 0x200,
        kOffscreen = 0x400,
        kSkipEmptyBands = 0x800,
        kLastColumnFixable = 0x1000,
        kLinkCells = 0x2000,
        kClickEditUnfocused = 0x8000,
        kClickEditAtOnce = 0x10000,
        kStretchAfterResize = 0x20000,
        kNoColumnDrag = 0x40000,
        kZoom = 0x80000,
        kWheelPassesOn = 0x100000,
        kPremeasureSpans = 0x200000,
    };
    // Run-time state bits (_state).
    enum State : uint32_t {
        kPainting = 0x1,
        kFilterRowShown = 0x4,
        kFilterApplied = 0x8,
        kOverScrollBar = 0x80,
        kContextMenuPending = 0x100,
        kVertScrollChanged = 0x800,
        kScrollBarHover = 0x1000,
    };
    // Layout bits of the grid's layout pass.
    enum LayoutBits : uint8_t {
        kLayoutWidth = 0x4,
        kLayoutHeight = 0x8,
        kLayoutColumns = 0x20,
        kLayoutRows = 0x40,
        kLayoutRecompute = 0x80,
    };
    // Cell state bits given to drawDataCell.
    enum CellState : int { kCellFilled = 1, kCellCurrentRow = 8, kCellCurrentColumn = 16 };
    // 2 is selected; anything else is not.
    using SelectionState = int;
    static constexpr SelectionState kSelected = 2;

    static constexpr int kBoxType = 6;
    static constexpr uint32_t kHeaderLineColour = 0xB9B9B900;
    static constexpr uint32_t kCellLineColour = 0xD4D4D400;
    static constexpr uint32_t kLightLineColour = 0xDEDEDE00;
    static constexpr uint32_t kDragLineColour = 39;
    static constexpr uint32_t kIndicatorMark = 0x9966FF00;
    static constexpr uint32_t kIndicatorMarkSelected = 0xFF505000;
    static constexpr uint32_t kNone = 0xFFFFFF1F;

    // What the row-drawing operations get.
    struct DrawInfo {
        int x = 0, y = 0, w = 0, h = 0;
        int right = 0, bottom = 0;
        int curX = 0, curY = 0;
        int dragSourceX = -1, dragTargetX = -1;
        int row = 0;
        int rowHeight = 0;
        SelectionState rowState = 0;
        uint8_t columnSelection = 0;
    };

    // Forwards the fast-filter editor's host calls to the grid.
    class FastFilterInplaceEditHost : public InplaceEditHost {
    public:
        explicit FastFilterInplaceEditHost(Grid* grid) : _grid(grid) {}
        using InplaceEditHost::editorCallback;
        using InplaceEditHost::editorChanged;
        using InplaceEditHost::finishEdit;
        using InplaceEditHost::textPasted;
        void cancelEdit() override;
        void finishEdit(bool apply) override;
        void mouseEvent(int code) override;
        void editorCallback() override;
        void editorChanged() override;
        bool textPasted() override { return false; }

    private:
        Grid* _grid;
    };

    // treeStyle chooses the tree style as the default one.
    explicit Grid(Fl_Group* parent, uint8_t treeStyle = 0);
    ~Grid() override;
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // Style access.
    const GridStyle& style() const;
    adt::SharedPtr<GridStyle> ownStyle();
    int stylePadLeft() const;
    int stylePadTop() const;
    int stylePadRight() const;
    int stylePadBottom() const;
    int styleRowGap() const;

    // Scaling: times the zoom, rounded, while zoom is enabled.
    int zoomed(int value) const;
    unsigned zoomedUnsigned(unsigned value) const;

    // Columns: the flat list of visible leaves.
    int columnCount() const { return int(_visibleColumns.count()); }
    const GridColumnRef& column(int index) const { return _visibleColumns[size_t(index)]; }
    int columnIndexById(int32_t id) const;
    GridColumnList& columns() { return _columns; }
    // Appends a top-level column (the grid keeps a reference).
    void addColumn(const GridColumnRef& column);

    int rowCount() const { return _rowCount; }
    void setRowCount(int rows) { _rowCount = rows < 0 ? 0 : rows; }
    int currentColumn() const { return _curCol; }
    int currentRow() const { return _curRow; }
    int effectiveFixedRows() const;
    // The zoomed heights (+1) of the effective fixed rows.
    int effectiveFixedRowsHeight();

    // Virtual operations, in slot order.
    virtual int rowHeight(int row) const { return _rowHeight; }
    virtual void setCurrentColumn(int column, int direction);
    virtual void setCurrentRow(int row, int direction);
    virtual bool hook21() { return true; }
    virtual int32_t hook22(adt::LongString text, int a, int b, int c) { return 2; }
    virtual int32_t hook23() { return 2; }
    virtual void hook24() {}
    virtual void hook25(int) {}
    virtual bool hasSelectedRows() { return false; }
    virtual void hook27(adt::Array<int> values, adt::LongString text) {}
    virtual void invalidate();
    virtual bool offscreenStale() { return true; }
    virtual void appendInt(int32_t value) { _intList.add(value); }
    virtual void setStyle(adt::SharedPtr<GridStyle>& style);
    virtual bool canFocusColumn(int column, int row);
    virtual bool canFocusRow(int column, int row) { return true; }
    virtual bool onRangingWidths() { return false; }
    virtual uint32_t cellColor(const GridColumnRef& column, int columnIndex, int row) { return column->cellColour; }
    virtual void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                              int h) {}
    virtual void hook37(int) {}
    virtual void beforeCell(int column, int row) {}
    virtual bool isCurrentCell(int column, int row, int currentColumn, int currentRow) {
        return column == currentColumn && row == currentRow;
    }
    virtual bool prepareCell(const GridColumnRef& column, int columnIndex, int row, int& x, int& y, int& w, int& h) {
        return true;
    }
    virtual void drawRowCells(DrawInfo& info, int firstColumn, int lastColumn);
    virtual int drawInMultipleCells(DrawInfo& info, int column, int lastColumn, bool premeasure) { return column; }
    virtual int drawRow(DrawInfo& info);
    virtual void drawExtraRow(DrawInfo& info) {}
    virtual bool hasExtraRow() { return false; }
    virtual void drawFooterCell(const GridColumnRef& column, int footerLeft, int x, int footerTop, int width,
                                int scratch, bool lastColumn) {}
    virtual void drawHeader(int x, int y, int right, int bottom);
    virtual void afterDraw() {}
    virtual bool drawCells(int x, int y, int w, int h);
    virtual void drawIndicator(int row, int state, int x, int y, int w, int h);
    virtual void drawHeaderCorner(int x, int y, int w, int h) {}
    virtual void currentCellChanged() {}
    virtual int handle_key(int event);
    virtual bool onDoubleClick() { return false; }
    virtual bool redrawOnMouse() { return true; }
    virtual bool editOnSingleClick() { return false; }
    virtual int handle_mouse(int event);
    virtual void headerClick(const GridColumnRef& column) {}
    virtual void headerCornerClick() {}
    virtual void indicatorClick(int row) {}
    virtual void filterRowChanged() {}
    virtual void rebuildColumns();
    virtual SelectionState isRowSelected(int row) { return row == _curRow ? 1 : 0; }
    virtual void toggleRowSelection(int row) {}
    virtual void cellMouseDown(int row, int column, bool ctrl, bool shift, bool right) {}
    virtual SelectionState isColumnSelected(int column) { return column == _curCol ? 1 : 0; }
    virtual SelectionState isCellSelected(int row, int column) { return 0; }
    virtual void toggleColumnSelection(int column) {}
    virtual void selectColumn(int column) {}
    virtual bool hasColumnSelection() { return false; }
    virtual void clearSelection() {}
    virtual void selectAll() {}
    virtual bool hasOwnerFlaggedColumn(const GridColumnList& list);
    virtual void hook74() {}
    virtual void hook75() {}
    virtual void hook76() {}
    virtual void hook77() {}
    virtual uint8_t cellButtonKind(const GridColumnRef& column) { return column->cellKind(); }
    virtual void showFilterTooltip(int x, int y);
    virtual void showHeaderTooltip(int x, int y);
    virtual void showCellTooltip(int column, int row, int x, int y, int w, int h) { hideTooltip(); }
    virtual bool isLinkCell(int column, int row) { return false; }
    virtual void hideCellTooltip() { hideTooltip(); }
    virtual void hideTooltip();
    virtual bool afterTypedEdit() { return true; }
    virtual void columnResized(const GridColumnRef& column) {}
    virtual void stopColumnDrag(bool force);
    virtual int minRowHeight() { return 0; }
    virtual void hook89() {}
    virtual bool cellRect(int column, int row, int& x, int& y, int& w, int& h);
    virtual bool cellAt(int x, int y, int& column, int& row);
    virtual bool enterAdvance(const GridColumnRef& column) { return false; }
    virtual void cellPressed(int column, int row, int x, int y, int w, int h);
    virtual bool cellReleased(int column, int row, int x, int y, int w, int h);
    virtual void calcRowHeight();
    virtual PopupMenu* contextMenu() { return _contextMenu; }
    virtual void moreClicked() {}
    virtual void positionEditor();
    virtual bool editorRect(int column, int row, int& x, int& y, int& w, int& h) {
        return cellRect(column, row, x, y, w, h);
    }
    virtual void takeDropDown(adt::OwnedPtr<InplacePopupList>& list) { _dropState = 0; }
    virtual void cellButtonClick(const GridCellAction& action) {}
    virtual bool editorWantsPress() { return false; }
    virtual void createEditor();
    virtual void getEditText(adt::LongString& out) {}
    virtual void setEditText(const adt::LongString& text) {}
    virtual bool canShowEditor() { return false; }
    virtual void loadEditor(const char* typed, int length);
    virtual bool canEditOnClick(int column, int row);
    virtual void requestEdit(const GridEditRequest& request);
    virtual core::AsyncBool endEdit(bool moveNext);
    virtual void commitListValue() {}
    virtual uint8_t listDataState(bool wait) { return 0; }
    virtual void getListData(adt::SharedPtr<InplaceListData>& out) {}
    virtual void openDropDown(const GridCellAction& action);
    virtual void applyFastFilter() {}
    virtual void clearFastFilter() {}
    virtual void commitFilterText();
    virtual void commitFilterTextEx(bool apply);
    virtual void filterEditorEvent(int code);
    virtual void filterEditorMoved();
    virtual void startFastFilter(const GridColumnRef& column);
    virtual void filterIconClick(const GridColumnRef& column) {}
    virtual void closeFastFilter();

    // Fast filter. Showing the row clears every column's filter and adds
    // the filter button over the indicator column (in the grid's parent);
    // hiding it deletes the button and clears the applied filter.
    void showFilterRow();
    void hideFilterRow();
    bool filterRowShown() const { return (_state & kFilterRowShown) != 0; }
    // Null without an indicator column or while the row is hidden.
    Button* filterButton() const;
    PopupMenu* filterMenu() const { return _filterMenu.get(); }
    const MenuItem* filterMenuItems() const { return _filterMenuItems; }
    // Recomputes the inactive items and opens the menu at the button.
    void popupFilterMenu();
    void updateFilterMenuItems();
    // Some column (bands included) has text, or text not yet applied.
    bool anyFilterText() const;
    bool anyPendingFilter() const;
    // The fast-filter menu's item values.
    enum FilterMenuValue : int { kFilterMenuApply = 0, kFilterMenuCancel = 1, kFilterMenuCancelAndHide = 2 };
    static constexpr int kFilterMenuCount = 3;

    // The cell editor and the fast-filter editor (null before first use).
    InplaceEdit* editor() const;
    InplaceEdit* filterEditor() const;
    bool editorShown() const;
    // Opens the cell editor over the current cell with the typed text.
    void showEditor(const char* typed, int length);
    // The drop-down machinery: 0 idle, 6 waiting for list data, 7 open.
    enum DropState : uint8_t { kDropIdle = 0, kDropWaiting = 6, kDropOpen = 7 };

    // Moving the current cell, for subclasses and dialogs.
    void setCurrentRow(int row) { setCurrentRow(row, 0); }
    // Makes a visible column current; a hidden one changes nothing.
    void makeColumnCurrent(const GridColumnRef& column);
    // Makes the column (a band: its first shown leaf) current and scrolls
    // it to the middle of the view when it can.
    void focusColumnCentred(const GridColumnRef& column);
    // Moves source to the place of target's ancestor that is its sibling.
    void moveColumn(const GridColumnRef& target, const GridColumnRef& source);
    // Applies the current cell again, scrolling it into view; the edit is
    // left alone.
    void revalidateCurrent();
    // The same after ending the edit; whether the cell changed.
    bool revalidateCurrentEnded();
    // As revalidateCurrentEnded, telling currentCellChanged on a change.
    void revalidateCurrentNotify();
    // Zoom: one wheel step, and the view after a zoom change.
    bool zoomStep(int wheelDelta);
    void resetView(bool showZoom);

    // Geometry (zoomed pixels).
    void dataArea(int& x, int& y, int& w, int& h);
    void headerArea(int& x, int& y, int& w, int& h);
    int indicatorWidth() const { return _indicatorWidth ? zoomed(_indicatorWidth) : 0; }
    int vertBarRoom();
    int horzBarRoom();
    // The header column under the point (header clicks, drop positions).
    int headerColumnAt(int x, int y);
    // The caption cell of any band under the point.
    bool headerCellAt(int x, int y, GridHeaderHit& hit);
    // The indicator row under the point, -1 when none.
    int indicatorRowAt(int x, int y);
    // The footer cell under the point.
    bool footerCellAt(int x, int y, int& column, int& footerRow);
    // The fast-filter cell under the point, with its rectangle.
    bool filterCellAt(int x, int y, int& column, int& cx, int& cy, int& cw, int& ch);
    bool filterCellRect(int column, int& cx, int& cy, int& cw, int& ch);
    // cellAt with the cell's rectangle.
    bool cellAtWithRect(int x, int y, int& column, int& row, int& cx, int& cy, int& cw, int& ch);
    void updateHorzScroll(bool relayoutAllowed);
    void updateVertScroll(bool relayoutAllowed);
    void calcHeaderHeight();
    void calcFooterHeight();
    void stretchColumns();

    // Toolkit operations.
    void layout() override;
    void draw() override;
    int handle(int event) override;

    // ICopyable: nothing to copy in the base.
    bool can_copy() const override { return false; }
    bool has_selection() const override { return false; }
    std::string selected_text() const override { return {}; }
    void copy_selection() override {}
    // IPasteInputReceiver: the current cell, or the grid.
    void textInputArea(int& x, int& y, int& w, int& h, int& caretX, int& offsetY) override;

    // Fields, in declaration order (see the class comment of each group).
    uint8_t _spare = 0;
    adt::Array<int32_t> _intList;
    adt::SharedPtr<GridStyle> _style;
    uint32_t _state = 0;
    Lines _lines;
    int32_t _layerLight = -1;
    int32_t _layerFocus = -1;
    int32_t _layerCell = -1;
    int32_t _layerHeader = -1;
    int32_t _layerDrag = -1;
    GridColumnList _columns;
    int32_t _spareIndex = -1;
    adt::Array<GridColumnRef> _visibleColumns;
    adt::Array<GridColumnRef> _columnCache;
    int32_t _rowCount = 0;
    int32_t _curCol = 0;
    int32_t _curRow = 0;
    uint8_t _clickOnCurrent = 0;
    uint8_t _pressSameCell = 0;
    uint8_t _treeStyle;
    int32_t _pendingCol = -1;
    int32_t _pendingRow = -1;
    int32_t _pendingRowTarget = -1;
    int32_t _pendingRowDir = 0;
    int32_t _pressX = -1;
    int32_t _pressY = -1;
    uint32_t _flags = 0;
    int32_t _indicatorWidth = 0;
    int32_t _firstColumnInset = 0;
    int32_t _firstColumnFillWidth = 0;
    int32_t _headerHeight = 0;
    int32_t _captionHeight = 0;
    int32_t _filterRowHeight = 0;
    GridColumnRef _filterColumn;
    GridColumnRef _filterMirrorColumn;
    adt::LongString _lastFilterText;
    uint8_t _hasFocusInside = 0;
    int32_t _rowHeight = 0;
    int32_t _cellButtonWidth = 17;
    int32_t _enterAdvance = 0;
    int32_t _tipLeft = 0, _tipTop = 0, _tipRight = -1, _tipBottom = -1;
    PopupMenu* _contextMenu = nullptr;
    int32_t _requestedFixedCols = 0;
    int32_t _autoFixedLimit = -1;
    uint8_t _showCurrentFrame = 1;
    uint32_t _spare2 = 0;
    int32_t _selectAnchor = -1;
    adt::LongString _moreText;
    int32_t _moreHeight = 0;
    int32_t _moreTop = -1;
    uint32_t _moreColor = 0x80000000;
    uint8_t _dropState = 0;
    uint8_t _editPending = 0;
    GridEditRequest _editRequest;
    int32_t _editCol = -1, _editRow = -1;
    GridCellAction _dropRequest;
    GridColumnRef _resizedColumn;
    int32_t _fixedCols = 0;
    int32_t _fixedRows = 0;
    int32_t _topRow = 0;
    uint8_t _editByF2 = 0;
    int32_t _firstCol = 0;
    adt::UniquePtr<paint::OffScreen> _offscreen;
    uint8_t _deferPaint = 0;
    uint8_t _focusedAtPress = 0;
    int32_t _fixedWidth = 0;
    int32_t _totalWidth = 0;
    int32_t _rowsPerPage = 0;
    GridColumnRef _dragColumn;
    int32_t _dragFrom = -1, _dragTo = -1;
    int32_t _resizeCol = -1;
    int32_t _resizeLeft = 0, _resizeRight = 0;
    int32_t _dragTop = 0, _dragHeight = 0;
    int32_t _resizeStartX = 0;
    uint8_t _stretchColumns = 1;
    uint8_t _buttonPressed = 0;
    int32_t _pressedCol = -1, _pressedRow = -1, _pressedX = 0, _pressedFlag = 0, _pressedW = 0, _pressedH = 0;
    int32_t _pressPosX = -1, _pressPosY = -1;
    uint8_t _hoverCurrent = 0;
    uint8_t _currentVisible = 1;
    uint8_t _showZoom = 0;
    double _zoom = 1.0;
    adt::OwnedPtr<GridFooter> _footer;
    int32_t _footerHeight = 0;
    FastFilterInplaceEditHost _filterHost{this};
    adt::UniquePtr<InplaceEdit> _editor;
    // The editor of the previous edit, deleted by the next one.
    adt::UniquePtr<InplaceEdit> _retiredEditor;
    adt::UniquePtr<InplaceEdit> _filterEditor;
    // Lives in the grid's parent; watched, so a parent that deletes it
    // first leaves null here.
    Fl_Widget* _filterButton = nullptr;
    adt::UniquePtr<PopupMenu> _filterMenu;
    MenuItem _filterMenuItems[kFilterMenuCount + 1];
    uint8_t _frameSides = 15;

protected:
    // Scrollable
    void doHorzScroll(int position) override;
    void doVertScroll(int position) override;
    // InplaceEditHost of the cell editor.
    void cancelEdit() override;
    void finishEdit(bool moveNext) override;
    void finishEdit(bool moveNext, bool focusLost) override;

    // The grid font (label font fields) at the zoomed size.
    void setGridFont();
    // Content paint.
    void drawContent();
    void drawFilterRow(int x, int top, int right);
    // Hands every shown column's footer cell to drawFooterCell.
    void drawFooter(int left, int top, int right);
    void drawCellBorders(DrawInfo& info, int column, int x, int y, int w, int h, bool verticalOnly);
    void addBorderLines(const GridBorder& border, int x1, int y1, int x2, int y2, int dx, int dy);
    void drawCellButton(int kind, int column, int row, int x, int y, int w, int h);
    void drawButtonBackground(int state, int x, int y, int w, int h);
    int layerFor(uint32_t colour);
    // Moves without the editing protocol; whether the cell changed.
    bool moveToColumn(int column, int direction, bool endEditFirst);
    bool moveToRow(int row, int direction, bool endEditFirst, bool force);
    // The walk of shown columns in display order: fixed ones, then from
    // _firstCol; calls f(index, x, width) and stops when f answers false.
    template <class F>
    void walkShownColumns(int startX, F f);

    void setGridCursor(int kind);
    int mousePush(int ex, int ey);
    int mouseDrag(int ex, int ey);
    int mouseRelease(int ex, int ey);
    int mouseMove(int ex, int ey);
    // The flat index of a column, a band's being that of its first shown leaf.
    int leafIndexOf(const GridColumn* column) const;
    bool scrolledAtLeftEdge(int ex);
    bool scrollsAtRightEdge(int ex);
    int typedEdit();
    void popupMenuAtCurrent(PopupMenu& menu);
    // Fast filter (grid_filter.cpp).
    void createFilterButton();
    void deleteFilterButton();
    void placeFilterButton();
    bool filterEditorShown() const;
    void placeFilterEditor();
    static void filterTextChanged(Fl_Widget* input, void* grid);
    // In-place editing (grid_edit.cpp).
    void moveAfterEnter();
    void startClickEdit();
    void attemptClickEdit();
    void dropDownWhenReady();
    void showDropDown();
    static void clickEditLater(void* grid);
    static void deferredClickCheck(void* grid);
    static void dropDownLater(void* grid);
    bool filterEditorModified() const;
    // The column's filter is in the shown filter editor.
    bool filterColumnEdited(const GridColumn& column);
    // A press on the filter row's cells; 1 when it was taken.
    int filterRowPush(int ex, int ey);
    static void filterButtonClicked(Fl_Widget* button, void* grid);
    static int onFilterMenuChosen(core::Callback* binding);
    static const MenuItem kFilterMenuTemplate[kFilterMenuCount + 1];

    static void deferredRowMove(void* grid);
    static void deferredCellMove(void* grid);
    static void revalidateCurrentLater(void* grid);
    static void hideZoomLater(void* grid);
    static void autoScrollTick(void* grid);
};

template <class F>
inline void Grid::walkShownColumns(int startX, F f) {
    const int count = columnCount();
    int x = startX;
    for (int c = 0; c < _fixedCols && c < count; ++c) {
        const int w = zoomed(column(c)->width);
        if (!f(c, x, w)) return;
        x += w + 1;
    }
    for (int c = std::max(_firstCol, _fixedCols); c < count; ++c) {
        const int w = zoomed(column(c)->width);
        if (!f(c, x, w)) return;
        x += w + 1;
    }
}

}  // namespace gui
