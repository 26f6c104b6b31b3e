// The totals grid: the cell texts with "?" for values not computed yet,
// its own row and column selection, the tab-separated copy, the popup
// menu and the hand cursor over pending values.
#include <algorithm>
#include <vector>

#include "core/core_strings.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"
#include "gui/grid_column.h"
#include "gui/gui_window.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"
#include "tools/proxy_clipboard.h"
#include "totals_window.h"

namespace gui {

namespace {

const char* const kTotalsCaptions[TotalsGrid::kColumnCount] = {"Столбец таблицы", "Сумма", "Сред. арифм.",
                                                               "Мин.", "Макс."};

MenuItem totalsMenuItem(int id, const char* text, uint8_t flags = 0, uint32_t shortcut = 0) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.flags = flags;
    item.shortcut = shortcut;
    return item;
}

// The window the grid sits in, for its cursor.
Window* totalsWindowOf(Fl_Widget* widget) {
    for (Fl_Widget* w = widget->parent(); w; w = w->parent())
        if (auto* window = dynamic_cast<Window*>(w)) return window;
    return nullptr;
}

bool totalsActiveChain(Fl_Widget* widget) {
    for (Fl_Widget* w = widget; w; w = w->parent())
        if (!w->active()) return false;
    return true;
}

}  // namespace

TotalsGrid::TotalsGrid(Grid* owner, GridTotalsSource* source)
    : Grid(nullptr), _owner(owner), _source(source) {
    for (int c = 0; c < kColumnCount; ++c) {
        GridColumnRef column = GridColumn::create();
        column->caption = kTotalsCaptions[c];
        column->width = kColumnWidth;
        if (c == 0) column->flags |= kCaptionColumnFlag;
        addColumn(column);
    }
    adt::SharedPtr<GridStyle> own = ownStyle();
    if (own && own->_copied) own->_color = kPrivateBaseColour;
    _menuItems[0] = totalsMenuItem(kComputeField, "Вычислить итог столбца");
    _menuItems[1] = totalsMenuItem(kComputeAll, "Вычислить итоги по всем столбцам");
    _menuItems[2] = totalsMenuItem(-1, "", MenuItem::Divider);
    _menuItems[3] = totalsMenuItem(kShowColumn, "Показать столбец");
    _menuItems[4] = totalsMenuItem(-1, "", MenuItem::Divider);
    _menuItems[5] = totalsMenuItem(kCopy, "Копировать", 0, FL_CTRL | 'c');
    _menuItems[6] = MenuItem();
    _menu.items = _menuItems;
    _menu.onItemSelected.bind(this, &TotalsGrid::onMenuChosen);
}

TotalsGrid::~TotalsGrid() = default;

void TotalsGrid::setTotals(const adt::Array<FieldTotal>& totals) {
    _totals.clear();
    for (const FieldTotal& t : totals) _totals.add(t);
    setRowCount(int(_totals.count()));
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
    invalidate();
    redraw();
}

adt::LongString TotalsGrid::cellText(int column, int row) const {
    if (!rowInRange(row)) return {};
    const FieldTotal& t = _totals[size_t(row)];
    switch (column) {
        case 0:
            return t.caption;
        case 1:
            return t.sumText;
        case 2:
            return t.meanText;
        case 3:
            return t.minimumText;
        case 4:
            return t.maximumText;
        default:
            return {};
    }
}

bool TotalsGrid::pendingValueCell(int column, int row) const {
    return column >= 1 && column <= 4 && rowInRange(row) && !_totals[size_t(row)].complete();
}

void TotalsGrid::draw() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    if (cw > 0 && ch > 0) Grid::draw();
}

void TotalsGrid::drawDataCell(const GridColumnRef&, int, int columnIndex, int row, int x, int y, int w,
                              int h) {
    if (!rowInRange(row) || columnIndex > 4 || columnIndex < 0) return;
    adt::LongString text = cellText(columnIndex, row);
    if (columnIndex >= 1 && text.IsEmpty()) text = "?";
    if (w - 4 <= 0 || h - 4 <= 0) return;
    fl_color(Fl_Color(kTextColour));
    const uint32_t align = (columnIndex == 0 ? TextAlignLeft : TextAlignRight) | TextClip;
    fl_push_clip(x + 2, y + 2, w - 4, h - 4);
    drawText(text.c_str(), x + 2, y + 2, w - 4, h - 4, align);
    fl_pop_clip();
}

bool TotalsGrid::rowSelected(int row) const {
    return _rows.indexOf(double(row) + 1) >= 0;
}

bool TotalsGrid::columnSelected(int column) const {
    return _columns.indexOf(column + 1) >= 0;
}

Grid::SelectionState TotalsGrid::isRowSelected(int row) {
    if (rowSelected(row)) return kSelected;
    return row == currentRow() ? 1 : 0;
}

void TotalsGrid::toggleRowSelection(int row) {
    const ptrdiff_t at = _rows.indexOf(double(row) + 1);
    if (at >= 0)
        _rows.deleteAt(size_t(at));
    else
        _rows.add(double(row) + 1);
    redraw();
}

Grid::SelectionState TotalsGrid::isColumnSelected(int column) {
    if (columnSelected(column)) return kSelected;
    return column == currentColumn() ? 1 : 0;
}

void TotalsGrid::toggleColumnSelection(int column) {
    const ptrdiff_t at = _columns.indexOf(column + 1);
    if (at >= 0)
        _columns.deleteAt(size_t(at));
    else
        _columns.add(column + 1);
    redraw();
}

void TotalsGrid::selectColumn(int column) {
    _columns.clear();
    _columns.add(column + 1);
    if (_rows.isEmpty()) selectAllRows();
    redraw();
}

