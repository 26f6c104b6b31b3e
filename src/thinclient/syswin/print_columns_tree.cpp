// The print columns tree: building the lines from the source grid's column
// hierarchy, check states, expanding, search, drawing and the header.
#include "print_columns_tree.h"

#include <algorithm>

#include "core/core_strings.h"
#include "core/format_text.h"
#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/grid_column.h"
#include "gui/rich_text.h"
#include "gui/style_check.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// The expand box is hit from 1 pixel before it to 2 pixels past it.
bool printTreePointIn(int px, int py, int x, int y, int w, int h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

adt::LongString printColumnCaption(const GridColumn& column) {
    if (column.richCaption) return column.richCaption->text();
    return column.caption;
}

// Toolkit colour index of the tree's background in its private style.
constexpr uint32_t kPrintTreeBaseColour = 49;
constexpr int kPrintCaptionGap = 2;
constexpr int kPrintHighlightGap = 4;

}  // namespace

PrintColumnsTree::PrintColumnsTree(Fl_Group* parent) : Grid(parent) {
    box(FL_FLAT_BOX);
    _flags = kTreeGridOptions;
    adt::SharedPtr<GridStyle> own = ownStyle();
    if (own->_copied) own->_color = kPrintTreeBaseColour;
    color(Fl_Color(style()._color));
    GridColumnRef column = GridColumn::create();
    column->widthMode = 2;
    column->flags |= GridColumn::kStretchable;
    addColumn(column);
}

PrintColumnsTree::~PrintColumnsTree() = default;

int PrintColumnsTree::lineAtRow(int row) const {
    if (row < 0 || uint32_t(row) >= _rowMap.count()) return -1;
    return _rowMap[size_t(row)];
}

void PrintColumnsTree::rebuild() {
    _lines2.clear();
    _rowMap.clear();
    _leafCount = 0;
    const GridColumnList* columns = _source ? &_source->columns() : nullptr;
    PrintColumnLine root;
    root.hasChildren = columns && columns->count() != 0;
    _lines2.add(root);
    if (columns) _lines2[0].descendants = addColumnLines(*columns, 0, 1);
    _lineCount = int32_t(_lines2.count());
    _searchRow = -1;
    // Every row is new: force the row map to be rebuilt.
    for (PrintColumnLine& line : _lines2) line.row = -2;
    updateRows();
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
}

// Adds the visible columns of one level below parent; answers the size of
// the subtree added.
int PrintColumnsTree::addColumnLines(const GridColumnList& columns, int parent, int depth) {
    int added = 0;
    int lastLine = -1;
    for (const auto& c : columns) {
        if (!(c->flags & GridColumn::kVisible)) continue;
        PrintColumnLine line;
        line.index = int32_t(_lines2.count());
        line.parent = parent;
        line.columnNumber = c->id;
        line.depth = depth;
        line.hasChildren = c->hasChildren();
        line.column = GridColumnRef(c.get());
        const int position = line.index;
        _lines2.add(line);
        const int below = addColumnLines(c->children, position, depth + 1);
        _lines2[size_t(position)].descendants = below;
        if (!_lines2[size_t(position)].hasChildren) ++_leafCount;
        added += 1 + below;
        lastLine = position;
    }
    if (lastLine >= 0) _lines2[size_t(lastLine)].lastSibling = true;
    return added;
}

void PrintColumnsTree::updateRows() {
    bool changed = false;
    int next = 0;
    for (PrintColumnLine& line : _lines2) {
        bool shown = true;
        for (int p = line.parent; p >= 0; p = _lines2[size_t(p)].parent)
            if (!_lines2[size_t(p)].expanded) shown = false;
        const int32_t row = shown ? next++ : -1;
        if (row != line.row) changed = true;
        line.row = row;
    }
    if (!changed) return;
    _rowMap.clear();
    for (const PrintColumnLine& line : _lines2)
        if (line.row >= 0) _rowMap.add(line.index);
    setRowCount(int(_rowMap.count()));
    if (currentRow() >= rowCount() && rowCount() > 0) setCurrentRow(rowCount() - 1, 0);
    relayout(kLayoutRows | kLayoutRecompute);
    if (visible_r()) {
        invalidate();
        redraw();
    }
}

void PrintColumnsTree::setExpanded(int line, bool expanded) {
    if (!validLine(line) || line == 0) return;
    _lines2[size_t(line)].expanded = expanded;
    updateRows();
}

