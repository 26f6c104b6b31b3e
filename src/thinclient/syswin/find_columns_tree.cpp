#include "syswin/find_columns_tree.h"

#include <algorithm>

#include "core/core_strings.h"
#include "core/format_text.h"
#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/rich_text.h"
#include "gui/style_check.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

constexpr uint32_t kFindTreeBaseColour = 49;
constexpr uint32_t kFindTreeTextColour = 56;
constexpr int kFindTreeMinCell = 5;

// The column's caption without line breaks; empty when it has none.
adt::LongString findTreeColumnCaption(const GridColumn& column) {
    const adt::LongString& text = column.richCaption ? column.richCaption->text() : column.caption;
    return core::removeLineBreaks(text);
}

// The hit area of a box: from 1 pixel left of and above it to 2 pixels
// right of and below it.
bool insideFindTreeBox(int ex, int ey, int bx, int by, int size) {
    return ex >= bx - 1 && ex <= bx + size + 1 && ey >= by - 1 && ey <= by + size + 1;
}

}  // namespace

ColumnsTree::ColumnsTree(Fl_Group* parent) : Grid(parent) {
    _treeColumn = GridColumn::create();
    _treeColumn->flags |= GridColumn::kStretchable;
    _treeColumn->minWidth = 1;
    addColumn(_treeColumn);
    rebuildColumns();
    _flags |= kNoHeader | kNoVertLines | kNoHorzLines;
    box(FL_FLAT_BOX);
    adt::SharedPtr<GridStyle> own = ownStyle();
    if (own->_copied) own->_color = kFindTreeBaseColour;
    adt::SharedPtr<GridStyle> applied = own;
    setStyle(applied);
    color(Fl_Color(kFindTreeBaseColour));
}

ColumnsTree::~ColumnsTree() = default;

int ColumnsTree::addColumnLines(const GridColumnList& columns, int parent, int depth) {
    int added = 0;
    int lastVisible = -1;
    for (uint32_t i = 0; i < columns.count(); ++i) {
        GridColumn& column = *columns[i];
        if (!column.isVisible()) continue;
        const int position = int(_treeLines.count());
        FindColumnLine& line = _treeLines.add();
        line.index = position;
        line.parent = parent;
        line.columnNumber = column.id;
        line.depth = depth;
        line.hasChildren = column.hasChildren();
        line.column = GridColumnRef(&column);
        const int below = addColumnLines(column.children, position, depth + 1);
        _treeLines[size_t(position)].descendants = below;
        added += 1 + below;
        lastVisible = position;
    }
    if (lastVisible >= 0) _treeLines[size_t(lastVisible)].lastSibling = true;
    return added;
}

void ColumnsTree::rebuild(Grid& grid) {
    _treeLines.clear();
    _rowMap.clear();
    FindColumnLine& root = _treeLines.add();
    root.hasChildren = grid.columns().count() != 0;
    const int total = addColumnLines(grid.columns(), 0, 1);
    _treeLines[0].descendants = total;
    updateRows(true);
}

void ColumnsTree::updateRows(bool force) {
    bool changed = force;
    int next = 0;
    for (uint32_t i = 0; i < _treeLines.count(); ++i) {
        FindColumnLine& line = _treeLines[i];
        bool shown = true;
        for (int p = line.parent; p >= 0; p = _treeLines[size_t(p)].parent) {
            if (!_treeLines[size_t(p)].expanded) {
                shown = false;
                break;
            }
        }
        const int row = shown ? next++ : -1;
        if (line.row != row) changed = true;
        line.row = row;
    }
    if (!changed) return;
    _rowMap.clear();
    for (uint32_t i = 0; i < _treeLines.count(); ++i)
        if (_treeLines[i].row >= 0) _rowMap.add(int32_t(i));
    setRowCount(next);
    if (_curRow >= next) _curRow = next > 0 ? next - 1 : 0;
    if (!parent() || parent()->visible()) updateVertScroll(true);
    redraw();
}

FindColumnLine* ColumnsTree::lineAtRow(int row) {
    if (row < 0 || row >= int(_rowMap.count())) return nullptr;
    return &_treeLines[size_t(_rowMap[size_t(row)])];
}

adt::LongString ColumnsTree::lineCaption(const FindColumnLine& line) const {
    if (!line.column) return "Столбцы";
    adt::LongString caption = findTreeColumnCaption(*line.column);
    if (caption.IsEmpty()) return "<столбец>";
    return caption;
}

