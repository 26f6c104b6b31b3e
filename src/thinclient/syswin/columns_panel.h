// The column visibility tree of the columns window: a one-column tree of a
// grid's columns and column groups with a tri-state check box each. Ticks
// show and hide the grid's columns at once, moves reorder them at once.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace gui {

class ColumnsWindow;

// One line of the tree, kept in pre-order; line 0 is the root "Столбцы".
struct ColumnLine {
    int32_t index = 0;
    int32_t parent = -1;
    // 0 the root, 1 the grid's top-level columns.
    int32_t level = 0;
    // Child columns are listed below it.
    bool expandable = false;
    int32_t descendants = 0;
    bool isLast = false;
    // Empty for the root line.
    GridColumnRef col;
    bool expanded = true;
    // -1 while an ancestor is collapsed.
    int32_t row = -1;
    // The column is an expanding group of the form grid; kept for owners.
    bool groupKind = false;
};

// The tri-state of a column as the check boxes show it.
enum class ColumnVisibleState : int {
    Visible = 0,
    Hidden = 1,
    PartlyVisible = 2,
    VisibleFixed = 3,
    // Never listed: the user may not show it.
    HiddenFixed = 4,
};

// The tree of one grid's columns inside the columns window.
class ColumnsPanel : public Grid {
public:
    static constexpr int kIndent = 16;
    static constexpr int kCheckSize = 16;
    static constexpr int kBoxSize = 11;
    static constexpr uint32_t kLightLineColour = 0xE8E8E800;
    static constexpr uint32_t kBoxColour = 0xA6A6A600;
    static constexpr uint32_t kBoxHoverColour = 15;
    static constexpr uint32_t kDropTargetColour = 50;
    static constexpr int kMoveCursor = 27;
    static constexpr int kNoDropCursor = 254;
    static constexpr double kAutoScrollDelay = 0.5;
    // Context menu commands.
    enum Command : int { kFind = 1, kMoveUp = 2, kMoveDown = 3 };
    static constexpr int kFindIcon = 17;
    static constexpr int kMoveUpIcon = 2453;
    static constexpr int kMoveDownIcon = 2454;

    explicit ColumnsPanel(ColumnsWindow* owner);
    ~ColumnsPanel() override;

    // Rebuilds every line from the grid's column tree, all expanded.
    void loadColumns(Grid& grid);
    // The line index shown at a row; -1 when none.
    int idxByRow(int row) const;
    const adt::Array<ColumnLine>& lines() const { return _columnLines; }
    const ColumnLine* lineAtRow(int row) const;

    ColumnVisibleState getVisibleState(const GridColumn* column) const;
    bool hasNotHideableAndVisibleChildren(const GridColumn* column) const;
    bool hasNotHideableAndNotVisibleAllChildren(const GridColumn* column) const;
    ColumnVisibleState lineState(int line) const;
    adt::LongString lineCaption(const ColumnLine& line) const;

    // A click on the line's check box or Space on its row.
    void toggleLine(int line);
    // The next shown row (after the current one with fromNext) whose
    // caption contains the text; becomes current.
    bool findCaption(const adt::LongString& text, bool fromNext);
    // Makes the first line holding the column current; the grid's column
    // selection stays reachable.
    using Grid::selectColumn;
    void selectColumn(const GridColumnRef& column);
    bool canMove(bool down) const;
    void moveCurrent(bool down);
    void runCommand(int command);
    // Enables the move items as canMove says.
    void updateMenuItems();
    PopupMenu& popupMenu() { return _popupMenu; }
    const MenuItem* menuItems() const { return _menuItems; }

    // One step of the drag auto-scroll; the timeout calls it.
    void autoScrollStep();
    static void autoScrollTimeout(void* panel);
    bool moving() const { return _moving; }
    int moveTarget() const { return _moveTarget; }
    int dropRow() const { return _dropRow; }
    bool moveDown() const { return _moveDown; }
    bool autoScrolling() const { return _autoScroll; }
    int scrollRow() const { return _scrollRow; }
    double scrollInterval() const { return _scrollInterval; }
    // The last cursor the panel asked its window for.
    int cursorShown() const { return _cursorShown; }

    int handle(int event) override;
    void layout() override;
    void draw() override;
    uint32_t cellColor(const GridColumnRef& column, int columnIndex, int row) override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int drawRow(DrawInfo& info) override;
    int handle_key(int event) override;
    bool onDoubleClick() override;
    int handle_mouse(int event) override;

private:
    int countColumnLines(const GridColumnList& columns) const;
    bool listsColumn(const GridColumn& column) const;
    void addColumnLines(const GridColumnList& columns, int parent, int level);
    void updateRows();
    void goToRow(int row);
    // setVisible(show) and setUserHidden(!show) of a hideable column.
    void applyShow(GridColumn& column, bool show);
    void applyShowToChildren(GridColumn& column, bool show);
    // The grid lays its columns out again once, on its next frame.
    void columnsChanged();
    void expandBoxAt(const ColumnLine& line, int x, int y, int h, int& bx, int& by) const;
    int moveTargetOf(bool down) const;
    // The sibling of line's that the line at row lies under; -1 none.
    int siblingUnder(int line, int row) const;
    int subtreeSize(int line) const;
    void movingColumns();
    void dragTo(int ex, int ey);
    // Whether the release moved a line.
    bool endDrag();
    void stopAutoScroll();
    void showCursor(int kind);
    void openMenu();
    static int onMenuChosen(core::Callback* binding);
    static int onMenuOpening(core::Callback* binding);

    int32_t _indent = kIndent;
    int32_t _checkSize = kCheckSize;
    int32_t _boxSize = kBoxSize;
    GridColumnRef _column;
    adt::Array<int32_t> _rowLines;
    adt::Array<ColumnLine> _columnLines;
    int32_t _lineCount = 0;
    // The tree lines' layer of the grid's line batch, made on first drawing.
    int32_t _layerTreeLines = -1;
    ColumnsWindow* _owner;
    // The grid whose columns were loaded last; not owned.
    Grid* _grid = nullptr;
    MenuItem _menuItems[4];
    PopupMenu _popupMenu;
    bool _moving = false;
    int32_t _moveTarget = -1;
    int32_t _dropRow = -1;
    bool _moveDown = true;
    bool _autoScroll = false;
    int32_t _scrollRow = 0;
    double _scrollInterval = 1.0;
    int32_t _cursorShown = 0;
};

}  // namespace gui