void PrintColumnsTree::setSubtree(int line, int32_t state) {
    const PrintColumnLine& top = _lines2[size_t(line)];
    for (int i = line; i <= line + top.descendants && i < _lineCount; ++i) _lines2[size_t(i)].checkState = state;
}

void PrintColumnsTree::settleAncestors(int line) {
    const int32_t state = _lines2[size_t(line)].checkState;
    for (int p = _lines2[size_t(line)].parent; p >= 0; p = _lines2[size_t(p)].parent) {
        const PrintColumnLine& anc = _lines2[size_t(p)];
        bool same = true;
        for (int i = p + 1; i <= p + anc.descendants; ++i)
            if (_lines2[size_t(i)].checkState != state) same = false;
        _lines2[size_t(p)].checkState = same ? state : 2;
    }
}

void PrintColumnsTree::toggleWithSubtree(int line) {
    if (!validLine(line)) return;
    setSubtree(line, _lines2[size_t(line)].checkState == 1 ? 0 : 1);
    settleAncestors(line);
    invalidate();
    redraw();
}

adt::Array<int32_t> PrintColumnsTree::checkedColumns(bool linePositions) const {
    adt::Array<int32_t> out;
    for (int i = 1; i < _lineCount; ++i) {
        const PrintColumnLine& line = _lines2[size_t(i)];
        if (line.isLeaf() && line.checkState == 1 && line.column) out.add(linePositions ? i : line.columnNumber);
    }
    return out;
}

// Every group line: 1 when all its leaf lines are 1, 0 when none is, else 2.
void PrintColumnsTree::settleGroups() {
    for (int g = _lineCount - 1; g >= 0; --g) {
        PrintColumnLine& group = _lines2[size_t(g)];
        if (group.isLeaf()) continue;
        int leaves = 0, on = 0;
        for (int i = g + 1; i <= g + group.descendants; ++i) {
            if (!_lines2[size_t(i)].isLeaf()) continue;
            ++leaves;
            if (_lines2[size_t(i)].checkState == 1) ++on;
        }
        if (leaves == 0) continue;
        group.checkState = on == leaves ? 1 : on == 0 ? 0 : 2;
    }
}

void PrintColumnsTree::restoreSelection(const adt::Array<int32_t>& positions) {
    for (PrintColumnLine& line : _lines2)
        if (line.isLeaf()) line.checkState = 0;
    for (int32_t p : positions)
        if (p >= 0 && p < _lineCount) _lines2[size_t(p)].checkState = 1;
    settleGroups();
    invalidate();
    redraw();
}

int PrintColumnsTree::printedLeavesBelow(int line) const {
    int count = 0;
    for (int i = line + 1; i <= line + _lines2[size_t(line)].descendants; ++i) {
        const PrintColumnLine& l = _lines2[size_t(i)];
        if (l.isLeaf() && l.checkState == 1 && l.column && (l.column->flags & GridColumn::kVisible)) ++count;
    }
    return count;
}

void PrintColumnsTree::buildHeader(reports::PrintHeaderRows& rows) const {
    rows.clear();
    int rowCount = 0, cellCount = 0;
    for (int i = 1; i < _lineCount; ++i) {
        const PrintColumnLine& l = _lines2[size_t(i)];
        if (!l.isLeaf() || l.checkState != 1 || !l.column || !(l.column->flags & GridColumn::kVisible)) continue;
        rowCount = std::max(rowCount, int(l.depth));
        ++cellCount;
    }
    for (int r = 0; r < rowCount; ++r) {
        adt::Array<reports::PrintHeaderCell> cells;
        for (int c = 0; c < cellCount; ++c) cells.add(reports::PrintHeaderCell());
        rows.add(std::move(cells));
    }
    int position = 0;
    for (int i = 1; i < _lineCount; ++i) {
        const PrintColumnLine& l = _lines2[size_t(i)];
        if (l.checkState != 1 || !l.column || !(l.column->flags & GridColumn::kVisible)) continue;
        const int level = l.depth - 1;
        if (level >= rowCount) continue;
        const bool leaf = l.isLeaf();
        // A checked group whose sub-columns are all hidden prints nothing.
        if (!leaf && printedLeavesBelow(i) == 0) continue;
        if (position >= cellCount) break;
        reports::PrintHeaderCell& cell = rows[size_t(level)][size_t(position)];
        cell.column = l.columnNumber;
        cell.width = l.column->width;
        cell.colspan = leaf ? 1 : printedLeavesBelow(i);
        cell.rowspan = leaf ? rowCount - level : 1;
        cell.group = !leaf;
        cell.caption = printColumnCaption(*l.column);
        if (leaf) ++position;
    }
}

