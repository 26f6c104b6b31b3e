// The grid's events: presses on cells, buttons, the indicator and the
// header; column resizing and dragging with auto-scroll; wheel scrolling
// and zoom; cursors, tooltips, the context menu and the keyboard.
#include <cmath>
#include <cstdlib>

#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/grid.h"
#include "gui/inplace_edit.h"
#include "gui/popup_menu.h"

namespace gui {

namespace {

constexpr double kGridAutoScrollPeriod = 1.0 / 6.0;
constexpr double kGridZoomLabelSeconds = 2.0;
constexpr int kGridMenuSlop = 4;
constexpr int kGridBorderSlop = 4;

enum GridCursor : int { kGridCursorDefault = 0, kGridCursorMove = 27, kGridCursorHand = 31, kGridCursorResize = 79,
                        kGridCursorNo = 254 };

bool gridInside(int px, int py, int x, int y, int w, int h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

void Grid::setGridCursor(int kind) {
    if (Fl_Window* win = window()) win->cursor(kind);
}

bool Grid::zoomStep(int wheelDelta) {
    if (wheelDelta < 0) {
        if (_zoom + 0.1 < 2.6) {
            _zoom += 0.1;
            return true;
        }
    } else if (_zoom - 0.1 > 0.49) {
        _zoom -= 0.1;
        return true;
    }
    return false;
}

void Grid::resetView(bool showZoom) {
    if (filterEditorShown()) commitFilterText();
    endEdit(false);
    calcHeaderHeight();
    updateVertScroll(false);
    updateHorzScroll(false);
    invalidate();
    if (showZoom) {
        _showZoom = 1;
        Fl::remove_timeout(&Grid::hideZoomLater, this);
        Fl::add_timeout(kGridZoomLabelSeconds, &Grid::hideZoomLater, this);
    }
}

void Grid::hideZoomLater(void* data) {
    Grid* grid = static_cast<Grid*>(data);
    grid->_showZoom = 0;
    grid->invalidate();
    grid->redraw();
}

int Grid::handle(int event) {
    Fl_Widget* focused = Fl::focus();
    _hasFocusInside = focused && contains(focused) ? 1 : 0;
    if (pushed() != Scrollable::Push::NONE) {
        if (const int r = handleScrollBars(*this, event)) return r;
        return Fl_Group::handle(event);
    }
    const int ex = Fl::event_x(), ey = Fl::event_y();
    switch (event) {
        case FL_PUSH: {
            _pressPosX = ex;
            _pressPosY = ey;
            if (Fl::event_state(FL_BUTTON3) || Fl::event_button() == 3)
                _state |= kContextMenuPending;
            else
                _state &= ~uint32_t(kContextMenuPending);
            if ((filterEditorShown() && Fl::event_inside(_filterEditor.get())) ||
                (editorShown() && Fl::event_inside(_editor.get())))
                return Fl_Group::handle(event);
            if (editorShown()) {
                const bool offered = (_flags & kEditorTakesPress) && Fl::event_button() == 1 &&
                                     _editor->pointerInCell() && editorWantsPress();
                if (offered) {
                    handle_mouse(FL_PUSH);
                    return 1;
                }
                endEdit(false);
            }
            _focusedAtPress = Fl::focus() == this ? 1 : 0;
            if (!_focusedAtPress && filterEditorShown()) {
                int c, cx, cy, cw, ch;
                if (filterCellAt(ex, ey, c, cx, cy, cw, ch) && column(c) == _filterColumn.get()) _focusedAtPress = 1;
            }
            if (!_focusedAtPress) take_focus();
            if (handleScrollBars(*this, FL_PUSH)) {
                _resizeCol = -1;
                invalidate();
                return 1;
            }
            handle_mouse(FL_PUSH);
            return 1;
        }
        case FL_RELEASE:
            if ((filterEditorShown() && Fl::event_inside(_filterEditor.get())) ||
                (editorShown() && Fl::event_inside(_editor.get())))
                return Fl_Group::handle(event);
            if (editorShown()) {
                const bool kept = (_flags & kEditorTakesPress) && Fl::event_button() == 1 &&
                                  _editor->pointerInCell() && editorWantsPress();
                if (!kept) endEdit(false);
            }
            if (!handleScrollBars(*this, FL_RELEASE)) {
                handle_mouse(FL_RELEASE);
                stopColumnDrag(false);
            }
            _buttonPressed = 0;
            return 1;
        case FL_ENTER:
            hideTooltip();
            invalidate();
            if (active_r()) setGridCursor(kGridCursorDefault);
            return 1;
        case FL_LEAVE:
            setGridCursor(kGridCursorDefault);
            _clickOnCurrent = 0;
            invalidate();
            return 1;
        case FL_DRAG:
            if (handleScrollBars(*this, FL_DRAG)) {
                invalidate();
                _state &= ~uint32_t(kContextMenuPending);
            } else {
                handle_mouse(FL_DRAG);
            }
            return 1;
        case FL_FOCUS:
            hideTooltip();
            invalidate();
            return 1;
        case FL_UNFOCUS:
            invalidate();
            _clickOnCurrent = 0;
            return 1;
        case FL_KEYDOWN:
            return handle_key(event) ? 1 : 0;
        case FL_MOVE: {
            _state &= ~uint32_t(kContextMenuPending);
            _buttonPressed = 0;
            const bool over = isOverScrollBar(*this, ex, ey);
            const bool wasOver = (_state & kScrollBarHover) != 0;
            if (over != wasOver) {
                _state ^= kScrollBarHover;
                invalidate();
                redraw();
            }
            if (handleScrollBars(*this, FL_MOVE) || over) {
                _state |= kOverScrollBar;
                setGridCursor(kGridCursorDefault);
            } else {
                _state &= ~uint32_t(kOverScrollBar);
                handle_mouse(FL_MOVE);
            }
            return 1;
        }
        case FL_HIDE:
        case FL_SHOW:
            if (_filterButton) {
                if (event == FL_HIDE)
                    _filterButton->hide();
                else
                    _filterButton->show();
            }
            break;
        case FL_MOUSEWHEEL: {
            if (!Fl::event_inside(this)) return 0;
            if (!Fl::event_state(FL_CTRL)) {
                const int fixedRows = effectiveFixedRows();
                int top = std::max(_topRow, fixedRows) + Fl::event_dy();
                top = std::min(top, _rowCount - _rowsPerPage);
                top = std::max(top, fixedRows);
                if (top != _topRow) {
                    doVertScrollEx(top - fixedRows, Scrollable::Push::NONE);
                    invalidate();
                    return 1;
                }
                int first = std::max(_firstCol, _fixedCols) + Fl::event_dx();
                first = std::max(first, _fixedCols);
                first = std::min(first, std::max(columnCount() - 1, _fixedCols));
                if (first != _firstCol) {
                    doHorzScrollEx(first - _fixedCols, Scrollable::Push::NONE);
                    invalidate();
                    return 1;
                }
                return (_flags & kWheelPassesOn) ? 0 : 1;
            }
            if ((_flags & kZoom) && zoomStep(Fl::event_dy())) resetView(true);
            return 1;
        }
        default:
            break;
    }
    if (const int r = handleScrollBars(*this, event)) return r;
    return Fl_Group::handle(event);
}

int Grid::handle_mouse(int event) {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    switch (event) {
        case FL_PUSH: return mousePush(ex, ey);
        case FL_DRAG: return mouseDrag(ex, ey);
        case FL_RELEASE: return mouseRelease(ex, ey);
        case FL_MOVE: return mouseMove(ex, ey);
        default: return 0;
    }
}

int Grid::leafIndexOf(const GridColumn* col) const {
    // A band's place is that of its first shown leaf.
    while (col && !col->isLeaf()) {
        const GridColumn* next = nullptr;
        for (uint32_t i = 0; i < col->children.count(); ++i) {
            if (col->children[i]->isVisible()) {
                next = col->children[i].get();
                break;
            }
        }
        col = next;
    }
    for (int c = 0; c < columnCount(); ++c) {
        if (column(c).get() == col) return c;
    }
    return -1;
}

int Grid::mousePush(int ex, int ey) {
    if ((_state & kFilterRowShown) && filterRowPush(ex, ey)) return 1;
    invalidate();
    _clickOnCurrent = 0;
    _buttonPressed = 0;
    if (_resizeCol >= 0) {
        _resizeStartX = ex;
        return 1;
    }
    int hx, hy, hw, hh;
    headerArea(hx, hy, hw, hh);
    const bool inHeader = !(_flags & kNoHeader) && ey >= hy && ey < hy + hh;
    if (Fl::event_clicks() && !inHeader) {
        _editPending = 0;
        if (onDoubleClick()) return 1;
    }
    const bool left = Fl::event_button() == 1;
    const bool right = Fl::event_button() == 3;
    if ((left || right) && _moreTop >= 0 && _moreHeight &&
        gridInside(ex, ey, x(), _moreTop, w(), zoomed(_moreHeight))) {
        _editPending = 0;
        moreClicked();
        return 1;
    }
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    const bool ctrl = Fl::event_state(FL_CTRL) != 0;
    int c, r;
    if (cellAt(ex, ey, c, r)) {
        if (!column(c)->focusable) return 1;
        if (shift) {
            for (int i = std::min(_curRow, r); i <= std::max(_curRow, r); ++i) toggleRowSelection(i);
        } else if (ctrl) {
            toggleRowSelection(r);
        }
        cellMouseDown(r, c, ctrl, shift, right);
        const bool same = c == _curCol && r == _curRow;
        if (!same) {
            const core::AsyncBool done = endEdit(false);
            if (done == core::AsyncBool::False) return 1;
            if (done == core::AsyncBool::Wait) {
                _pendingCol = c;
                _pendingRow = r;
                Fl::remove_timeout(&Grid::deferredCellMove, this);
                Fl::add_timeout(0.0, &Grid::deferredCellMove, this);
                return 1;
            }
        }
        _pressSameCell = same ? 1 : 0;
        _clickOnCurrent = ((_flags & kClickEditUnfocused) || _focusedAtPress) ? 1 : 0;
        _pressX = ex;
        _pressY = ey;
        moveToColumn(c, 0, false);
        moveToRow(r, 0, false, false);
        _pendingCol = c;
        _pendingRow = r;
        invalidate();
        if (!same) {
            _editPending = 0;
            currentCellChanged();
        }
        stopColumnDrag(false);
        int cx, cy, cw, ch;
        if (cellRect(_curCol, _curRow, cx, cy, cw, ch)) cellPressed(_curCol, _curRow, cx, cy, cw, ch);
        return 1;
    }
    cellMouseDown(-1, -1, false, false, false);
    if (Fl::event_clicks()) return 1;
    const int ind = indicatorWidth();
    const int left0 = x() + clientLeft();
    if (inHeader && ind && ex >= left0 && ex < left0 + ind) {
        headerCornerClick();
        stopColumnDrag(false);
        return 1;
    }
    const int indicatorRow = indicatorRowAt(ex, ey);
    if (indicatorRow >= 0) {
        if (shift) {
            if (indicatorRow > _curRow)
                for (int i = _curRow + 1; i <= indicatorRow; ++i) toggleRowSelection(i);
            else
                for (int i = indicatorRow; i < _curRow; ++i) toggleRowSelection(i);
        } else {
            indicatorClick(indicatorRow);
        }
        return 1;
    }
    if (!(_flags & kNoHeader)) {
        const int hc = headerColumnAt(ex, ey);
        if (hc >= 0) {
            if (left && shift) {
                if (ctrl)
                    toggleColumnSelection(hc);
                else
                    selectColumn(hc);
            } else if (left) {
                GridHeaderHit hit;
                if (headerCellAt(ex, ey, hit)) {
                    _dragColumn = hit.column;
                    _dragTop = hit.y;
                    _dragHeight = hit.h;
                    const GridColumn* parentBand = hit.column->parent.get();
                    const bool lonely = parentBand && parentBand->visibleChildren < 2;
                    if (!lonely && !(hit.column->flags & GridColumn::kUnmovable)) {
                        _dragFrom = _dragTo = leafIndexOf(hit.column.get());
                    }
                }
            } else if (right && hc != _curCol) {
                _pendingCol = hc;
                _pendingRow = _curRow;
                deferredCellMove(this);
            }
        }
    }
    return 1;
}

void Grid::deferredCellMove(void* data) {
    Grid* grid = static_cast<Grid*>(data);
    if (grid->_pendingCol == grid->_curCol && grid->_pendingRow == grid->_curRow) return;
    switch (grid->endEdit(false)) {
        case core::AsyncBool::True:
            grid->moveToColumn(grid->_pendingCol, 0, false);
            grid->moveToRow(grid->_pendingRow, 0, false, false);
            grid->currentCellChanged();
            break;
        case core::AsyncBool::Wait:
            Fl::add_timeout(0.0, &Grid::deferredCellMove, grid);
            break;
        case core::AsyncBool::False:
            break;
    }
}

void Grid::cellPressed(int c, int r, int cx, int cy, int cw, int ch) {
    if (c < 0 || c >= columnCount()) return;
    const GridColumnRef& col = column(c);
    const int ex = Fl::event_x(), ey = Fl::event_y();
    const uint8_t kind = cellButtonKind(col);
    if (kind) {
        if (Fl::event_button() != 1) return;
        const bool current = c == _curCol && r == _curRow;
        if (!current && !col->showsButtonInEveryRow(r)) return;
        const int bx = cx + cw - ch;
        if (gridInside(ex, ey, bx, cy, ch, ch)) {
            _buttonPressed = 1;
            _pressedCol = c;
            _pressedRow = r;
            _pressedX = bx;
            _pressedFlag = 1;
            _pressedW = ch;
            _pressedH = ch;
        }
    } else if (col->isCellClickable(r, 2)) {
        _buttonPressed = 1;
        _pressedCol = c;
        _pressedRow = r;
        _pressedX = cx;
        _pressedFlag = 2;
        _pressedW = cw;
        _pressedH = ch;
    }
}

bool Grid::cellReleased(int c, int r, int cx, int cy, int cw, int ch) {
    if (!_buttonPressed || c != _pressedCol || r != _pressedRow) return false;
    const int ex = Fl::event_x(), ey = Fl::event_y();
    if (!gridInside(ex, ey, _pressedX, cy, _pressedW, _pressedH)) return false;
    GridCellAction action;
    action.column = column(c);
    action.x = cx;
    action.y = cy;
    action.w = cw;
    action.h = ch;
    if (_pressedFlag == 1) {
        action.kind = 1;
        action.upperHalf = ey < cy + ch / 2;
        if (cellButtonKind(action.column) == GridColumn::kDropDown)
            openDropDown(action);
        else
            cellButtonClick(action);
        return true;
    }
    action.kind = 2;
    cellButtonClick(action);
    return true;
}

bool Grid::scrolledAtLeftEdge(int ex) {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    return ex < dx && _firstCol > _fixedCols;
}

bool Grid::scrollsAtRightEdge(int ex) {
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int band = std::max(scrollBarSize(), 1);
    return ex >= dx + dw - band && horzPos() + horzPage() < horzTotal();
}

int Grid::mouseDrag(int ex, int ey) {
    if (Fl::event_state(FL_BUTTON3) && (_state & kContextMenuPending)) {
        if (std::abs(ex - _pressPosX) > kGridMenuSlop || std::abs(ey - _pressPosY) > kGridMenuSlop)
            _state &= ~uint32_t(kContextMenuPending);
    }
    if (_resizeCol >= 0 && _resizeCol < columnCount()) {
        if (ex >= _resizeLeft + kGridBorderSlop) {
            const GridColumnRef& col = column(_resizeCol);
            _resizedColumn = col;
            const double zoom = (_flags & kZoom) ? _zoom : 1.0;
            col->width = int(std::lround(double(_resizeRight - _resizeLeft + ex - _resizeStartX) / zoom));
            _resizeRight = _resizeLeft + zoomed(col->width);
            _resizeStartX = ex;
            _stretchColumns = (_flags & kStretchAfterResize) ? 1 : 0;
            relayout(kLayoutRecompute);
            invalidate();
        }
        return 1;
    }
    if (!(_flags & kNoColumnDrag) && _dragFrom >= 0) {
        invalidate();
        if (scrolledAtLeftEdge(ex) || scrollsAtRightEdge(ex)) {
            _dragTo = -1;
            if (!Fl::has_timeout(&Grid::autoScrollTick, this))
                Fl::add_timeout(kGridAutoScrollPeriod, &Grid::autoScrollTick, this);
        } else {
            _dragTo = headerColumnAt(ex, ey);
            setGridCursor(_dragTo >= 0 ? kGridCursorMove : kGridCursorNo);
        }
    }
    return 1;
}

void Grid::autoScrollTick(void* data) {
    Grid* grid = static_cast<Grid*>(data);
    if (grid->_dragFrom < 0) return;
    const int ex = Fl::event_x();
    if (grid->scrolledAtLeftEdge(ex)) {
        grid->_firstCol = std::max(grid->_firstCol - 1, grid->_fixedCols);
    } else if (grid->scrollsAtRightEdge(ex)) {
        grid->_firstCol = std::min(grid->_firstCol + 1, grid->columnCount() - 1);
    }
    grid->updateHorzScroll(true);
    grid->invalidate();
    grid->redraw();
    Fl::repeat_timeout(kGridAutoScrollPeriod, &Grid::autoScrollTick, grid);
}

void Grid::moveColumn(const GridColumnRef& target, const GridColumnRef& source) {
    GridColumn* sharedParent = source->parent.get();
    GridColumnList& list = sharedParent ? sharedParent->children : _columns;
    const GridColumn* sibling = target.get();
    while (sibling && sibling->parent.get() != sharedParent) sibling = sibling->parent.get();
    if (!sibling) return;
    int from = -1, to = -1;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i].get() == source.get()) from = int(i);
        if (list[i].get() == sibling) to = int(i);
    }
    if (from < 0 || to < 0 || from == to) return;
    list.moveItem(size_t(to), size_t(from));
    relayout(kLayoutColumns);
    invalidate();
}

