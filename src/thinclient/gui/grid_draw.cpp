// Painting the grid: the off-screen copy, background and frame, header,
// fast-filter row, rows with their indicator, selection fills, borders and
// in-cell buttons, separators of the fixed part, drag and resize marks,
// the load-more line and the zoom label.
#include <cmath>
#include <cstdio>

#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/gl_context_generation.h"
#include "gui/grid.h"
#include "gui/offscreen_painter.h"
#include "gui/paint/paint_painter.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

constexpr uint32_t kGridButtonPressedFill = 0xC1DCFC00;
constexpr uint32_t kGridButtonHoverFrame = 0xDBEAFD00;
constexpr uint32_t kGridButtonFrame = 50;
constexpr uint32_t kGridSpinLine = 0x99999900;
constexpr uint32_t kGridFixedBorder = 0xA0A0A000;
constexpr uint32_t kGridZoomText = 0x80808000;

int gridBorderLineCount(uint8_t kind) {
    switch (kind) {
        case 2: return 1;
        case 3: return 2;
        case 4: return 4;
        default: return 0;
    }
}

// A vertical two-colour gradient from top to bottom.
void gridGradientRect(uint32_t top, uint32_t bottom, int x, int y, int w, int h) {
    paint::Painter* painter = paint::activePainter;
    if (!painter || w <= 0 || h <= 0) return;
    const int t = int(top), b = int(bottom);
    painter->fillShadedTriangle(x, y, t, 255, x + w, y, t, 255, x, y + h, b, 255);
    painter->fillShadedTriangle(x + w, y, t, 255, x + w, y + h, b, 255, x, y + h, b, 255);
}

}  // namespace

void Grid::draw() {
    if (_flags & kOffscreen) {
        if (_deferPaint) {
            _deferPaint = 0;
            Fl_Layout_Switches::relayout_all = true;
            Fl::damage(FL_DAMAGE_CHILD);
        } else {
            paint::OffScreen* copy = _offscreen.get();
            const bool stale = !copy || copy->textureVersion != copy->wantedVersion ||
                               copy->textureEpoch != gl_context_generation || copy->pixelScale() != Fl::pixel_scale;
            if (stale && offscreenStale()) {
                paint::OffScreenCapture capture(_offscreen, *this);
                fl_push_no_clip();
                drawContent();
                fl_pop_clip();
                if (_offscreen) _offscreen->surfaceVersion = _offscreen->wantedVersion;
                capture.end();
            }
        }
        if (!_offscreen) return;
        _offscreen->drawTexture(x(), y());
        draw_children();
        return;
    }
    drawContent();
    draw_children();
}

void Grid::drawContent() {
    _state |= kPainting;
    setGridFont();
    const GridStyle& st = style();
    if (box() == kBoxType) {
        if (st._color != kNone) fl_rectf(x(), y(), w(), h(), Fl_Color(st._color));
    } else {
        draw_box();
    }
    const int cx = x() + clientLeft(), cy = y() + clientTop();
    const int cw = w() - nonClientWidth(), ch = h() - nonClientHeight();
    fl_push_clip(cx - 1, cy, cw + 1, ch);
    if (_lines.layers.count() == 0) {
        _layerHeader = _lines.addLayer(kHeaderLineColour);
        _layerFocus = _lines.addLayer(st._currentBorderColor);
        _layerCell = _lines.addLayer(kCellLineColour);
        _layerLight = _lines.addLayer(kLightLineColour);
        _layerDrag = _lines.addLayer(kDragLineColour);
    }
    _currentVisible = 0;
    drawCells(cx, cy, cw, ch);
    fl_pop_clip();
    if (box() == kBoxType) {
        const uint32_t parentColour = parent() ? uint32_t(parent()->color()) : uint32_t(-256);
        uint32_t sides = 0;
        if (_frameSides & 1) sides |= GridStyle::kCellLeft;
        if (_frameSides & 4) sides |= GridStyle::kCellRight;
        if (_frameSides & 2) sides |= GridStyle::kCellTop;
        if (_frameSides & 8) sides |= GridStyle::kCellBottom;
        st.drawCellFrame(SDL_Rect{x(), y(), w(), h()}, parentColour, sides);
    }
    _state &= ~uint32_t(kPainting);
}

