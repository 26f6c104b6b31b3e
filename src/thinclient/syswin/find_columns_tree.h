// The column list of the find window: a one-column tree that mirrors the
// searched grid's column groups, with a check box on every leaf column.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"

namespace gui {

// One line of the column tree, kept in depth-first order.
struct FindColumnLine {
    int32_t index = 0;
    int32_t parent = -1;
    // The source column's number (what the grid's find matches); -1 root.
    int32_t columnNumber = -1;
    int32_t depth = 0;
    // Sub-columns exist, shown or not; for the root: the grid has columns.
    bool hasChildren = false;
    int32_t descendants = 0;
    bool lastSibling = false;
    GridColumnRef column;
    bool expanded = true;
    // -1 while an ancestor is collapsed.
    int32_t row = -1;
    bool checked = false;
};

// What the tree's enclosing find panel offers it: the grid searched.
class FindSearchedGridOwner {
public:
    virtual ~FindSearchedGridOwner() = default;
    virtual Grid* searchedGrid() = 0;
};

// The tree of the searched grid's columns with the columns to search ticked.
class ColumnsTree : public Grid {
public:
    static constexpr int kIndent = 16;
    static constexpr int kCheckSize = 16;
    static constexpr int kExpandSize = 11;
    static constexpr uint32_t kTreeLineColour = 0xE8E8E800;
    static constexpr uint32_t kExpandColour = 0xA6A6A600;
    static constexpr uint32_t kExpandHoverColour = 15;

    explicit ColumnsTree(Fl_Group* parent = nullptr);
    ~ColumnsTree() override;

    // Mirrors the grid's visible columns; nothing is ticked afterwards.
    void rebuild(Grid& grid);
    // Makes the column's line current, ticking it when check is set.
    void showColumn(const GridColumnRef& column, bool check);
    adt::Array<int32_t> checkedColumnNumbers() const;
    void setAllChecked(bool checked);
    // Searches the captions from firstRow down; whether a row was found.
    bool findCaption(const adt::LongString& text, int firstRow);

    const adt::Array<FindColumnLine>& lines() const { return _treeLines; }
    FindColumnLine* lineAtRow(int row);
    // The shown caption of a line.
    adt::LongString lineCaption(const FindColumnLine& line) const;
    const adt::LongString& searchText() const { return _searchText; }

    void layout() override;
    void draw() override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int drawRow(DrawInfo& info) override;
    int handle_key(int event) override;
    bool onDoubleClick() override;
    int handle_mouse(int event) override;

private:
    void updateRows(bool force = false);
    void goToLine(int row);
    void toggleCheck(FindColumnLine& line);
    // The expander box's top-left of a line in a cell at (x, y, h).
    void expandBoxAt(const FindColumnLine& line, int x, int y, int h, int& bx, int& by) const;
    int addColumnLines(const GridColumnList& columns, int parent, int depth);

    adt::Array<FindColumnLine> _treeLines;
    // Grid row to line position.
    adt::Array<int32_t> _rowMap;
    int32_t _indent = kIndent;
    int32_t _checkSize = kCheckSize;
    int32_t _expandSize = kExpandSize;
    // The tree lines' layer of the grid's line batch, made on first draw.
    int32_t _layerTree = -1;
    adt::LongString _searchText;
    int32_t _lastMatchRow = -1;
    GridColumnRef _treeColumn;
};

}  // namespace gui
