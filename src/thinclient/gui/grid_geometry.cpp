// The grid's geometry: areas, cell rectangles and hit tests, scroll
// ranges, the flat column list with its fixed part, stretching, header
// and row heights, the layout pass, and moving the current cell.
#include <algorithm>

#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/grid.h"
#include "gui/style_grid.h"

namespace gui {

namespace {

// The rows walked by hit tests and drawing: the fixed ones, then from the
// top row.
template <class F>
void walkGridRows(int fixedRows, int topRow, int rowCount, F f) {
    for (int r = 0; r < fixedRows && r < rowCount; ++r) {
        if (!f(r)) return;
    }
    for (int r = std::max(topRow, fixedRows); r < rowCount; ++r) {
        if (!f(r)) return;
    }
}

}  // namespace

int Grid::vertBarRoom() {
    if (!isVertScrollable()) return 0;
    if (barMode() == 2 || (barMode() == 0 && alwaysVisible())) return scrollBarSize();
    return std::min(scrollBarSize(), kThinBarLimit);
}

int Grid::horzBarRoom() {
    if (!isHorzScrollable()) return 0;
    if (barMode() == 2 || (barMode() == 0 && alwaysVisible())) return scrollBarSize();
    return std::min(scrollBarSize(), kThinBarLimit);
}

void Grid::dataArea(int& ox, int& oy, int& ow, int& oh) {
    const int ind = indicatorWidth();
    const int header = _headerHeight ? _headerHeight : 1;
    ox = x() + clientLeft() + ind;
    oy = y() + clientTop() + header;
    ow = w() - nonClientWidth() - ind - (ind ? 1 : 0) - vertBarRoom();
    oh = h() - header - nonClientHeight() - zoomed(_moreHeight) - zoomed(_footerHeight) - horzBarRoom();
}

void Grid::headerArea(int& ox, int& oy, int& ow, int& oh) {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    ox = dx;
    oy = y() + clientTop();
    ow = dw + (nonClientWidth() ? 1 : 0);
    oh = _headerHeight;
}

int Grid::effectiveFixedRowsHeight() {
    int sum = 0;
    const int fixed = effectiveFixedRows();
    for (int r = 0; r < fixed; ++r) sum += zoomed(rowHeight(r)) + 1;
    return sum;
}

bool Grid::cellRect(int c, int r, int& ox, int& oy, int& ow, int& oh) {
    const int count = columnCount();
    if (c < 0 || c >= count || r < 0 || (r >= _rowCount && !hasExtraRow())) {
        ox = oy = ow = oh = 0;
        return false;
    }
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    auto colSpan = [this](int from, int to) {
        int sum = 0;
        for (int i = from; i < to; ++i) sum += zoomed(column(i)->width) + 1;
        return sum;
    };
    if (c < _fixedCols)
        ox = dx + colSpan(0, c);
    else if (c < _firstCol)
        ox = dx - colSpan(c, _firstCol);
    else
        ox = dx + colSpan(0, std::min(_fixedCols, count)) + colSpan(std::max(_firstCol, _fixedCols), c);
    ow = zoomed(column(c)->width);
    if (hasExtraRow()) {
        oy = dy;
        oh = zoomed(_rowHeight) + 1;
        return true;
    }
    const int fixed = effectiveFixedRows();
    auto rowSpan = [this](int from, int to) {
        int sum = 0;
        for (int i = from; i < to; ++i) sum += zoomed(rowHeight(i)) + 1;
        return sum;
    };
    if (r < fixed)
        oy = dy + rowSpan(0, r);
    else if (r < _topRow)
        oy = dy - rowSpan(std::max(r, fixed), _topRow);
    else
        oy = dy + rowSpan(0, fixed) + rowSpan(std::max(_topRow, fixed), r);
    oh = zoomed(rowHeight(r));
    return true;
}

bool Grid::cellAtWithRect(int px, int py, int& oc, int& orow, int& cx, int& cy, int& cw, int& ch) {
    oc = orow = -1;
    cx = cy = cw = ch = 0;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    if (py < dy) return false;
    int used = 0;
    walkShownColumns(dx, [&](int c, int x0, int w) {
        if (px >= x0 && px < x0 + w + 1) {
            oc = c;
            cx = x0;
            cw = w;
            return false;
        }
        used += w + 1;
        return used <= dw;
    });
    if (oc < 0) return false;
    int rowsUsed = 0;
    int y0 = dy;
    walkGridRows(effectiveFixedRows(), _topRow, _rowCount, [&](int r) {
        const int h = zoomed(rowHeight(r));
        if (py >= y0 && py < y0 + h + 1) {
            orow = r;
            cy = y0;
            ch = h;
            return false;
        }
        y0 += h + 1;
        rowsUsed += h + 1;
        return rowsUsed <= dh;
    });
    if (orow >= 0) return true;
    if (hasExtraRow()) {
        orow = 0;
        cy = dy;
        ch = zoomed(_rowHeight) + 1;
        return true;
    }
    oc = -1;
    return false;
}

bool Grid::cellAt(int px, int py, int& oc, int& orow) {
    int cx, cy, cw, ch;
    return cellAtWithRect(px, py, oc, orow, cx, cy, cw, ch);
}

int Grid::headerColumnAt(int px, int py) {
    if (_flags & kNoHeader) return -1;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int top = y() + clientTop();
    if (Fl::pushed() == this) {
        if (py < top || py >= y() + h() - nonClientHeight() + clientTop()) return -1;
    } else if (px < dx || px >= dx + dw || py < top || py >= top + _headerHeight) {
        return -1;
    }
    int hit = -1;
    int remaining = dw;
    walkShownColumns(dx, [&](int c, int left, int w) {
        if (px >= left - 4 && px <= left + w + 8) {
            hit = c;
            return false;
        }
        remaining -= w + 1;
        return remaining >= 0;
    });
    return hit;
}

bool Grid::headerCellAt(int px, int py, GridHeaderHit& hit) {
    if (_flags & kNoHeader) return false;
    const int top = y() + clientTop();
    if (py < top || py >= top + _headerHeight) return false;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int right = x() + clientLeft() + w() - nonClientWidth();
    GridHeaderCursor cursor;
    cursor.x = dx;
    cursor.scrolledFrom = _fixedCols;
    cursor.scrolledTo = std::max(_firstCol, _fixedCols);
    cursor.clipLeft = dx;
    for (uint32_t i = 0; i < _columns.count(); ++i) {
        GridColumn& top_column = *_columns[i];
        if (!top_column.isVisible()) continue;
        if ((_flags & kSkipEmptyBands) && top_column.hasChildren() && top_column.visibleChildren == 0) continue;
        if (hitTestHeader(top_column, top, cursor, px, py, hit)) return true;
        if (cursor.x > right) break;
    }
    return false;
}

int Grid::indicatorRowAt(int px, int py) {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int left = x() + clientLeft();
    if (!_indicatorWidth || py < dy || px < left || px >= dx) return -1;
    int found = -1, used = 0, y0 = dy;
    walkGridRows(effectiveFixedRows(), _topRow, _rowCount, [&](int r) {
        const int h = zoomed(rowHeight(r));
        if (py >= y0 && py < y0 + h + 1) {
            found = r;
            return false;
        }
        y0 += h + 1;
        used += h + 1;
        return used <= dh;
    });
    return found;
}

bool Grid::filterCellAt(int px, int py, int& oc, int& cx, int& cy, int& cw, int& ch) {
    oc = -1;
    cx = cy = cw = ch = 0;
    if (!(_state & kFilterRowShown) || _filterRowHeight <= 0) return false;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    if (py < dy - _filterRowHeight || py >= dy) return false;
    int used = 0;
    walkShownColumns(dx, [&](int c, int x0, int w) {
        if (px >= x0 && px < x0 + w) {
            oc = c;
            cx = x0;
            cw = w;
            return false;
        }
        used += w + 1;
        return used <= dw;
    });
    if (oc < 0) return false;
    cy = dy - _filterRowHeight;
    ch = _filterRowHeight;
    return true;
}

bool Grid::filterCellRect(int c, int& cx, int& cy, int& cw, int& ch) {
    cx = cy = cw = ch = 0;
    if (c < 0 || c >= columnCount() || (c >= _fixedCols && c < _firstCol)) return false;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    bool found = false;
    walkShownColumns(dx, [&](int i, int x0, int w) {
        if (i != c) return true;
        cx = x0;
        cw = w;
        found = true;
        return false;
    });
    if (!found) return false;
    cy = dy - _filterRowHeight;
    ch = _filterRowHeight;
    return true;
}

void Grid::updateHorzScroll(bool relayoutAllowed) {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    int available = dw;
    _totalWidth = 0;
    int counted = 0;
    bool stretchSeen = false;
    bool ended = false;
    const int count = columnCount();
    for (int c = 0; c < count; ++c) {
        const GridColumn& col = *column(c);
        const int w = zoomed(col.width);
        _totalWidth += w + 1;
        if (!stretchSeen && (col.flags & GridColumn::kStretchable)) {
            stretchSeen = true;
            available += 1;
        }
        if (c < _fixedCols) {
            available -= w + 1;
        } else if (c >= _firstCol) {
            available -= w + 1;
            if (available < 0) {
                ended = true;
                break;
            }
            ++counted;
        }
    }
    int page = ended ? std::max(counted, 1) : counted;
    if (_totalWidth <= dw) {
        // Everything fits: one page holds every scrollable column, so no
        // bar shows for a position that was scrolled before.
        _firstCol = _fixedCols;
        page = std::max(count - _fixedCols, 0);
    }
    const int position = std::max(_firstCol - _fixedCols, 0);
    const int range = std::max(count - _fixedCols, 0);
    const bool wasVisible = isHorzScrollable();
    if (position != horzPos()) hideTooltip();
    if (setHorzPos(position)) invalidate();
    if (setHorzTotal(range)) invalidate();
    if (setHorzPage(page)) invalidate();
    if (wasVisible != isHorzScrollable()) {
        if (relayoutAllowed) updateVertScroll(false);
        relayout(kLayoutRecompute);
    }
}

void Grid::updateVertScroll(bool relayoutAllowed) {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int fixed = effectiveFixedRows();
    int free = dh - effectiveFixedRowsHeight();
    if (_topRow >= _rowCount) _topRow = std::max(_rowCount - 1, fixed);
    if (_topRow < fixed) _topRow = fixed;
    _rowsPerPage = 0;
    int r = _topRow;
    for (; r < _rowCount; ++r) {
        const int next = free - (zoomed(rowHeight(r)) + 1);
        if (next < 0) break;
        free = next;
        ++_rowsPerPage;
    }
    if (r >= _rowCount) {
        while (_topRow > fixed && zoomed(rowHeight(_topRow - 1)) < free) {
            --_topRow;
            ++_rowsPerPage;
            free -= zoomed(rowHeight(_topRow)) + 1;
        }
    }
    _rowsPerPage = std::max(_rowsPerPage, 1);
    const int position = std::max(_topRow - fixed, 0);
    const int range = std::max(_rowCount - fixed, 0);
    const bool wasVisible = isVertScrollable();
    if (position != vertPos()) hideTooltip();
    if (setVertPos(position)) {
        _state |= kVertScrollChanged;
        invalidate();
    }
    if (setVertTotal(range)) {
        _state |= kVertScrollChanged;
        invalidate();
    }
    if (setVertPage(_rowsPerPage)) {
        _state |= kVertScrollChanged;
        invalidate();
    }
    if (wasVisible != isVertScrollable()) {
        if (relayoutAllowed) updateHorzScroll(false);
        relayout(kLayoutRecompute);
    }
    positionEditor();
    placeFilterEditor();
}

void Grid::rebuildColumns() {
    _visibleColumns.clear();
    for (uint32_t i = 0; i < _columns.count(); ++i) {
        GridColumn& col = *_columns[i];
        if (!col.isVisible()) continue;
        countVisibleChildren(col);
        if ((_flags & kSkipEmptyBands) && col.hasChildren() && col.visibleChildren == 0) continue;
        if (col.minWidth < 0) col.minWidth = zoomed(col.width);
        const uint32_t first = _visibleColumns.count();
        collectVisibleLeafColumns(col, _visibleColumns);
        for (uint32_t k = first; k < _visibleColumns.count(); ++k) {
            GridColumn& leaf = *_visibleColumns[k];
            if (leaf.minWidth < 0) leaf.minWidth = zoomed(leaf.width);
        }
    }
    if (clearFilters(_columns, true)) clearFastFilter();

    const int count = columnCount();
    const int oldFixed = _fixedCols;
    if (_flags & kAutoFixedColumns) {
        _fixedCols = 0;
        int dx, dy, dw, dh;
        dataArea(dx, dy, dw, dh);
        int available = dw - indicatorWidth();
        for (int c = 0; c < count; ++c) {
            if (_autoFixedLimit >= 0 && c == count - 1) break;
            const GridColumn& col = *column(c);
            available -= zoomed(col.width) - 1;
            if (available <= 1) break;
            const bool takes = _autoFixedLimit < 0 ? (col.flags & GridColumn::kFixed) != 0 : c < _autoFixedLimit;
            if (takes) _fixedCols = c + 1;
        }
    } else {
        _fixedCols = _requestedFixedCols;
    }
    int bound = (_flags & kLastColumnFixable) ? count : count - 1;
    if (bound < 0) bound = 0;
    _fixedCols = std::max(0, std::min(_fixedCols, bound));
    _firstCol += _fixedCols - oldFixed;
    _firstCol = std::max(_firstCol, _fixedCols);
    _firstCol = std::max(0, std::min(_firstCol, count - 1));
    _columnCache.clear();
    relayout(kLayoutRecompute);
}

void Grid::setGridFont() {
    fl_font(labelfont(), zoomed(labelsize()));
}

void Grid::calcRowHeight() {
    if (_rowHeight != 0) return;
    fl_font(labelfont(), labelsize());
    int height = fl_height() + style()._cellPaddingV;
    height = std::max(height, minRowHeight());
    _rowHeight = height;
    if (height > 17) _cellButtonWidth = std::max(20, height);
}

void Grid::calcHeaderHeight() {
    if (_flags & kNoHeader) {
        _headerHeight = 0;
        if (_state & kFilterRowShown) {
            _captionHeight = 0;
            fl_font(0, labelsize());
            _filterRowHeight = std::max(zoomed(fl_height()) + 4, minRowHeight());
            _headerHeight = _filterRowHeight;
        }
        return;
    }
    fl_font(labelfont(), labelsize());
    const int base = zoomed(fl_height());
    const GridFont font{labelfont(), labelsize(), uint32_t(labelcolor())};
    int deepest = 0;
    for (uint32_t i = 0; i < _columns.count(); ++i) {
        GridColumn& col = *_columns[i];
        col.propagateFonts(font, font);
        col.layoutCaption(base, 0, deepest);
    }
    adt::Array<int> rowHeights, leafHeights, recorded;
    rowHeights.setCount(size_t(deepest) + 1);
    leafHeights.setCount(size_t(deepest) + 1);
    recorded.setCount(size_t(deepest) + 1);
    for (uint32_t i = 0; i < _columns.count(); ++i) _columns[i]->collectRowHeights(0, deepest, rowHeights, leafHeights);
    if (deepest >= 1) {
        // From the deepest band row up: the height from each row's top to
        // the bottom of the captions, grown where a leaf reaching down from
        // that row needs more.
        int total = 0;
        for (int level = deepest; level >= 0; --level) {
            total += rowHeights[size_t(level)] + 1;
            if (total < leafHeights[size_t(level)] + 1) {
                rowHeights[size_t(level)] += leafHeights[size_t(level)] + 1 - total;
                total = leafHeights[size_t(level)] + 1;
            }
            recorded[size_t(level)] = total - 1;
        }
    } else {
        recorded[0] = rowHeights[0];
    }
    for (uint32_t i = 0; i < _columns.count(); ++i) _columns[i]->applyRowHeights(0, rowHeights, recorded);
    _headerHeight = _columns.count() ? recorded[0] + 1 : 1;
    if (_state & kFilterRowShown) {
        _captionHeight = _headerHeight;
        // The filter row follows the zoom even when zooming is off.
        fl_font(0, int(labelsize() * _zoom));
        _filterRowHeight = fl_height() + 4;
        _headerHeight += _filterRowHeight;
    }
    if (_fixedCols > 0) {
        _fixedWidth = 0;
        for (int c = 0; c < _fixedCols && c < columnCount(); ++c) _fixedWidth += column(c)->width + 1;
    }
}

void Grid::stretchColumns() {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int available = dw;
    const int count = columnCount();
    int minSum = 0, n = 0, last = -1;
    for (int c = 0; c < count; ++c) {
        const GridColumn& col = *column(c);
        minSum += col.minWidth + 1;
        if (col.flags & GridColumn::kStretchable) {
            ++n;
            last = c;
        }
    }
    if (n == 0) return;
    const int share = (available - 1 - minSum) / n;
    for (int c = 0; c < count; ++c) {
        GridColumn& col = *column(c);
        if ((col.flags & GridColumn::kStretchable) && col.minWidth + share > col.minWidth) col.width = col.minWidth + share;
    }
    int sum = 0;
    for (int c = 0; c < count; ++c) sum += column(c)->width + 1;
    GridColumn& lastColumn = *column(last);
    lastColumn.width = std::max(lastColumn.minWidth, lastColumn.width + (available - sum));
}

void Grid::layout() {
    uchar bits = layout_damage();
    if (Fl_Layout_Switches::relayout_all) bits |= FL_LAYOUT_W | FL_LAYOUT_H;
    layout_damage(0);
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* o = child(i);
        if (o->visible() && o->layout_damage()) o->layout();
    }
    calcRowHeight();
    if (bits & kLayoutColumns) {
        rebuildColumns();
        bits |= kLayoutRecompute;
    }
    if (bits & (kLayoutRows | kLayoutHeight)) {
        const bool had = isVertScrollable();
        updateVertScroll(true);
        if (had != isVertScrollable() && _stretchColumns && (bits & kLayoutHeight)) bits |= kLayoutWidth;
    }
    if (bits & (kLayoutRecompute | kLayoutWidth)) {
        if (_stretchColumns && !onRangingWidths()) stretchColumns();
        const int oldHeader = _headerHeight;
        calcHeaderHeight();
        calcFooterHeight();
        // The data height follows the header: rows per page are counted again.
        if (oldHeader != _headerHeight) updateVertScroll(false);
        updateHorzScroll(true);
    }
    if ((bits & (kLayoutWidth | kLayoutHeight)) && _currentVisible) {
        Fl::remove_timeout(&Grid::revalidateCurrentLater, this);
        Fl::add_timeout(0.0, &Grid::revalidateCurrentLater, this);
        invalidate();
    }
    positionEditor();
    placeFilterEditor();
    placeFilterButton();
    if (bits & FL_LAYOUT_GEOMETRY) damage(FL_DAMAGE_ALL);
    // Requests made by this pass are its own.
    layout_damage(0);
}