int Grid::layerFor(uint32_t colour) {
    for (uint32_t i = 0; i < _lines.layers.count(); ++i) {
        if (_lines.layers[i].colour == colour) return int(i);
    }
    return _lines.addLayer(colour);
}

bool Grid::drawCells(int ax, int ay, int aw, int ah) {
    int top = ay, height = ah;
    if (_flags & kNoHeader) {
        top += 1;
        height -= 1;
    }
    const int ind = indicatorWidth();
    DrawInfo info;
    info.x = ax;
    info.y = top;
    info.w = aw;
    info.h = height;
    info.right = ax + aw;
    info.bottom = top + height;
    info.curX = ax + ind;
    info.curY = top + _headerHeight;
    info.columnSelection = hasColumnSelection() ? 1 : 0;
    if (isHorzScrollable()) info.bottom -= horzBarRoom();
    if (isVertScrollable()) info.right -= vertBarRoom();
    info.bottom -= zoomed(_footerHeight) + zoomed(_moreHeight);

    if (!(_flags & kNoHeader)) drawHeader(ax, top, info.right, info.bottom);
    if (_state & kFilterRowShown) drawFilterRow(ax, top + _captionHeight, info.right);
    if (hasExtraRow()) drawExtraRow(info);

    const int dataTop = info.curY;
    const int fixedRows = effectiveFixedRows();
    // A row cut by the bottom must not paint over the footer or the
    // load-more line below it.
    fl_push_clip(ax - 1, top, aw + 1, std::max(0, info.bottom - top));
    int fixedLineY = 0;
    int rowsEnd = info.curY;
    int rowsRight = info.curX;
    bool anyRow = false;
    auto drawOne = [&](int r) {
        if (info.curY >= info.bottom) return false;
        info.row = r;
        info.rowState = isRowSelected(r);
        info.rowHeight = zoomed(rowHeight(r));
        drawRow(info);
        rowsEnd = info.curY;
        rowsRight = info.curX;
        anyRow = true;
        return true;
    };
    bool fixedFit = true;
    for (int r = 0; r < fixedRows; ++r) {
        if (!drawOne(r)) {
            fixedFit = false;
            break;
        }
    }
    if (fixedRows > 0 && fixedFit) fixedLineY = info.curY - 1;
    for (int r = std::max(_topRow, fixedRows); r < _rowCount; ++r) {
        if (!drawOne(r)) break;
    }

    // The separator right of the fixed columns.
    const int count = columnCount();
    if (_fixedCols > 0 && _fixedCols < count) {
        int fixedSpan = 0;
        for (int c = 0; c < _fixedCols; ++c) fixedSpan += zoomed(column(c)->width) + 1;
        const int sepX = ax + ind + fixedSpan - 1;
        const int lineEnd = std::min(info.bottom, rowsEnd) - 1;
        if (sepX >= ax && sepX < info.right && lineEnd > dataTop) {
            GridBorder own;
            bool draws = true;
            if (column(_fixedCols)->cellBorder(GridColumn::kLeft, own) ||
                column(_fixedCols - 1)->cellBorder(GridColumn::kRight, own))
                draws = own.kind == 2 && own.colour == kGridFixedBorder;
            if (draws) _lines.addLine(_layerHeader, sepX, dataTop, sepX, lineEnd);
        }
    }
    if (fixedLineY > 0) {
        _lines.addLine(_layerHeader, ax + ind, fixedLineY, std::min(info.right, rowsRight) - 1, fixedLineY);
    }

    // Drag markers when no row placed them.
    if (!anyRow && _dragFrom >= 0) {
        int mx = ax + ind;
        for (int c = 0; c < count; ++c) {
            if (c >= _fixedCols && c < _firstCol) continue;
            const int w = zoomed(column(c)->width);
            if (c == _dragFrom) info.dragSourceX = mx;
            if (c == _dragTo) info.dragTargetX = mx + (_dragFrom < _dragTo ? w + 1 : 0);
            mx += w + 1;
        }
    }
    if (Fl::pushed() == this) {
        if (_resizeCol >= 0) _lines.addLine(_layerDrag, _resizeRight, top, _resizeRight, rowsEnd);
        if (_dragFrom >= 0 && info.dragSourceX >= 0) {
            for (int d = 1; d <= 2; ++d)
                _lines.addLine(_layerDrag, info.dragSourceX - d, _dragTop, info.dragSourceX - d, _dragTop + _dragHeight);
            const int tx = info.dragTargetX;
            if (_dragTo != _dragFrom && tx >= ax && tx <= info.right) {
                for (int d = 0; d <= 2; ++d) _lines.addLine(_layerDrag, tx - d, top, tx - d, info.bottom);
            }
        }
    }

    // Space under the rows, and the load-more line.
    const GridStyle& st = style();
    if (rowsEnd < info.bottom && st._color != kNone)
        fl_rectf(ax, rowsEnd, info.right - ax, info.bottom - rowsEnd, Fl_Color(st._color));
    _lines.draw();
    fl_pop_clip();
    if (_moreHeight) {
        _moreTop = std::min(rowsEnd, info.bottom);
        fl_font_scaled_style(labelfont(), 1, zoomed(labelsize()));
        fl_color(Fl_Color(_moreColor));
        fl_draw(_moreText.c_str(), ax, _moreTop + zoomed(_moreHeight));
    } else {
        _moreTop = -1;
    }

    if (_footer) drawFooter(ax + ind, info.bottom, info.right);
    afterDraw();
    drawScrollBars(*this, x() + w(), y() + h());

    if (_showZoom) {
        const int base = _rowHeight > 0 ? _rowHeight : 1;
        int size = std::min(int(std::lround(0.2 * ah)), int(std::lround(0.2 * aw)));
        size = std::max(base, std::min(size, 5 * base));
        fl_font_scaled_style(labelfont(), 1, size);
        fl_color(Fl_Color(kGridZoomText));
        char text[32];
        std::snprintf(text, sizeof text, "%ld%%", std::lround(_zoom * 100.0));
        drawText(text, ax, ay, aw, ah, 0);
    }
    return true;
}