void TotalsGrid::selectAllRows() {
    // A set of what is already there keeps this linear for long lists.
    std::vector<bool> present(size_t(rowCount()) + 1, false);
    for (double v : _rows)
        if (v >= 1 && v <= rowCount()) present[size_t(v)] = true;
    for (int r = 1; r <= rowCount(); ++r)
        if (!present[size_t(r)]) _rows.add(double(r));
    redraw();
}

void TotalsGrid::clearSelection() {
    _rows.clear();
    _columns.clear();
    redraw();
}

bool TotalsGrid::copyText(adt::LongString& out) {
    out = adt::LongString();
    if (!_rows.isEmpty()) {
        bool firstRow = true;
        for (int r = 0; r < rowCount(); ++r) {
            if (!rowSelected(r)) continue;
            if (!firstRow) out += "\r\n";
            firstRow = false;
            bool firstCell = true;
            for (int c = 0; c < kColumnCount; ++c) {
                if (!_columns.isEmpty() && !columnSelected(c)) continue;
                if (!firstCell) out += "\t";
                firstCell = false;
                out += cellText(c, r);
            }
        }
        return true;
    }
    if (rowInRange(currentRow()) && currentColumn() >= 0) {
        out = cellText(currentColumn(), currentRow());
        return true;
    }
    return false;
}

void TotalsGrid::copy() {
    core::ProxyClipboard& clipboard = core::ProxyClipboard::instance();
    // A store in progress owns the clipboard's items.
    if (!clipboard.canLoad()) return;
    adt::LongString text;
    if (!copyText(text)) return;
    clipboard.clear();
    clipboard.write(text.c_str(), uint32_t(text.Length()));
    clipboard.storeToClipboard();
}

void TotalsGrid::computeField(int row) {
    if (!_source) return;
    if (rowInRange(row) && _totals[size_t(row)].column)
        _source->updateTotals(row);
    else
        _source->updateTotals(-1);
}

void TotalsGrid::runCommand(int command) {
    switch (command) {
        case kComputeField:
            computeField(currentRow());
            break;
        case kComputeAll:
            if (_source) _source->updateTotals(-1);
            break;
        case kShowColumn: {
            const int row = currentRow();
            const bool known = rowInRange(row) && _totals[size_t(row)].column;
            if (_owner) _owner->setCurrentColumn(known ? _totals[size_t(row)].columnIndex : -1, 0);
            break;
        }
        case kCopy:
            copy();
            break;
        default:
            break;
    }
}

int TotalsGrid::onMenuChosen(core::Callback* binding) {
    auto* grid = binding->receiverAs<TotalsGrid>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (grid && item) grid->runCommand(item->id);
    return 0;
}

void TotalsGrid::showMenuAtPointer() {
    _menu.popupAtMouse(_menuItems);
}

int TotalsGrid::handle_key(int event) {
    const int key = Fl::event_key();
    if (key == 'c' || key == 'C') {
        copy();
        return 1;
    }
    if (key == FL_Enter || key == FL_KP_Enter) {
        hideCellTooltip();
        return 0;
    }
    if (key == FL_Escape) {
        if (_rows.isEmpty()) return 0;
        Grid::handle_key(event);
        return 1;
    }
    if (key == FL_Menu) {
        showMenuAtPointer();
        return 1;
    }
    return Grid::handle_key(event);
}

bool TotalsGrid::onDoubleClick() {
    if (Fl::event_button() == 1) {
        const int row = currentRow();
        if (_owner && rowInRange(row) && _totals[size_t(row)].column)
            _owner->makeColumnCurrent(_totals[size_t(row)].column);
    }
    return false;
}

void TotalsGrid::updateHover(int ex, int ey) {
    Window* window = totalsWindowOf(this);
    int c, r, cx, cy, cw, ch;
    if (!cellAtWithRect(ex, ey, c, r, cx, cy, cw, ch)) {
        hideCellTooltip();
        if (window) window->setCursor(0);
        return;
    }
    if (window) window->setCursor(pendingValueCell(c, r) ? kHandCursor : 0);
    if (ex >= _tipLeft && ex < _tipRight && ey >= _tipTop && ey < _tipBottom) return;
    const adt::LongString text = cellText(c, r);
    fl_font(labelfont(), labelsize());
    if (!text.IsEmpty() && int(fl_width(text.c_str())) > cw - 4) {
        _tipLeft = cx;
        _tipTop = cy;
        _tipRight = cx + cw;
        _tipBottom = cy + ch;
        copy_tooltip(text.c_str());
        Fl_Tooltip::enter_area(this, cx - x(), cy - y(), cw, ch, tooltip());
    } else {
        hideCellTooltip();
    }
}

int TotalsGrid::handle_mouse(int event) {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    switch (event) {
        case FL_PUSH:
            if (Fl::event_button() == 1) {
                int c, r;
                if (cellAt(ex, ey, c, r) && pendingValueCell(c, r) && _source) _source->updateTotals(r);
            }
            break;
        case FL_RELEASE:
            if (Fl::event_button() == 3) {
                int c, r;
                if (cellAt(ex, ey, c, r)) {
                    setCurrentColumn(c, 0);
                    setCurrentRow(r, 0);
                    currentCellChanged();
                }
                showMenuAtPointer();
                return 1;
            }
            break;
        case FL_ENTER:
        case FL_MOVE:
            if (totalsActiveChain(this)) {
                int c, r;
                if (cellAt(ex, ey, c, r)) {
                    updateHover(ex, ey);
                    return 1;
                }
                hideCellTooltip();
            }
            break;
        case FL_LEAVE:
            if (totalsActiveChain(this))
                if (Window* window = totalsWindowOf(this)) window->setCursor(0);
            break;
        default:
            break;
    }
    return Grid::handle_mouse(event);
}

}  // namespace gui
