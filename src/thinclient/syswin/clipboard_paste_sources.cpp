// The left grids of the paste window: the source field list and the
// spreadsheet block, what they draw and the drags that start on them and
// end in the window's linkAtPoint.
#include <algorithm>
#include <string>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "clipboard_paste_grids.h"
#include "clipboard_paste_window.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/grid_column.h"
#include "gui/gui_window.h"
#include "gui/text_draw.h"

namespace dm {

namespace {

// The window a paste grid sits in, for the drag cursor.
gui::Window* pasteSourceWindowOf(Fl_Widget* widget) {
    for (Fl_Widget* w = widget->parent(); w; w = w->parent())
        if (auto* window = dynamic_cast<gui::Window*>(w)) return window;
    return nullptr;
}

void setPasteDragCursor(Fl_Widget* grid, int kind) {
    if (gui::Window* window = pasteSourceWindowOf(grid)) window->setCursor(kind);
}

// The indicator's number sits this far in from the left and the top.
constexpr int kIndicatorTextInset = 2;

}  // namespace

// Source fields ---------------------------------------------------------------------------------

FieldsListGrid::FieldsListGrid(ClipboardPasteWindow* owner) : gui::Grid(nullptr), _owner(owner) {
    gui::GridColumnRef column = gui::GridColumn::create();
    column->caption = "Источник";
    column->flags |= gui::GridColumn::kStretchable;
    column->minWidth = 1;
    addColumn(column);
}

FieldsListGrid::~FieldsListGrid() = default;

void FieldsListGrid::setFields(double srcId, const ClipboardFieldList* fields) {
    _srcId = srcId;
    _srcFields = fields;
    setRowCount(fields ? int(fields->count()) : 0);
    if (rowCount() == 0)
        _curRow = 0;
    else if (currentRow() >= rowCount())
        setCurrentRow(rowCount() - 1, 0);
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
    invalidate();
    redraw();
}

int FieldsListGrid::drawRow(DrawInfo& info) {
    // The current-row highlight covers the caption, not the icon.
    _firstColumnInset = PasteGridLook::kCaptionIndent;
    _firstColumnFillWidth = 0;
    if (_srcFields && info.row >= 0 && size_t(info.row) < _srcFields->count()) {
        fl_font(labelfont(), labelsize());
        _firstColumnFillWidth = int(fl_width((*_srcFields)[size_t(info.row)].caption.c_str()));
    }
    return gui::Grid::drawRow(info);
}

void FieldsListGrid::drawDataCell(const gui::GridColumnRef&, int, int, int row, int x, int y, int w, int h) {
    if (!_srcFields || row < 0 || size_t(row) >= _srcFields->count()) return;
    const Clipboard::FieldInfo& field = (*_srcFields)[size_t(row)];
    fl_color(Fl_Color(PasteGridLook::kTextColour));
    fl_font(labelfont(), labelsize());
    gui::drawImageListIcon(PasteGridLook::kFieldIconBase + field.type, gui::ImageSize16, x, y);
    if (field.caption.IsEmpty()) return;
    const int textX = x + PasteGridLook::kCaptionIndent, textW = w - PasteGridLook::kCaptionIndent;
    if (textW <= 0) return;
    fl_push_clip(textX, y, textW, h);
    gui::drawText(field.caption.c_str(), textX, y, textW, h, gui::TextAlignLeft | gui::TextAlignTop | gui::TextClip);
    fl_pop_clip();
}

int FieldsListGrid::handle_mouse(int event) {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    if (event == FL_PUSH && Fl::event_button() == 1) {
        int c, r;
        if (cellAt(ex, ey, c, r)) {
            _dragRow = r;
            setCurrentRow(r, 0);
            setPasteDragCursor(this, PasteGridLook::kMoveCursor);
            redraw();
            return 1;
        }
    } else if (event == FL_RELEASE) {
        const int source = _dragRow;
        _dragRow = -1;
        if (source >= 0) setPasteDragCursor(this, 0);
        if (_owner) _owner->linkAtPoint(ex, ey, source);
    }
    return gui::Grid::handle_mouse(event);
}

// Spreadsheet cells -----------------------------------------------------------------------------

ExcelGrid::ExcelGrid(ClipboardPasteWindow* owner) : gui::Grid(nullptr), _owner(owner) {
    _indicatorWidth = kIndicatorWidth;
    _flags |= kNoColumnDrag;
    _stretchColumns = 0;
}

ExcelGrid::~ExcelGrid() = default;

adt::LongString ExcelGrid::columnName(int index) {
    if (index < 0 || index >= kMaxColumns)
        throw adt::Exception("Обработка количества столбцов более ZZ не реализована");
    char name[3] = {0, 0, 0};
    if (index < 26) {
        name[0] = char('A' + index);
    } else {
        name[0] = char('A' + index / 26 - 1);
        name[1] = char('A' + index % 26);
    }
    return adt::LongString(name);
}

void ExcelGrid::init(const ClipboardCellList* cells, int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // A block past ZZ is refused before anything changes.
    if (cols > 0) columnName(cols - 1);
    _cells = cells;
    _rowCount = rows;
    _colCount = cols;
    _columns.clear();
    for (int i = 0; i < cols; ++i) {
        gui::GridColumnRef column = gui::GridColumn::create();
        column->caption = columnName(i);
        column->width = kColumnWidth;
        column->id = i;
        addColumn(column);
    }
    _lineCounts.clear();
    for (int r = 0; r < rows; ++r) {
        int tallest = 0;
        for (int c = 0; c < cols; ++c) {
            const size_t index = size_t(r) * size_t(cols) + size_t(c);
            ADT_ASSERT_TEXT(_cells && _cells->validIndex(index), "_cells->validIndex(index)");
            const adt::LongString& text = (*_cells)[index].text;
            const char* s = text.c_str();
            const int lines = 1 + int(std::count(s, s + text.Length(), '\n'));
            tallest = std::max(tallest, lines);
        }
        _lineCounts.add(tallest);
    }
    setRowCount(rows);
    _curRow = 0;
    _curCol = 0;
    _firstCol = 0;
    _topRow = 0;
    _requestedFixedCols = 1;
    rebuildColumns();
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
    invalidate();
    redraw();
}

int ExcelGrid::rowHeight(int row) const {
    if (row >= 0 && size_t(row) < _lineCounts.count() && _lineCounts[size_t(row)] > 0)
        return _rowHeight * _lineCounts[size_t(row)];
    return _rowHeight;
}

void ExcelGrid::drawDataCell(const gui::GridColumnRef& column, int, int, int row, int x, int y, int w, int h) {
    if (!_cells || !column || row < 0 || column->id < 0 || column->id >= _colCount) return;
    const size_t index = size_t(row) * size_t(_colCount) + size_t(column->id);
    if (index >= _cells->count()) return;
    const adt::LongString& text = (*_cells)[index].text;
    if (text.IsEmpty() || w <= 0 || h <= 0) return;
    fl_color(Fl_Color(PasteGridLook::kTextColour));
    fl_font(labelfont(), labelsize());
    fl_push_clip(x, y, w, h);
    gui::drawText(text.c_str(), x, y, w, h, gui::TextAlignLeft | gui::TextAlignTop | gui::TextClip);
    fl_pop_clip();
}

void ExcelGrid::drawIndicator(int row, int, int x, int y, int w, int h) {
    const std::string number = std::to_string(row + 1);
    fl_font(labelfont(), labelsize());
    const int textWidth = int(fl_width(number.c_str()));
    if (textWidth + 2 * kIndicatorTextInset > _indicatorWidth) {
        // Long numbers widen the column; the next pass lays it out.
        _indicatorWidth = textWidth + 2 * kIndicatorTextInset;
        relayout(kLayoutColumns | kLayoutRecompute);
        redraw();
    }
    const int tx = x + kIndicatorTextInset, ty = y + kIndicatorTextInset;
    const int tw = w - kIndicatorTextInset, th = h - kIndicatorTextInset;
    if (tw <= 0 || th <= 0) return;
    fl_color(Fl_Color(PasteGridLook::kTextColour));
    fl_push_clip(tx, ty, tw, th);
    gui::drawText(number.c_str(), tx, ty, tw, th, gui::TextAlignLeft | gui::TextAlignTop | gui::TextClip);
    fl_pop_clip();
}

int ExcelGrid::handle_mouse(int event) {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    if (event == FL_PUSH && Fl::event_button() == 1) {
        int c, r;
        int columnIndex = -1;
        if (cellAt(ex, ey, c, r)) {
            columnIndex = c;
            setCurrentRow(r, 0);
        } else {
            columnIndex = headerColumnAt(ex, ey);
        }
        if (columnIndex >= 0 && columnIndex < columnCount()) {
            setCurrentColumn(columnIndex, 0);
            _dragColumn = column(columnIndex)->id;
            setPasteDragCursor(this, PasteGridLook::kMoveCursor);
            redraw();
            return 1;
        }
    } else if (event == FL_RELEASE) {
        const int source = _dragColumn;
        _dragColumn = -1;
        if (source >= 0) setPasteDragCursor(this, 0);
        if (_owner) _owner->linkAtPoint(ex, ey, source);
    }
    return gui::Grid::handle_mouse(event);
}

}  // namespace dm