void Grid::drawHeader(int hx, int hy, int right, int bottom) {
    if (_flags & kNoHeader) return;
    const int ind = indicatorWidth();
    GridHeaderCursor cursor;
    cursor.x = hx + ind;
    cursor.scrolledFrom = _fixedCols;
    cursor.scrolledTo = std::max(_firstCol, _fixedCols);
    cursor.clipLeft = hx + ind;
    cursor.defaultHeaderColour = defaultHeaderColour();
    const int captionHeight = (_state & kFilterRowShown) ? _captionHeight : _headerHeight;
    fl_push_clip(hx + ind, hy, std::max(0, right - hx - ind), captionHeight);
    for (uint32_t i = 0; i < _columns.count(); ++i) {
        GridColumn& col = *_columns[i];
        if (!col.isVisible()) continue;
        if ((_flags & kSkipEmptyBands) && col.hasChildren() && col.visibleChildren == 0) continue;
        gui::drawHeader(col, hy, cursor);
        if (cursor.x > right) break;
    }
    fl_pop_clip();
    if (ind) {
        fl_rectf(hx, hy, ind - 1, _headerHeight, Fl_Color(style()._indicatorColor));
        drawHeaderCorner(hx, hy, ind - 1, _headerHeight);
        const int by = hy + _headerHeight - 1, rx = hx + ind - 1;
        _lines.addCorner(_layerHeader, hx, by, rx, by, rx, hy);
    }
}

