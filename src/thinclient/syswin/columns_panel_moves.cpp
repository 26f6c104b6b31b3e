// Moving a line of the column visibility tree among its siblings: by keys
// and menu, and by dragging with the auto-scroll above and below the tree.
// A move reorders the grid's columns at once and reloads the tree.
#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "syswin/columns_panel.h"

namespace gui {

int ColumnsPanel::subtreeSize(int index) const {
    const int level = _columnLines[size_t(index)].level;
    int size = 0;
    for (int i = index + 1; i < int(_columnLines.count()) && _columnLines[size_t(i)].level > level; ++i) ++size;
    return size;
}

int ColumnsPanel::moveTargetOf(bool down) const {
    const int current = idxByRow(_curRow);
    if (current <= 0) return -1;
    const int level = _columnLines[size_t(current)].level;
    const int step = down ? 1 : -1;
    for (int i = current + step; i >= 0 && i < int(_columnLines.count()); i += step) {
        const int other = _columnLines[size_t(i)].level;
        if (other == level) return i;
        if (other < level) return -1;
    }
    return -1;
}

bool ColumnsPanel::canMove(bool down) const {
    const int target = moveTargetOf(down);
    return target >= 0 && target != idxByRow(_curRow);
}

void ColumnsPanel::moveCurrent(bool down) {
    const int current = idxByRow(_curRow);
    if (current <= 0) return;
    const int next = idxByRow(_curRow + (down ? 1 : -1));
    if (next <= 0 || _columnLines[size_t(next)].level < _columnLines[size_t(current)].level) return;
    const int target = moveTargetOf(down);
    if (target < 0 || target == current) return;
    _moveDown = down;
    _moveTarget = target;
    movingColumns();
    _moveTarget = -1;
}

int ColumnsPanel::siblingUnder(int line, int candidate) const {
    if (line <= 0 || candidate < 0) return -1;
    const int parent = _columnLines[size_t(line)].parent;
    while (candidate != line) {
        const int up = _columnLines[size_t(candidate)].parent;
        if (up == parent) return candidate;
        if (up < parent) return -1;
        candidate = up;
    }
    return -1;
}

void ColumnsPanel::movingColumns() {
    Grid* grid = _grid;
    const int current = idxByRow(_curRow);
    if (!grid || current <= 0 || _moveTarget <= 0 || _moveTarget >= int(_columnLines.count())) return;
    const GridColumnRef column = _columnLines[size_t(current)].col;
    const GridColumnRef target = _columnLines[size_t(_moveTarget)].col;
    const int32_t idCol = column->id;
    const int row =
        _moveDown ? _moveTarget + subtreeSize(_moveTarget) - subtreeSize(current) : _moveTarget;
    grid->moveColumn(target, column);
    grid->relayout(kLayoutColumns);
    grid->invalidate();
    grid->redraw();
    loadColumns(*grid);
    goToRow(row);
    ADT_ASSERT_TEXT(idxByRow(_curRow) >= 0 && idCol == _columnLines[size_t(idxByRow(_curRow))].col->id,
                    "idCol == _columnLines[idxByRow(_currentRow)].col->_id");
    updateVertScroll(true);
    take_focus();
}

void ColumnsPanel::showCursor(int kind) {
    _cursorShown = kind;
    setGridCursor(kind);
}

void ColumnsPanel::stopAutoScroll() {
    _autoScroll = false;
    Fl::remove_timeout(&ColumnsPanel::autoScrollTimeout, this);
}

void ColumnsPanel::dragTo(int ex, int ey) {
    const int current = idxByRow(_curRow);
    if (ey >= y() && ey < y() + h()) {
        int column, row;
        if (!cellAt(ex, ey, column, row)) return;
        _moving = true;
        stopAutoScroll();
        const int sibling = row != _curRow ? siblingUnder(current, idxByRow(row)) : -1;
        if (sibling > 0) {
            const ColumnLine& s = _columnLines[size_t(sibling)];
            _moveTarget = sibling;
            _dropRow = s.row >= 0 ? s.row : sibling;
            _moveDown = sibling > current;
            showCursor(kMoveCursor);
        } else {
            _moveTarget = -1;
            _dropRow = -1;
            showCursor(row == _curRow ? kMoveCursor : kNoDropCursor);
        }
        redraw();
        return;
    }
    _moving = true;
    const bool below = ey >= y() + h();
    _moveDown = below;
    const int distance = below ? ey - (y() + h()) : y() - ey;
    _scrollInterval = kAutoScrollDelay / std::max(1, distance / 3);
    if (!_autoScroll) {
        _autoScroll = true;
        _scrollRow = _topRow;
        Fl::add_timeout(kAutoScrollDelay, &ColumnsPanel::autoScrollTimeout, this);
    }
}

void ColumnsPanel::autoScrollTimeout(void* panel) { static_cast<ColumnsPanel*>(panel)->autoScrollStep(); }

void ColumnsPanel::autoScrollStep() {
    if (!_autoScroll) return;
    if (_moveDown)
        _scrollRow = std::min(_scrollRow + 1, std::max(rowCount() - 1, 0));
    else
        _scrollRow = std::max(_scrollRow - 1, 0);
    doVertScroll(_scrollRow);
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    int column, row;
    const int probeY = _moveDown ? y() + h() - 5 : y() + 5;
    if (cellAt(dx + 1, probeY, column, row)) {
        const int sibling = row != _curRow ? siblingUnder(idxByRow(_curRow), idxByRow(row)) : -1;
        _dropRow = sibling > 0 ? (_columnLines[size_t(sibling)].row >= 0 ? _columnLines[size_t(sibling)].row : sibling)
                               : -1;
    } else {
        _dropRow = -1;
    }
    showCursor(kMoveCursor);
    redraw();
    Fl::repeat_timeout(_scrollInterval, &ColumnsPanel::autoScrollTimeout, this);
}

bool ColumnsPanel::endDrag() {
    const bool scrolling = _autoScroll;
    _moving = false;
    showCursor(0);
    stopAutoScroll();
    bool moved = false;
    if (!scrolling && _moveTarget > 0) {
        movingColumns();
        moved = true;
    }
    _moveTarget = -1;
    _dropRow = -1;
    redraw();
    return moved;
}

}  // namespace gui