int Grid::mouseRelease(int ex, int ey) {
    const bool clickOnCurrent = _clickOnCurrent != 0;
    _clickOnCurrent = 0;
    if (_resizeCol >= 0) {
        _resizeCol = -1;
        invalidate();
    }
    if (_resizedColumn) {
        const GridColumnRef resized = _resizedColumn;
        _resizedColumn.reset();
        columnResized(resized);
        invalidate();
    }
    const bool left = Fl::event_button() == 1;
    const bool right = Fl::event_button() == 3;
    int c = -1, r = -1, cx = 0, cy = 0, cw = 0, ch = 0;
    const bool onCell = cellAtWithRect(ex, ey, c, r, cx, cy, cw, ch);
    if (left && onCell && cellReleased(c, r, cx, cy, cw, ch)) return 1;
    if (clickOnCurrent && onCell && c == _pendingCol && r == _pendingRow) {
        if (c != _curCol || r != _curRow) {
            _clickOnCurrent = 1;
            deferredClickCheck(this);
        } else if (canEditOnClick(c, r)) {
            _editRequest = GridEditRequest();
            _editRequest.kind = 3;
            _editRequest.pressX = _pressX;
            _editRequest.pressY = _pressY;
            _editRequest.movedCell = _pressSameCell ? 0 : 1;
            startClickEdit();
        }
    }
    if (_dragColumn) {
        const GridColumnRef dragged = _dragColumn;
        _dragColumn.reset();
        if (_dragFrom < 0 || _dragTo < 0) {
            const GridColumn* parentBand = dragged->parent.get();
            if (parentBand && parentBand->visibleChildren == 1) {
                invalidate();
                if (headerColumnAt(ex, ey) >= 0) headerClick(dragged);
            }
        } else {
            invalidate();
            if (_dragFrom != _dragTo) {
                const GridColumnRef& target = column(_dragTo);
                if (!(target->flags & GridColumn::kUnmovable)) {
                    moveColumn(target, dragged);
                    relayout(kLayoutColumns);
                    stopColumnDrag(true);
                    return 1;
                }
            } else if (headerColumnAt(ex, ey) == _dragFrom) {
                headerClick(dragged);
            }
        }
    }
    stopColumnDrag(true);
    if (right && (_state & kContextMenuPending)) {
        if (PopupMenu* menu = contextMenu()) {
            if (onCell) {
                moveToColumn(c, 0, false);
                moveToRow(r, 0, false, false);
                currentCellChanged();
            }
            menu->requestPopup(ex, ey);
            return 1;
        }
    }
    return 1;
}

