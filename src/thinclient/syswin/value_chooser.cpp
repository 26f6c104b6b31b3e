// The value chooser's list: rows with check boxes, images and texts,
// marks by click, Space and double click, the type-ahead search and the
// whole-text tooltip of rows too long for the list.
#include "value_chooser.h"

#include "core/core_strings.h"
#include "core/format_text.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/grid_column.h"
#include "gui/style_grid.h"
#include "gui/modal_chain.h"
#include "gui/style_check.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// Where the content of a row's cell starts and how wide it is.
constexpr int kChooserCellLeft = 3;
constexpr int kChooserCellRightRoom = 5;
// The image before the text, and the text after it.
constexpr int kChooserImageGap = 2;
constexpr int kChooserTextAfterImage = 22;

bool chooserPointIn(int px, int py, int x, int y, int w, int h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

ChooseValueGrid::ChooseValueGrid(Fl_Group* parent) : Grid(parent) {
    box(FL_FLAT_BOX);
    // The flat box is filled with the grid style's background.
    if (style()._color != kNone) color(Fl_Color(style()._color));
    // The whole-text tooltips of long rows come through the cell tooltips.
    _flags = kGridOptions | kCellTooltips;
    GridColumnRef column = GridColumn::create();
    column->widthMode = 2;
    column->flags |= GridColumn::kStretchable;
    addColumn(column);
}

ChooseValueGrid::~ChooseValueGrid() = default;

void ChooseValueGrid::replaceValues(const adt::Array<ChooseValue>& values) {
    _values.clear();
    for (const ChooseValue& v : values) _values.add(v);
    setRowCount(int(_values.count()));
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
    _searchText = adt::LongString();
    _searchRow = -1;
}

void ChooseValueGrid::collectChecked(adt::Array<double>& out, bool addCurrentWhenNone) {
    out.clear();
    for (const ChooseValue& v : _values)
        if (v.marked) out.add(v.id);
    if (addCurrentWhenNone && out.isEmpty() && validRow(currentRow())) out.add(_values[size_t(currentRow())].id);
}

void ChooseValueGrid::setAllChecked(bool on) {
    for (ChooseValue& v : _values) v.marked = on;
    redrawRows();
}

void ChooseValueGrid::toggleMark(int row) {
    if (!validRow(row)) return;
    _values[size_t(row)].marked = !_values[size_t(row)].marked;
    redrawRows();
}

void ChooseValueGrid::redrawRows() {
    invalidate();
    redraw();
}

bool ChooseValueGrid::search(const adt::LongString& text, int firstRow) {
    if (text.IsEmpty()) return false;
    for (int r = std::max(firstRow, 0); r < int(_values.count()); ++r) {
        const adt::LongString rowText = core::removeLineBreaks(_values[size_t(r)].text);
        if (!core::containsTextNoCase(rowText, text)) continue;
        _searchRow = r;
        setCurrentRow(r);
        redrawRows();
        return true;
    }
    return false;
}

bool ChooseValueGrid::checkBoxRect(int row, int& bx, int& by) const {
    int cx, cy, cw, ch;
    if (!validRow(row) || !const_cast<ChooseValueGrid*>(this)->cellRect(0, row, cx, cy, cw, ch)) return false;
    bx = cx + kChooserCellLeft;
    by = ch - 4 <= kCheckSize ? cy + 4 : cy + 4 + (ch - 20) / 2;
    return true;
}

void ChooseValueGrid::drawDataCell(const GridColumnRef&, int, int, int row, int x, int y, int w, int h) {
    if (!validRow(row)) return;
    const ChooseValue& v = _values[size_t(row)];
    int cx = x + kChooserCellLeft;
    const int right = cx + (w - kChooserCellRightRoom);
    const int textH = h - 4;
    if (w - kChooserCellRightRoom <= 0 || textH <= 0) return;
    if (_showChecks) {
        const int by = textH <= kCheckSize ? y + 4 : y + 4 + (h - 20) / 2;
        const uint32_t flags = RadioButtonStyle::kCheckActive | (v.marked ? RadioButtonStyle::kCheckOn : 0);
        CheckboxStyle::instance().draw(cx, by, flags);
        cx += kCheckSize;
    }
    int textX = cx + kChooserImageGap;
    if (v.image >= 1) {
        drawImageListIcon(v.image, ImageSize16, cx + kChooserImageGap, y + 2 + (h - 20) / 2);
        textX = cx + kChooserTextAfterImage;
    }
    if (right - textX <= 0) return;
    fl_color(FL_BLACK);
    fl_push_clip(textX, y + 1, right - textX, textH);
    drawText(v.text.c_str(), textX, y + 1, right - textX, textH, TextAlignLeft | TextAlignTop | TextClip);
    fl_pop_clip();
}

int ChooseValueGrid::handle_key(int event) {
    const int key = Fl::event_key();
    const bool hasText = Fl::event_length() > 0;
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    if (key == FL_Escape) return 0;
    if (key == ' ' && hasText) {
        toggleMark(currentRow());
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

bool ChooseValueGrid::onDoubleClick() {
    if (Fl::event_button() != 1 || !validRow(currentRow())) return false;
    for (ChooseValue& v : _values) v.marked = false;
    _values[size_t(currentRow())].marked = true;
    redrawRows();
    Window* top = Modality::top();
    if (top && top->contains(this)) top->endModal(1);
    return true;
}

int ChooseValueGrid::handle_mouse(int event) {
    if (event == FL_DRAG) return 1;
    if (event == FL_PUSH && _showChecks && Fl::event_button() == 1 && !Fl::event_clicks()) {
        int c, r, bx, by;
        if (cellAt(Fl::event_x(), Fl::event_y(), c, r) && checkBoxRect(r, bx, by) &&
            chooserPointIn(Fl::event_x(), Fl::event_y(), bx, by, kCheckSize, kCheckSize))
            toggleMark(r);
    }
    return Grid::handle_mouse(event);
}

void ChooseValueGrid::showCellTooltip(int, int row, int x, int y, int w, int h) {
    if (!validRow(row)) {
        hideCellTooltip();
        return;
    }
    const ChooseValue& v = _values[size_t(row)];
    // The first column's room excludes the check box and 4 pixels.
    const int room = w - (_showChecks ? kCheckSize + 4 : 0);
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    const int textW = int(fl_width(v.text.c_str()));
    if (textW + 4 <= room) {
        hideCellTooltip();
        return;
    }
    _tipLeft = x;
    _tipTop = y;
    _tipRight = x + w;
    _tipBottom = y + h;
    copy_tooltip(v.text.c_str());
    Fl_Tooltip::enter_area(this, x - this->x(), y - this->y(), w, h, tooltip());
}

}  // namespace gui