void Grid::revalidateCurrentLater(void* data) {
    Grid* grid = static_cast<Grid*>(data);
    if (grid->endEdit(false) != core::AsyncBool::True) return;
    grid->revalidateCurrent();
    grid->invalidate();
    Fl_Layout_Switches::relayout_all = true;
    Fl::damage(FL_DAMAGE_CHILD);
}

bool Grid::moveToColumn(int target, int direction, bool endEditFirst) {
    if (endEditFirst) endEdit(false);
    const int count = columnCount();
    if (target < 0 || target >= count || target == _curCol) return false;
    if (direction != 0 && !canFocusColumn(target, _curRow)) {
        for (int c = target + direction; c >= 0 && c < count; c += direction) {
            if (canFocusColumn(c, _curRow)) {
                target = c;
                break;
            }
        }
    }
    if (target < 0 || target >= count || target == _curCol || !canFocusColumn(target, _curRow)) return false;
    _curCol = target;
    if (target >= _fixedCols) {
        int dx, dy, dw, dh;
        dataArea(dx, dy, dw, dh);
        int fixedSpan = 0;
        for (int c = 0; c < _fixedCols && c < count; ++c) fixedSpan += zoomed(column(c)->width) + 1;
        if (target < _firstCol) {
            _firstCol = target;
        } else {
            int span = fixedSpan;
            for (int c = _firstCol; c <= target; ++c) span += zoomed(column(c)->width) + 1;
            if (span > dw) {
                // The smallest first column from which the target fits.
                int first = target;
                int used = fixedSpan + zoomed(column(target)->width) + 1;
                while (first - 1 >= _fixedCols && used + zoomed(column(first - 1)->width) + 1 <= dw) {
                    --first;
                    used += zoomed(column(first)->width) + 1;
                }
                _firstCol = std::max(first, _fixedCols);
            }
        }
    }
    updateHorzScroll(true);
    invalidate();
    return true;
}