int Grid::mouseMove(int ex, int ey) {
    _buttonPressed = 0;
    if ((filterEditorShown() && Fl::event_inside(_filterEditor.get())) ||
        (editorShown() && Fl::event_inside(_editor.get())))
        return Fl_Group::handle(FL_MOVE);
    stopColumnDrag(false);
    int rx, ry, rw, rh;
    const bool hover = cellRect(_curCol, _curRow, rx, ry, rw, rh) && gridInside(ex, ey, rx, ry, rw, rh);
    if (hover != (_hoverCurrent != 0)) {
        _hoverCurrent = hover ? 1 : 0;
        invalidate();
    }
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    auto dataTooltip = [&]() {
        if (!(_flags & (kLinkCells | kCellTooltips)) || !_rowCount) return;
        int c, r, cx, cy, cw, ch;
        if (!cellAtWithRect(ex, ey, c, r, cx, cy, cw, ch)) return;
        if ((_flags & kCellTooltips) && !gridInside(ex, ey, _tipLeft, _tipTop, _tipRight - _tipLeft, _tipBottom - _tipTop))
            showCellTooltip(c, r, cx, cy, cw, ch);
    };
    if (!(Fl::event_state() & FL_BUTTONS)) {
        if (_flags & kNoHeader) {
            dataTooltip();
        } else {
            int hx, hy, hw, hh;
            headerArea(hx, hy, hw, hh);
            if (gridInside(ex, ey, hx, hy, hw, hh)) {
                if ((_state & kFilterRowShown) && ey >= hy + _captionHeight) {
                    showFilterTooltip(ex, ey);
                    invalidate();
                } else {
                    showHeaderTooltip(ex, ey);
                }
            } else if (gridInside(ex, ey, dx, dy, dw, dh)) {
                dataTooltip();
            } else {
                hideCellTooltip();
            }
        }
    }
    if (_flags & kLinkCells) {
        int c, r;
        if (cellAt(ex, ey, c, r) && isLinkCell(c, r)) {
            setGridCursor(kGridCursorHand);
            return 1;
        }
    }
    // Column borders, within the header (or, without one, the top band as
    // tall as the data area).
    const int bandTop = y() + clientTop();
    const int bandHeight = (_flags & kNoHeader) ? dh : _headerHeight;
    if (ey >= bandTop && ey < bandTop + bandHeight && ex >= dx - kGridBorderSlop) {
        const int visibleRight = x() + clientLeft() + w() - nonClientWidth() - vertBarRoom();
        const int count = columnCount();
        int found = -1, foundLeft = 0, foundRight = 0;
        bool noBorder = false;
        walkShownColumns(dx, [&](int c, int left, int width) {
            const int next = left + width + 1;
            const bool atRight = next >= visibleRight;
            const bool hit = (ex >= next - kGridBorderSlop && ex < next + kGridBorderSlop) ||
                             (atRight && ex > visibleRight - kGridBorderSlop && ex < visibleRight + kGridBorderSlop);
            if (!hit) return !atRight;
            const GridColumn& col = *column(c);
            if (count == 1 && (col.flags & GridColumn::kStretchable) && col.widthMode == 2) {
                noBorder = true;
                return false;
            }
            if (!(col.flags & GridColumn::kResizable)) return true;
            found = c;
            foundLeft = left;
            foundRight = atRight && ex > visibleRight - kGridBorderSlop ? ex : left + width;
            return false;
        });
        if (found >= 0 && !noBorder) {
            setGridCursor(kGridCursorResize);
            _resizeCol = found;
            _resizeLeft = foundLeft;
            _resizeRight = foundRight;
            return 1;
        }
    }
    setGridCursor(kGridCursorDefault);
    return 1;
}

