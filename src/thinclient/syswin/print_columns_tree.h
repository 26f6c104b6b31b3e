// The columns page of the grid print setup: a one-column tree mirroring the
// printed grid's column hierarchy, a tri-state check box per line, type-ahead
// search, and what the print window asks of it (checked columns, the saved
// selection, the multi-row header). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/grid.h"
#include "gui/gui_label.h"
#include "gui/navigator.h"
#include "print_settings.h"

namespace gui {

// One line of the tree, kept in depth-first order (a group before its
// sub-lines).
struct PrintColumnLine {
    int32_t index = 0;
    int32_t parent = -1;        // -1 for the root
    int32_t columnNumber = -1;  // the source column's id; -1 for the root
    int32_t depth = 0;          // 0 root, 1 top-level columns
    bool hasChildren = false;   // sub-columns, visible or not
    int32_t descendants = 0;    // lines below it in its subtree
    bool lastSibling = false;
    GridColumnRef column;       // empty for the root
    bool expanded = true;
    int32_t row = -1;           // -1 while an ancestor is collapsed
    int32_t checkState = 1;     // 0 off, 1 on, 2 partial

    bool isLeaf() const { return parent >= 0 && !hasChildren; }
};

// The tree of the grid's columns with check boxes.
class PrintColumnsTree : public Grid {
public:
    static constexpr int kIndent = 16;
    static constexpr int kCheckSize = 16;
    static constexpr int kExpandBoxSize = 11;
    static constexpr unsigned kTreeLineColour = 0xE8E8E800;
    static constexpr unsigned kExpandBoxColour = 0xA6A6A600;
    // No vertical or horizontal lines, no header.
    static constexpr uint32_t kTreeGridOptions = 28;

    explicit PrintColumnsTree(Fl_Group* parent = nullptr);
    ~PrintColumnsTree() override;

    // The printed grid (not owned); rebuild reads its columns.
    void setSource(Grid* source) { _source = source; }
    Grid* source() const { return _source; }
    void rebuild();

    const adt::Array<PrintColumnLine>& lines() const { return _lines2; }
    int lineCount() const { return _lineCount; }
    int leafCount() const { return _leafCount; }
    // The line shown at row, or -1.
    int lineAtRow(int row) const;
    // Checked leaf lines as line positions (true) or column ids (false).
    adt::Array<int32_t> checkedColumns(bool linePositions) const;
    // The saved checked leaf positions; positions past the lines are ignored.
    void restoreSelection(const adt::Array<int32_t>& positions);
    void buildHeader(reports::PrintHeaderRows& rows) const;

    // A click on the line's check box: the subtree takes the new state, the
    // ancestors follow their subtrees.
    void toggleWithSubtree(int line);
    void setExpanded(int line, bool expanded);
    // Finds text in the captions from firstRow down; false when nothing
    // matches.
    bool search(const adt::LongString& text, int firstRow);
    const adt::LongString& searchText() const { return _searchText; }
    int searchRow() const { return _searchRow; }
    // The caption a line shows.
    adt::LongString lineCaption(int line) const;
    // The boxes of a row in window coordinates; false when the row is not
    // on screen.
    bool expandBoxRect(int row, int& bx, int& by) const;
    bool checkBoxRect(int row, int& bx, int& by) const;

    void draw() override;
    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;
    int drawRow(DrawInfo& info) override;
    int handle_key(int event) override;
    int handle_mouse(int event) override;

private:
    bool validLine(int line) const { return line >= 0 && line < _lineCount; }
    int addColumnLines(const GridColumnList& columns, int parent, int depth);
    void updateRows();
    void setSubtree(int line, int32_t state);
    void settleAncestors(int line);
    void settleGroups();
    int printedLeavesBelow(int line) const;

    Grid* _source = nullptr;
    adt::Array<PrintColumnLine> _lines2;
    adt::Array<int32_t> _rowMap;
    int32_t _leafCount = 0;
    int32_t _lineCount = 0;
    adt::LongString _searchText;
    int32_t _searchRow = -1;
    int32_t _treeLineLayer = -1;
};

// The columns page: its label, an empty navigator strip and the tree.
class PrintColumnsPanel : public Widget<Fl_Group> {
public:
    PrintColumnsPanel();
    ~PrintColumnsPanel() override;

    PrintColumnsTree& tree() { return *_tree; }
    Label& label() { return *_label; }

    void layout() override;
    void resize(int x, int y, int w, int h) override;

private:
    Label* _label = nullptr;
    Navigator* _navigator = nullptr;
    PrintColumnsTree* _tree = nullptr;
};

}  // namespace gui