bool Grid::moveToRow(int target, int direction, bool endEditFirst, bool force) {
    if (target < 0) {
        target = 0;
        direction = 1;
    } else if (target >= _rowCount) {
        target = _rowCount - 1;
        direction = -1;
    }
    if (target < 0) return false;
    if (direction != 0 && !canFocusRow(_curCol, target)) {
        for (int r = target + direction; r >= 0 && r < _rowCount; r += direction) {
            if (canFocusRow(_curCol, r)) {
                target = r;
                break;
            }
        }
    }
    if ((target == _curRow && !force) || !canFocusRow(_curCol, target)) return false;
    if (endEditFirst) endEdit(false);
    _curRow = target;
    if (target >= effectiveFixedRows()) {
        if (target >= _topRow + _rowsPerPage)
            _topRow = target - _rowsPerPage + 1;
        else if (target < _topRow)
            _topRow = target;
        if (_topRow < 0) _topRow = 0;
    }
    updateVertScroll(true);
    invalidate();
    return true;
}

void Grid::setCurrentColumn(int target, int direction) {
    const int before = _curCol;
    moveToColumn(target, direction, true);
    if (_curCol != before) {
        _clickOnCurrent = 0;
        currentCellChanged();
    }
}

void Grid::setCurrentRow(int target, int direction) {
    switch (endEdit(false)) {
        case core::AsyncBool::True: {
            const int before = _curRow;
            moveToRow(target, direction, true, false);
            if (_curRow != before) {
                _clickOnCurrent = 0;
                currentCellChanged();
            }
            break;
        }
        case core::AsyncBool::Wait:
            _pendingRowTarget = target;
            _pendingRowDir = direction;
            Fl::add_timeout(0.0, &Grid::deferredRowMove, this);
            break;
        case core::AsyncBool::False:
            break;
    }
}