void ColumnsTree::goToLine(int row) {
    setCurrentRow(row, 0);
    setCurrentColumn(0, 0);
    redraw();
}

void ColumnsTree::showColumn(const GridColumnRef& column, bool check) {
    if (!column) return;
    for (uint32_t i = 1; i < _treeLines.count(); ++i) {
        FindColumnLine& line = _treeLines[i];
        if (line.column.get() != column.get()) continue;
        if (line.row >= 0) goToLine(line.row);
        if (check) line.checked = true;
        redraw();
        return;
    }
}

adt::Array<int32_t> ColumnsTree::checkedColumnNumbers() const {
    adt::Array<int32_t> numbers;
    for (uint32_t i = 0; i < _treeLines.count(); ++i)
        if (_treeLines[i].checked && _treeLines[i].column) numbers.add(_treeLines[i].columnNumber);
    return numbers;
}

void ColumnsTree::setAllChecked(bool checked) {
    for (uint32_t i = 1; i < _treeLines.count(); ++i)
        if (!_treeLines[i].hasChildren) _treeLines[i].checked = checked;
    redraw();
}

void ColumnsTree::toggleCheck(FindColumnLine& line) {
    line.checked = !line.checked;
    redraw();
}

bool ColumnsTree::findCaption(const adt::LongString& text, int firstRow) {
    if (text.IsEmpty()) return false;
    for (int row = std::max(firstRow, 0); row < int(_rowMap.count()); ++row) {
        const FindColumnLine& line = _treeLines[size_t(_rowMap[size_t(row)])];
        if (!line.column) continue;
        const adt::LongString caption = findTreeColumnCaption(*line.column);
        if (caption.IsEmpty() || !core::containsTextNoCase(caption, text)) continue;
        _lastMatchRow = row;
        goToLine(row);
        return true;
    }
    return false;
}

void ColumnsTree::layout() { Grid::layout(); }

void ColumnsTree::draw() {
    if (w() <= 0 || h() <= 0) return;
    Grid::draw();
}

void ColumnsTree::expandBoxAt(const FindColumnLine& line, int x, int y, int h, int& bx, int& by) const {
    bx = x + (line.depth - 1) * _indent + (_indent - _expandSize) / 2;
    by = y + (h - _expandSize) / 2;
}

void ColumnsTree::drawDataCell(const GridColumnRef&, int, int columnIndex, int row, int x, int y, int w, int h) {
    FindColumnLine* found = lineAtRow(row);
    if (!found || columnIndex != 0) return;
    const FindColumnLine& line = *found;
    if (_layerTree < 0) _layerTree = _lines.addLayer(kTreeLineColour);
    const int middleY = y + h / 2;
    // Ancestors that have siblings below carry their vertical line down.
    for (int p = line.parent; p >= 0; p = _treeLines[size_t(p)].parent) {
        const FindColumnLine& ancestor = _treeLines[size_t(p)];
        if (ancestor.depth <= 0 || ancestor.lastSibling) continue;
        const int ax = x + (ancestor.depth - 1) * _indent + _indent / 2;
        _lines.addLine(_layerTree, ax, y, ax, y + h);
    }
    if (line.depth > 0) {
        const int cx = x + (line.depth - 1) * _indent + _indent / 2;
        if (line.hasChildren) {
            int bx, by;
            expandBoxAt(line, x, y, h, bx, by);
            _lines.addLine(_layerTree, cx, y, cx, by);
            if (!line.lastSibling) _lines.addLine(_layerTree, cx, by + _expandSize, cx, y + h);
            _lines.addLine(_layerTree, bx + _expandSize, middleY, x + line.depth * _indent, middleY);
            const bool hover = Fl::belowmouse() == this &&
                               insideFindTreeBox(Fl::event_x(), Fl::event_y(), bx, by, _expandSize);
            drawExpandChevron(bx, by, line.expanded, hover ? kExpandHoverColour : kExpandColour);
        } else {
            _lines.addLine(_layerTree, cx, y, cx, line.lastSibling ? middleY : y + h);
            _lines.addLine(_layerTree, cx, middleY, cx + _indent / 2, middleY);
        }
    }
    if (w < kFindTreeMinCell || h < kFindTreeMinCell) return;
    int textX = x + _indent * line.depth + 2;
    if (!line.hasChildren) {
        const int boxY = y + 4 + (h > 20 ? (h - 20) / 2 : 0);
        CheckboxStyle::instance().draw(textX, boxY, line.checked ? 17 : 1);
        textX += _checkSize + 2;
    }
    const adt::LongString caption = lineCaption(line);
    fl_color(Fl_Color(kFindTreeTextColour));
    const int textW = x + w - textX;
    if (textW > 0) drawText(caption.c_str(), textX, y + 1, textW, h - 4, TextAlignLeft | TextAlignTop | TextClip);
}