void Grid::stopColumnDrag(bool force) {
    _resizeCol = -1;
    _dragFrom = -1;
    if (Fl::pushed() == this || force) {
        Fl::remove_timeout(&Grid::autoScrollTick, this);
        if (Fl::pushed() == this) Fl::pushed(nullptr);
        setGridCursor(kGridCursorDefault);
    }
}

void Grid::showHeaderTooltip(int ex, int ey) {
    if (gridInside(ex, ey, _tipLeft, _tipTop, _tipRight - _tipLeft, _tipBottom - _tipTop)) return;
    GridHeaderHit hit;
    if (!headerCellAt(ex, ey, hit)) {
        hideTooltip();
        return;
    }
    _tipLeft = hit.x;
    _tipTop = hit.y;
    _tipRight = hit.x + hit.w;
    _tipBottom = hit.y + hit.h;
    const GridColumn& col = *hit.column;
    const char* text = nullptr;
    if (!col.hint.IsEmpty())
        text = col.hint.c_str();
    else if (col.captionTruncated && !col.caption.IsEmpty())
        text = col.caption.c_str();
    if (!text) {
        tooltip(nullptr);
        return;
    }
    copy_tooltip(text);
    Fl_Tooltip::enter_area(this, hit.x - x(), hit.y - y(), hit.w, hit.h, tooltip());
}