adt::LongString PrintColumnsTree::lineCaption(int line) const {
    if (!validLine(line)) return {};
    const PrintColumnLine& l = _lines2[size_t(line)];
    if (!l.column) return adt::LongString("Столбцы");
    adt::LongString text = core::removeLineBreaks(printColumnCaption(*l.column));
    if (text.IsEmpty()) return adt::LongString("<столбец>");
    return text;
}

bool PrintColumnsTree::search(const adt::LongString& text, int firstRow) {
    if (text.IsEmpty()) return false;
    for (int r = std::max(firstRow, 0); r < rowCount(); ++r) {
        const int line = lineAtRow(r);
        if (line <= 0) continue;
        if (!core::containsTextNoCase(lineCaption(line), text)) continue;
        _searchRow = r;
        setCurrentRow(r, 0);
        invalidate();
        redraw();
        return true;
    }
    return false;
}

bool PrintColumnsTree::expandBoxRect(int row, int& bx, int& by) const {
    const int line = lineAtRow(row);
    int cx, cy, cw, ch;
    if (line < 0 || !const_cast<PrintColumnsTree*>(this)->cellRect(0, row, cx, cy, cw, ch)) return false;
    const int depth = _lines2[size_t(line)].depth;
    bx = cx + (depth - 1) * kIndent + (kIndent - kExpandBoxSize) / 2;
    by = cy + (ch - kExpandBoxSize) / 2;
    return true;
}

bool PrintColumnsTree::checkBoxRect(int row, int& bx, int& by) const {
    const int line = lineAtRow(row);
    int cx, cy, cw, ch;
    if (line < 0 || !const_cast<PrintColumnsTree*>(this)->cellRect(0, row, cx, cy, cw, ch)) return false;
    bx = cx + 2 + kIndent * _lines2[size_t(line)].depth;
    by = cy + (ch - kCheckSize) / 2;
    return true;
}

void PrintColumnsTree::draw() {
    if (w() <= 0 || h() <= 0) return;
    Grid::draw();
}

int PrintColumnsTree::drawRow(DrawInfo& info) {
    const int line = lineAtRow(info.row);
    if (line >= 0) {
        const int depth = _lines2[size_t(line)].depth;
        _firstColumnInset = kCheckSize + kIndent * depth + kPrintHighlightGap;
        fl_font(labelfont(), labelsize());
        _firstColumnFillWidth = int(fl_width(lineCaption(line).c_str())) + kPrintHighlightGap;
    }
    return Grid::drawRow(info);
}

void PrintColumnsTree::drawDataCell(const GridColumnRef&, int, int, int row, int x, int y, int w, int h) {
    const int line = lineAtRow(row);
    if (line < 0 || w <= 0 || h <= 0) return;
    const PrintColumnLine& l = _lines2[size_t(line)];
    if (_treeLineLayer < 0 || uint32_t(_treeLineLayer) >= _lines.layers.count())
        _treeLineLayer = _lines.addLayer(kTreeLineColour);
    const int bottom = y + h;
    const int midY = y + h / 2;
    const int half = kIndent / 2;
    // Guide lines of the ancestors that still have siblings below.
    for (int p = l.parent; p >= 0; p = _lines2[size_t(p)].parent) {
        const PrintColumnLine& anc = _lines2[size_t(p)];
        if (anc.depth <= 0 || anc.lastSibling) continue;
        const int ax = x + (anc.depth - 1) * kIndent + half;
        _lines.addLine(_treeLineLayer, ax, y, ax, bottom);
    }
    if (l.depth > 0) {
        const int boxX = x + (l.depth - 1) * kIndent + (kIndent - kExpandBoxSize) / 2;
        const int boxY = y + (h - kExpandBoxSize) / 2;
        const int cx = x + (l.depth - 1) * kIndent + half;
        if (l.hasChildren) {
            _lines.addLine(_treeLineLayer, cx, y, cx, boxY);
            if (!l.lastSibling) _lines.addLine(_treeLineLayer, cx, boxY + kExpandBoxSize, cx, bottom);
            _lines.addLine(_treeLineLayer, boxX + kExpandBoxSize, midY, x + l.depth * kIndent, midY);
            const int mx = Fl::event_x(), my = Fl::event_y();
            const bool hover = Fl::belowmouse() == this &&
                               printTreePointIn(mx, my, boxX - 1, boxY - 1, kExpandBoxSize + 3, kExpandBoxSize + 3);
            drawExpandChevron(boxX, boxY, l.expanded, hover ? unsigned(Palette::selection) : kExpandBoxColour);
        } else {
            _lines.addLine(_treeLineLayer, cx, y, cx, l.lastSibling ? midY : bottom);
            _lines.addLine(_treeLineLayer, cx, midY, cx + half, midY);
        }
    }
    const int checkX = x + 2 + kIndent * l.depth;
    const int checkY = y + (h - kCheckSize) / 2;
    const uint32_t flags = RadioButtonStyle::kCheckActive |
                           (l.checkState == 1   ? RadioButtonStyle::kCheckOn
                            : l.checkState == 2 ? RadioButtonStyle::kCheckMixed
                                                : 0);
    CheckboxStyle::instance().draw(checkX, checkY, flags);
    const int textX = checkX + kCheckSize + kPrintCaptionGap;
    const int room = x + w - textX;
    if (room <= 0) return;
    fl_color(FL_BLACK);
    fl_push_clip(textX, y, room, h);
    drawText(lineCaption(line).c_str(), textX, y, room, h, TextAlignLeft | TextClip);
    fl_pop_clip();
}