void Grid::drawFilterRow(int fx, int top, int right) {
    const GridStyle& st = style();
    if (_filterButton)
        _filterButton->resize(_filterButton->x(), top - 1, indicatorWidth() + 1, _filterRowHeight + 1);
    const int ind = indicatorWidth();
    bool anyText = _filterColumn != nullptr;
    for (int c = 0; c < columnCount() && !anyText; ++c) anyText = !column(c)->filterText.IsEmpty();
    const int h = _filterRowHeight;
    int x0 = fx + ind;
    int lastX = x0, lastW = -1;
    const int count = columnCount();
    auto cell = [&](int c) {
        if (x0 > right) return false;
        GridColumn& col = *column(c);
        const int w = zoomed(col.width);
        if (st._fastFilterColor != kNone) fl_rectf(x0 - 1, top - 1, w + 2, h + 1, Fl_Color(st._fastFilterColor));
        if (anyText) {
            if (_filterColumn == &col)
                _lines.addRect(_layerFocus, x0 - 1, top - 1, w + 2, h + 1);
            else
                _lines.addCorner(_layerCell, x0 + w, top - 1, x0 + w, top + h - 1, x0 - 1, top + h - 1);
        } else {
            _lines.addLine(_layerCell, x0 - 1, top + h - 1, x0 + w, top + h - 1);
        }
        fl_font(labelfont(), zoomed(labelsize()));
        fl_color(Fl_Color(st._fastFilterTextColor));
        GridFilterCellState cellState;
        cellState.edited = filterColumnEdited(col);
        cellState.editorModified = cellState.edited && filterEditorModified();
        cellState.colour = st._fastFilterTextColor;
        col.drawFilterCell(cellState, x0, top, w, h);
        lastX = x0;
        lastW = w;
        x0 += w + 1;
        return true;
    };
    bool more = true;
    for (int c = 0; c < _fixedCols && c < count && more; ++c) more = cell(c);
    for (int c = std::max(_firstCol, _fixedCols); c < count && more; ++c) more = cell(c);
    if (!anyText && lastW >= 0) _lines.addLine(_layerCell, lastX + lastW, top - 1, lastX + lastW, top + h - 1);
    if (!anyText) {
        int dx, dy, dw, dh;
        dataArea(dx, dy, dw, dh);
        const int shown = std::min(x0 - (fx + ind), dw);
        fl_font(labelfont(), zoomed(labelsize()));
        fl_color(Fl_Color(kGridZoomText));
        drawText(st._fastFilterText.c_str(), fx + ind, top, shown, h, TextClip, true);
    }
}

int Grid::drawRow(DrawInfo& info) {
    const int ind = indicatorWidth();
    const int rh = info.rowHeight;
    if (ind) {
        fl_rectf(info.x, info.curY, ind - 1, rh, Fl_Color(style()._indicatorColor));
        const int state = (info.rowState == kSelected ? 1 : 0) + (info.row == _curRow ? 8 : 0);
        drawIndicator(info.row, state, info.x, info.curY, ind - 1, rh);
        const int rx = info.x + ind - 1, by = info.curY + rh;
        _lines.addCorner(_layerHeader, info.x, by, rx, by, rx, info.y);
    }
    info.curX = info.x + ind;
    if (_fixedCols > 0) drawRowCells(info, 0, _fixedCols - 1);
    drawRowCells(info, std::max(_firstCol, _fixedCols), columnCount() - 1);
    info.curY += rh + 1;
    return rh + 1;
}

void Grid::drawIndicator(int row, int state, int ix, int iy, int iw, int ih) {
    if (state & 8) {
        const int tx = ix + iw - 2, ty = iy + ih / 2, d = zoomed(6);
        const bool selected = (state & 1) != 0;
        fl_color(Fl_Color(selected ? kIndicatorMarkSelected : kIndicatorMark));
        fl_polygon(tx, ty, tx - d, ty - d, tx - d, ty + d);
        fl_color(Fl_Color(selected ? 0x500F0F00 : 0x0F0F8000));
        fl_loop(tx, ty, tx - d, ty - d, tx - d, ty + d);
        return;
    }
    if (state & 1) {
        const int cx = ix + iw / 2, cy = iy + ih / 2;
        const int px[7] = {cx - 3, cx - 5, cx - 1, cx, cx + 3, cx + 1, cx - 1};
        const int py[7] = {cy, cy + 1, cy + 5, cy + 5, cy - 4, cy - 4, cy + 2};
        fl_color(Fl_Color(kIndicatorMarkSelected));
        for (int i = 1; i + 1 < 7; ++i) fl_polygon(px[0], py[0], px[i], py[i], px[i + 1], py[i + 1]);
        fl_color(Fl_Color(0x500F0F00));
        fl_begin_loop();
        for (int i = 0; i < 7; ++i) fl_vertex(px[i], py[i]);
        fl_end_loop();
    }
}

void Grid::addBorderLines(const GridBorder& border, int x1, int y1, int x2, int y2, int dx, int dy) {
    if (border.colour == kNone) return;
    const int n = gridBorderLineCount(border.kind);
    if (!n) return;
    const int layer = layerFor(border.colour);
    for (int i = 0; i < n; ++i) _lines.addLine(layer, x1 + i * dx, y1 + i * dy, x2 + i * dx, y2 + i * dy);
}