void Grid::showFilterTooltip(int ex, int ey) {
    if (gridInside(ex, ey, _tipLeft, _tipTop, _tipRight - _tipLeft, _tipBottom - _tipTop)) return;
    int c, cx, cy, cw, ch;
    if (!filterCellAt(ex, ey, c, cx, cy, cw, ch)) {
        hideTooltip();
        return;
    }
    _tipLeft = cx;
    _tipTop = cy;
    _tipRight = cx + cw;
    _tipBottom = cy + ch;
    adt::LongString text;
    if (!column(c)->filterTooltip(text)) {
        tooltip(nullptr);
        return;
    }
    copy_tooltip(text.c_str());
    Fl_Tooltip::enter_area(this, cx - x(), cy - y(), cw, ch, tooltip());
}

int Grid::typedEdit() {
    if (Fl::event_length() <= 0 || Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return 0;
    _editByF2 = 0;
    GridEditRequest request;
    request.kind = 1;
    request.key = Fl::event_key();
    request.text = adt::LongString(Fl::event_text(), Fl::event_length());
    requestEdit(request);
    return afterTypedEdit() ? 1 : 0;
}

void Grid::popupMenuAtCurrent(PopupMenu& menu) {
    int cx, cy, cw, ch;
    if (cellRect(_curCol, _curRow, cx, cy, cw, ch))
        menu.requestPopup(cx + cw, cy);
    else
        menu.requestPopup(Fl::event_x(), Fl::event_y());
}

int Grid::handle_key(int) {
    _clickOnCurrent = 0;
    const int key = Fl::event_key();
    if (key < 0xFFE1 || key > 0xFFEA || key == 0xFFE6) stopColumnDrag(false);
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    const bool shift = (mods & FL_SHIFT) != 0, ctrl = (mods & FL_CTRL) != 0, alt = (mods & FL_ALT) != 0;
    if (!(key == FL_Up || key == FL_Down || mods == FL_CTRL)) _selectAnchor = -1;
    const int count = columnCount();
    switch (key) {
        case '0':
            if (mods == FL_CTRL) {
                if (!(_flags & kZoom)) return 0;
                _zoom = 1.0;
                resetView(true);
                return 1;
            }
            return typedEdit();
        case 'a':
        case 'A':
            if (mods == FL_CTRL) {
                selectAll();
                return 1;
            }
            return typedEdit();
        case FL_Enter:
        case FL_KP_Enter: {
            if (mods & (FL_SHIFT | FL_CTRL | FL_ALT)) return 0;
            const bool carriesText = Fl::event_length() > 0 && uint8_t(Fl::event_text()[0]) >= 0x20;
            if (carriesText) return 1;
            GridEditRequest request;
            request.kind = 2;
            request.key = key;
            requestEdit(request);
            if (_curCol >= 0 && _curCol < count) {
                GridCellAction action;
                action.column = column(_curCol);
                cellRect(_curCol, _curRow, action.x, action.y, action.w, action.h);
                action.kind = 2;
                if (cellButtonKind(action.column) == GridColumn::kDropDown)
                    openDropDown(action);
                else
                    cellButtonClick(action);
            }
            return 1;
        }
        case FL_Escape:
            stopColumnDrag(false);
            if (filterEditorShown()) {
                closeFastFilter();
                return 1;
            }
            if (editorShown()) {
                cancelEdit();
                return 0;
            }
            if (!mods) {
                hasSelectedRows();
                clearSelection();
            }
            return 0;
        case FL_Home:
            if (!mods) {
                _firstCol = 0;
                setCurrentColumn(0, 1);
                rebuildColumns();
                return 1;
            }
            if (mods == FL_CTRL) {
                _topRow = 0;
                setCurrentRow(effectiveFixedRows(), 1);
                return 1;
            }
            return 0;
        case FL_End:
            if (!mods) {
                int last = count > 0 ? count - 1 : 0;
                _firstCol = last;
                if (count > 0) {
                    int dx, dy, dw, dh;
                    dataArea(dx, dy, dw, dh);
                    int remaining = dw - zoomed(column(_firstCol)->width);
                    while (_firstCol > 0 && zoomed(column(_firstCol - 1)->width) <= remaining) {
                        --_firstCol;
                        remaining -= zoomed(column(_firstCol)->width);
                    }
                }
                setCurrentColumn(last, -1);
                return 1;
            }
            if (mods == FL_CTRL) {
                _topRow = std::max(_rowCount - _rowsPerPage, 0);
                setCurrentRow(_rowCount - 1, -1);
                return 1;
            }
            return 0;
        case FL_Left:
        case FL_Right:
            if (ctrl || alt) return 0;
            if (shift) toggleColumnSelection(_curCol);
            if (key == FL_Left)
                setCurrentColumn(_curCol - 1, -1);
            else
                setCurrentColumn(_curCol + 1, 1);
            return 1;
        case FL_Up:
        case FL_Down:
            if (key == FL_Down && mods == FL_ALT) {
                if (_curCol < 0 || _curCol >= count) return 1;
                const GridColumnRef& col = column(_curCol);
                const uint8_t kind = cellButtonKind(col);
                GridCellAction action;
                if ((kind == GridColumn::kArrow || kind == GridColumn::kDropDown) &&
                    cellRect(_curCol, _curRow, action.x, action.y, action.w, action.h)) {
                    action.column = col;
                    action.kind = 1;
                    if (kind == GridColumn::kDropDown)
                        openDropDown(action);
                    else
                        cellButtonClick(action);
                }
                return 1;
            }
            if (ctrl || alt) return 0;
            if (shift && _curRow != _selectAnchor) {
                toggleRowSelection(_curRow);
                _selectAnchor = _curRow;
            }
            if (key == FL_Up)
                setCurrentRow(_curRow - 1, -1);
            else
                setCurrentRow(_curRow + 1, 1);
            return 1;
        case FL_Page_Up:
        case FL_Page_Down: {
            if (alt) return 0;
            const int old = _curRow;
            if (key == FL_Page_Up) {
                if (ctrl) {
                    setCurrentRow(_topRow, -1);
                } else {
                    _topRow = std::max(_topRow - _rowsPerPage, 0);
                    setCurrentRow(_curRow - _rowsPerPage, -1);
                }
                if (shift)
                    for (int i = old; i >= _curRow; --i) toggleRowSelection(i);
            } else {
                if (ctrl) {
                    setCurrentRow(_curRow + _rowsPerPage, 1);
                } else {
                    _topRow = std::max(std::min(_topRow + _rowsPerPage, _rowCount - _rowsPerPage), 0);
                    setCurrentRow(_curRow + _rowsPerPage, 1);
                }
                if (shift)
                    for (int i = old; i <= _curRow; ++i) toggleRowSelection(i);
            }
            return 1;
        }
        case FL_Menu: {
            PopupMenu* menu = contextMenu();
            if (!menu) return 0;
            popupMenuAtCurrent(*menu);
            return 1;
        }
        default:
            break;
    }
    if (key == FL_F + 2) {
        if (mods) return 0;
        _editByF2 = 1;
        GridEditRequest request;
        request.kind = 1;
        request.key = key;
        requestEdit(request);
        return 1;
    }
    return typedEdit();
}

}  // namespace gui