int ColumnsTree::drawRow(DrawInfo& info) {
    if (const FindColumnLine* line = lineAtRow(info.row)) {
        int inset = _indent * line->depth;
        if (line->depth > 0 || line->hasChildren) inset += line->hasChildren ? 1 : _checkSize + 4;
        else inset += _checkSize + 4;
        setGridFont();
        const adt::LongString caption = lineCaption(*line);
        _firstColumnInset = inset;
        _firstColumnFillWidth = int(fl_width(caption.c_str())) + 4;
    }
    return Grid::drawRow(info);
}

int ColumnsTree::handle_key(int event) {
    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) return 0;
    const bool hasText = Fl::event_length() > 0;
    if (key == ' ' && hasText) {
        if (FindColumnLine* line = lineAtRow(_curRow)) toggleCheck(*line);
        return Grid::handle_key(event);
    }
    if (key == FL_Left || key == FL_Right) {
        FindColumnLine* line = lineAtRow(_curRow);
        if (line && line->index != 0) {
            line->expanded = key == FL_Right;
            updateRows();
        }
        return Grid::handle_key(event);
    }
    if (key == FL_F + 3 && !(mods & (FL_SHIFT | FL_CTRL | FL_ALT))) {
        findCaption(_searchText, _curRow + 1);
        return 1;
    }
    if (hasText && !(mods & (FL_CTRL | FL_ALT | FL_META))) {
        if (_curRow != _lastMatchRow) _searchText.Clear();
        adt::LongString longer = _searchText;
        longer.Append(Fl::event_text(), Fl::event_length());
        if (findCaption(longer, _curRow)) _searchText = longer;
        return Grid::handle_key(event);
    }
    return Grid::handle_key(event);
}

bool ColumnsTree::onDoubleClick() {
    if (Fl::event_button() != 1) return false;
    int column, row;
    if (!cellAt(Fl::event_x(), Fl::event_y(), column, row)) return false;
    const FindColumnLine* line = lineAtRow(row);
    auto* owner = dynamic_cast<FindSearchedGridOwner*>(parent());
    if (!line || !line->column || !owner) return false;
    GridColumnRef target;
    if (line->descendants == 0) {
        target = line->column;
    } else {
        for (int i = line->index + 1; i <= line->index + line->descendants; ++i) {
            const FindColumnLine& below = _treeLines[size_t(i)];
            if (below.descendants == 0 && below.column && below.column->isVisible()) {
                target = below.column;
                break;
            }
        }
    }
    Grid* grid = owner->searchedGrid();
    if (grid && target) grid->makeColumnCurrent(target);
    return false;
}

int ColumnsTree::handle_mouse(int event) {
    if (event != FL_PUSH || Fl::event_button() != 1) return Grid::handle_mouse(event);
    const int ex = Fl::event_x(), ey = Fl::event_y();
    int column, row, cx, cy, cw, ch;
    if (!cellAtWithRect(ex, ey, column, row, cx, cy, cw, ch) || column != 0) return Grid::handle_mouse(event);
    FindColumnLine* line = lineAtRow(row);
    if (!line) return Grid::handle_mouse(event);
    if (line->parent >= 0 && line->descendants > 0) {
        int bx, by;
        expandBoxAt(*line, cx, cy, ch, bx, by);
        if (insideFindTreeBox(ex, ey, bx, by, _expandSize)) {
            line->expanded = !line->expanded;
            updateRows();
            showColumn(line->column, false);
            return 1;
        }
    }
    if (!line->hasChildren) {
        const int boxX = cx + _indent * line->depth + 1;
        const int boxY = cy + (ch - (_checkSize + 1)) / 2;
        if (ex >= boxX && ex < boxX + _checkSize + 1 && ey >= boxY && ey < boxY + _checkSize + 1) toggleCheck(*line);
    }
    return Grid::handle_mouse(event);
}

}  // namespace gui