void Grid::drawCellBorders(DrawInfo& info, int c, int cx, int cy, int cw, int ch, bool verticalOnly) {
    GridColumn& col = *column(c);
    GridBorder border;
    if (!verticalOnly && !(_flags & kNoHorzLines)) {
        if (col.cellBorder(GridColumn::kTop, border)) addBorderLines(border, cx, cy, cx + cw, cy, 0, 1);
        col.cellBorder(GridColumn::kBottom, border);
        addBorderLines(border, cx, cy + ch, cx + cw, cy + ch, 0, -1);
    }
    if (!(_flags & kNoVertLines)) {
        if (c == 0) {
            col.cellBorder(GridColumn::kLeft, border);
            addBorderLines(border, cx - 1, cy, cx - 1, cy + ch, 1, 0);
        }
        GridBorder right;
        const bool nextDefines = c + 1 < columnCount() && column(c + 1)->cellBorder(GridColumn::kLeft, right);
        if (!nextDefines) col.cellBorder(GridColumn::kRight, right);
        addBorderLines(right, cx + cw, cy, cx + cw, cy + ch, -1, 0);
    }
}

void Grid::drawButtonBackground(int state, int bx, int by, int bw, int bh) {
    if (state == 1) {
        fl_rectf(bx + 1, by + 1, bw - 2, bh - 2, Fl_Color(kGridButtonPressedFill));
    } else if (state == 2) {
        lightGradientFill(bx + 2, by + 2, bw - 4, bh - 4);
        fl_rect(bx + 1, by + 1, bw - 2, bh - 2, Fl_Color(kGridButtonHoverFrame));
    } else {
        fl_rectf(bx + 1, by + 1, bw - 2, bh - 2, Fl_Color(defaultHeaderColour()));
    }
    fl_rect(bx, by, bw, bh, Fl_Color(kGridButtonFrame));
}

void Grid::drawCellButton(int kind, int c, int row, int bx, int by, int bw, int bh) {
    auto stateFor = [&](int ty, int th) {
        if (!Fl::event_inside(bx, ty, bw, th)) return 0;
        if (Fl::pushed() != this) return 2;
        return (_buttonPressed && _pressedCol == c && _pressedRow == row) ? 1 : 0;
    };
    if (kind == GridColumn::kSpin) {
        const int half = bh / 2;
        drawButtonBackground(stateFor(by, half), bx, by, bw, half);
        drawButtonBackground(stateFor(by + half, bh - half), bx, by + half, bw, bh - half);
        fl_color(Fl_Color(kGridSpinLine));
        fl_xyline(bx + 1, by + half, bx + bw - 2);
        fl_color(FL_BLACK);
        const int mx = bx + bw / 2;
        const int uy = by + half / 2;
        fl_polygon(mx - 3, uy + 1, mx + 3, uy + 1, mx, uy - 2);
        const int dy = by + half + (bh - half) / 2;
        fl_polygon(mx - 3, dy - 1, mx + 3, dy - 1, mx, dy + 2);
        return;
    }
    drawButtonBackground(stateFor(by, bh), bx, by, bw, bh);
    if (kind == GridColumn::kEllipsis) {
        fl_color(labelcolor());
        drawText("...", bx, by, bw, bh, 0);
    } else {
        fl_color(FL_BLACK);
        const int mx = bx + bw / 2, my = by + bh / 2;
        fl_polygon(mx - 3, my - 1, mx + 3, my - 1, mx, my + 2);
    }
}