void Grid::deferredRowMove(void* data) {
    Grid* grid = static_cast<Grid*>(data);
    if (grid->_pendingRowTarget == grid->_curRow) return;
    switch (grid->endEdit(false)) {
        case core::AsyncBool::True:
            grid->setCurrentRow(grid->_pendingRowTarget, grid->_pendingRowDir);
            break;
        case core::AsyncBool::Wait:
            Fl::add_timeout(0.0, &Grid::deferredRowMove, grid);
            break;
        case core::AsyncBool::False:
            break;
    }
}

void Grid::makeColumnCurrent(const GridColumnRef& target) {
    for (int c = 0; c < columnCount(); ++c) {
        if (column(c) == target.get()) {
            setCurrentColumn(c, 1);
            return;
        }
    }
}

void Grid::focusColumnCentred(const GridColumnRef& target) {
    const GridColumn* leaf = target.get();
    while (leaf && leaf->hasChildren()) {
        const GridColumn* next = nullptr;
        for (uint32_t i = 0; i < leaf->children.count(); ++i) {
            if (leaf->children[i]->isShown()) {
                next = leaf->children[i].get();
                break;
            }
        }
        if (!next) break;
        leaf = next;
    }
    int index = -1;
    for (int c = 0; c < columnCount(); ++c) {
        if (column(c).get() == leaf) index = c;
    }
    if (index < 0) return;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int count = columnCount();
    // (a) the first column from which every column up to the last fits.
    int fitFirst = count - 1;
    int used = count > 0 ? zoomed(column(count - 1)->width) + 1 : 0;
    while (fitFirst - 1 >= 0 && used + zoomed(column(fitFirst - 1)->width) + 1 <= dw) {
        --fitFirst;
        used += zoomed(column(fitFirst)->width) + 1;
    }
    // (b) the first column that puts the target in the middle.
    int centred = _fixedCols;
    int sum = zoomed(column(index)->width) + 1;
    for (int c = index - 1; c >= 0; --c) {
        sum += zoomed(column(c)->width) + 1;
        if (sum >= dw / 2) {
            centred = c + 1;
            break;
        }
    }
    _firstCol = std::max(std::min(fitFirst, centred), _fixedCols);
    updateHorzScroll(true);
    setCurrentColumn(index, 0);
}

void Grid::revalidateCurrent() {
    const int col = _curCol, row = _curRow;
    _curCol = -1;
    moveToColumn(col, 0, false);
    _curRow = -1;
    moveToRow(row, 0, false, true);
}

bool Grid::revalidateCurrentEnded() {
    endEdit(false);
    const int col = _curCol, row = _curRow;
    revalidateCurrent();
    return col != _curCol || row != _curRow;
}

void Grid::revalidateCurrentNotify() {
    if (revalidateCurrentEnded()) currentCellChanged();
}

}  // namespace gui