int PrintColumnsTree::handle_key(int event) {
    const int key = Fl::event_key();
    const bool hasText = Fl::event_length() > 0;
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) return 0;
    const int line = lineAtRow(currentRow());
    if (key == ' ' && hasText) {
        // Space toggles the line alone: sub-lines and ancestors keep theirs.
        if (validLine(line)) {
            PrintColumnLine& l = _lines2[size_t(line)];
            l.checkState = l.checkState == 1 ? 0 : 1;
            invalidate();
            redraw();
        }
        return Grid::handle_key(event);
    }
    if (key == FL_Left || key == FL_Right) {
        setExpanded(line, key == FL_Right);
        return Grid::handle_key(event);
    }
    if (key == FL_F + 3 && (mods & (FL_SHIFT | FL_CTRL | FL_ALT)) == 0) {
        search(_searchText, currentRow() + 1);
        return 1;
    }
    if (hasText && (mods & (FL_CTRL | FL_ALT | FL_META)) == 0) {
        if (currentRow() != _searchRow) _searchText = adt::LongString();
        adt::LongString wanted = _searchText;
        wanted += Fl::event_text();
        if (search(wanted, currentRow())) _searchText = wanted;
    }
    return Grid::handle_key(event);
}

int PrintColumnsTree::handle_mouse(int event) {
    if (event == FL_PUSH && Fl::event_button() == 1) {
        int c, r;
        if (cellAt(Fl::event_x(), Fl::event_y(), c, r) && c == 0) {
            const int line = lineAtRow(r);
            const int px = Fl::event_x(), py = Fl::event_y();
            int bx, by;
            if (line >= 0 && _lines2[size_t(line)].parent >= 0 && _lines2[size_t(line)].descendants > 0 &&
                expandBoxRect(r, bx, by) &&
                printTreePointIn(px, py, bx - 1, by - 1, kExpandBoxSize + 3, kExpandBoxSize + 3)) {
                setExpanded(line, !_lines2[size_t(line)].expanded);
                return 1;
            }
            if (line >= 0 && checkBoxRect(r, bx, by) &&
                printTreePointIn(px, py, bx - 1, by, kCheckSize + 1, kCheckSize + 1))
                toggleWithSubtree(line);
        }
    }
    return Grid::handle_mouse(event);
}

PrintColumnsPanel::PrintColumnsPanel() : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)) {
    _label = new Label("Столбцы для печати:");
    _navigator = new Navigator();
    _tree = new PrintColumnsTree();
    insert(*_label, children());
    insert(*_navigator, children());
    insert(*_tree, children());
}

PrintColumnsPanel::~PrintColumnsPanel() = default;

void PrintColumnsPanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void PrintColumnsPanel::layout() {
    const int lw = _label->calcWidth(), lh = _label->calcHeight();
    _label->resize(x() + 10, y() + 4, lw, lh);
    _navigator->arrangeButtons();
    const int nw = std::max(int(_navigator->contentWidth), 1), nh = std::max(int(_navigator->contentHeight), lh);
    _navigator->resize(x() + 10 + lw + 10, y() + 2, nw, nh);
    const int top = y() + 2 + nh;
    _tree->resize(x() + 10, top, std::max(0, w() - 20), std::max(0, y() + h() - 10 - top));
    Widget<Fl_Group>::layout();
}

}  // namespace gui