void Grid::drawRowCells(DrawInfo& info, int first, int last) {
    const int count = columnCount();
    if (first > last) return;
    const int row = info.row;
    if (_flags & kPremeasureSpans) {
        const int saved = info.curX;
        for (int c = 0; c < count; ++c) {
            if (column(c)->drawKind() == 2)
                c = drawInMultipleCells(info, c, count - 1, true);
            else
                info.curX += column(c)->width + 1;
        }
        info.curX = saved;
    }
    const GridStyle& st = style();
    const bool focused = Fl::focus() == this;
    const bool oneColumn = count == 1 && indicatorWidth() == 0;
    for (int c = first; c <= last && c < count; ++c) {
        if (info.curX >= info.right) break;
        const GridColumnRef& col = column(c);
        if (isCurrentCell(c, row, _curCol, _curRow)) _currentVisible = 1;
        if (col->drawKind() == 2) {
            c = drawInMultipleCells(info, c, last, false);
            continue;
        }
        const int w = zoomed(col->width);
        int cx = info.curX, cy = info.curY, cw = w, ch = info.rowHeight;
        if (c == _dragFrom) info.dragSourceX = info.curX;
        if (c == _dragTo) info.dragTargetX = info.curX + (_dragFrom < _dragTo ? w + 1 : 0);
        if (prepareCell(col, c, row, cx, cy, cw, ch)) {
            beforeCell(c, row);
            const bool current = hasExtraRow() ? c == _curCol : isCurrentCell(c, row, _curCol, _curRow);
            const bool currentRule = current && (focused || _showCurrentFrame);
            bool fill;
            if (info.rowState == 1)
                fill = currentRule;
            else if (info.rowState == kSelected)
                fill = !info.columnSelection || isColumnSelected(c) == kSelected;
            else
                fill = info.columnSelection ? false : currentRule;
            if (isCellSelected(row, c) == kSelected) fill = true;

            drawCellBorders(info, c, cx, cy, cw, ch, false);

            int fx = cx, fw = cw;
            bool filled = false;
            if ((_flags & kNoSelectionFill) || !fill ||
                (!(st._highlight & GridStyle::kHighlightCurrentCell) && st._altCurrentCellColor == 0)) {
                const uint32_t colour = cellColor(col, c, row);
                if (colour == kNone) {
                    if (focused && info.rowState == 1 && (st._highlight & GridStyle::kHighlightCurrentRow))
                        fl_rectf(cx, cy, cw, ch, Fl_Color(st._currentRowColor));
                } else {
                    fl_rectf(cx, cy, cw + 1, ch + 1, Fl_Color(colour));
                }
            } else {
                if (c == 0 && _firstColumnInset) {
                    fx = cx + _firstColumnInset;
                    fw = _firstColumnFillWidth ? _firstColumnFillWidth : cw - _firstColumnInset;
                }
                uint32_t colour = st._currentCellColor;
                if (!current && info.rowState == kSelected && st._altCurrentCellColor != kNone)
                    colour = st._altCurrentCellColor;
                if (st._highlight & GridStyle::kSelectedGradient)
                    gridGradientRect(colour, st._currentCellLightColor, fx, cy, fw, ch);
                else
                    fl_rectf(fx, cy, fw, ch, Fl_Color(colour));
                if (fx > cx) {
                    uint32_t inset = cellColor(col, c, row);
                    if (inset == kNone) {
                        inset = st._color;
                        if ((st._highlight & GridStyle::kColorSlot0Set) && (row & 1) && st._colorSlot0 != kNone)
                            inset = st._colorSlot0;
                    }
                    fl_rectf(cx, cy, fx - cx, ch, Fl_Color(inset));
                }
                filled = true;
            }

            int state = (filled ? kCellFilled : 0) | (c == _curCol ? kCellCurrentColumn : 0) |
                        (row == _curRow ? kCellCurrentRow : 0);
            const uint8_t kind = current ? cellButtonKind(col) : 0;
            int contentW = cw;
            int bw = 0;
            if (kind) {
                bw = std::min(cw, _cellButtonWidth);
                contentW = cw - bw;
            }
            if (col->cellFontInherited)
                setGridFont();
            else
                fl_font(col->cellFont.face, zoomed(col->cellFont.size));
            drawDataCell(col, state, c, row, cx, cy, contentW, ch);
            if (kind) {
                drawCellButton(kind, c, row, cx + contentW, cy, bw, ch);
            } else if (col->showsButtonInEveryRow(row)) {
                const int ew = std::min(cw, _cellButtonWidth);
                drawButtonBackground(0, cx + cw - ew, cy, ew, ch);
                fl_color(labelcolor());
                drawText("...", cx + cw - ew, cy, ew, ch, 0);
            }
            if (current && focused) {
                if (oneColumn)
                    _lines.addRect(_layerFocus, cx, cy - 1, cw + 1, ch + 2);
                else
                    _lines.addRect(_layerFocus, fx - 1, cy - 1, fw + 2, ch + 2);
            }
        } else if (!(_flags & kNoVertLines)) {
            drawCellBorders(info, c, cx, cy, cw, ch, true);
        }
        info.curX += w + 1;
    }
}

}  // namespace gui
