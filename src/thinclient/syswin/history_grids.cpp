// The change history window's grids: columns, cell drawing with icons,
// copying with Ctrl+C, the record grid's hint and the notifications that
// keep the changed-fields grid and the value pane in step.
#include "syswin/history_grids.h"

#include "tools/proxy_clipboard.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/text_draw.h"
#include "syswin/history_window.h"

namespace gui {

namespace {

// Grid options of the record grid and of the other two.
constexpr uint32_t kRecordGridOptions = 0x10c;
constexpr uint32_t kOtherGridOptions = 0xc;
// An icon cell's text starts this far right of the cell's edge.
constexpr int kIconCellIndent = 18;
constexpr int kHistoryIconEdge = 16;

struct HistoryCaption {
    const char* caption;
    int32_t id;
};

constexpr HistoryCaption kExtendedRecordColumns[] = {
    {"Дата", kHistoryDate},
    {"Пользователь", kHistoryUser},
    {"Операция", kHistoryOperation},
    {"Форма", kHistoryForm},
    {"Транзакция", kHistoryTransaction},
    {"Событие", kHistoryEvent},
    {"Сессия", kHistorySession},
    {"Репликация", kHistoryReplication},
    {"ID Реплики", kHistoryReplicaId},
};
constexpr HistoryCaption kLimitedRecordColumns[] = {
    {"Дата", kHistoryDate},
    {"Пользователь", kHistoryUser},
    {"Значение", kHistoryValue},
    {"Операция", kHistoryOperation},
};
constexpr HistoryCaption kChangedFieldColumns[] = {
    {"Измененное поле", kHistoryChangedField},
    {"Новое значение", kHistoryNewValue},
};
constexpr HistoryCaption kValueColumns[] = {
    {"Дата", kHistoryDate},
    {"Пользователь", kHistoryUser},
    {"Операция", kHistoryOperation},
    {"Значение", kHistoryValue},
};

template <size_t N>
void addHistoryColumns(HistoryGrid& grid, const HistoryCaption (&columns)[N]) {
    for (const HistoryCaption& c : columns) grid.addHistoryColumn(c.caption, c.id);
    grid.rebuildColumns();
    grid.relayout(Grid::kLayoutRecompute);
}

bool isCopyKey() {
    const int key = Fl::event_key();
    if (key != 'c' && key != 'C') return false;
    return Fl::event_state(FL_CTRL) && !Fl::event_state(FL_SHIFT) && !Fl::event_state(FL_ALT);
}

}  // namespace

// HistoryGrid ---------------------------------------------------------------------------------

HistoryGrid::HistoryGrid(InlineHistory* form, HistoryGridKind kind, uint32_t options)
    : Grid(nullptr), _form(form), _kind(kind) {
    ADT_ASSERT(_form);
    _flags |= options;
}

GridColumnRef HistoryGrid::addHistoryColumn(const char* caption, int32_t id) {
    GridColumnRef column = GridColumn::create();
    column->caption = caption;
    column->id = id;
    column->flags |= GridColumn::kStretchable;
    column->widthMode = 1;
    addColumn(column);
    return column;
}

adt::LongString HistoryGrid::cellText(int columnIndex, int row) const {
    if (columnIndex < 0 || columnIndex >= columnCount() || row < 0) return adt::LongString();
    const int32_t id = column(columnIndex)->id;
    switch (_kind) {
        case HistoryGridKind::Records:
            return _form->recordCellText(id, row);
        case HistoryGridKind::ChangedFields:
            return _form->changedFieldText(id, row);
        case HistoryGridKind::Values:
            return _form->valueCellText(id, row);
    }
    return adt::LongString();
}

void HistoryGrid::drawDataCell(const GridColumnRef& column, int, int columnIndex, int row, int x, int y, int w,
                               int h) {
    const adt::LongString text = cellText(columnIndex, row);
    if (text.IsEmpty()) return;
    setGridFont();
    fl_color(labelcolor());
    const int left = x + stylePadLeft(), top = y + stylePadTop();
    int innerW = w - stylePadLeft() - stylePadRight();
    const int innerH = h - stylePadTop() - stylePadBottom();
    if (innerW <= 0 || innerH <= 0) return;
    int textLeft = left;
    const int32_t icon = _form->cellIcon(_kind, column->id, row);
    if (icon >= 0) {
        const int iconY = h < kHistoryIconEdge + 1 ? y : y + (h - kHistoryIconEdge) / 2;
        drawImageListIcon(icon, ImageSize16, x, iconY);
        textLeft = x + kIconCellIndent;
        innerW = x + w - stylePadRight() - textLeft;
        if (innerW <= 0) return;
    }
    fl_push_clip(textLeft, top, innerW, innerH);
    drawText(text.c_str(), textLeft, top, innerW, innerH, TextAlignLeft | TextAlignTop | TextClip);
    fl_pop_clip();
}

int HistoryGrid::handle_key(int event) {
    if (isCopyKey()) {
        copy_selection();
        return 1;
    }
    return Grid::handle_key(event);
}

void HistoryGrid::columnResized(const GridColumnRef&) {
    _form->markSettingsDirty();
}

bool HistoryGrid::can_copy() const {
    return hasCopyableData();
}

std::string HistoryGrid::selected_text() const {
    if (!hasCopyableData()) return {};
    return cellText(currentColumn(), currentRow()).c_str();
}

void HistoryGrid::copy_selection() {
    if (!can_copy()) return;
    const std::string text = selected_text();
    core::Clipboard::putData(text.c_str(), uint32_t(text.size()));
}

// RecordHistoryGrid ---------------------------------------------------------------------------

RecordHistoryGrid::RecordHistoryGrid(InlineHistory* form, bool extended)
    : HistoryGrid(form, HistoryGridKind::Records, kRecordGridOptions) {
    if (extended)
        addHistoryColumns(*this, kExtendedRecordColumns);
    else
        addHistoryColumns(*this, kLimitedRecordColumns);
}

RecordHistoryGrid::~RecordHistoryGrid() {
    if (Fl_Tooltip::is_current(this)) Fl_Tooltip::exit_(this);
}

bool RecordHistoryGrid::hasCopyableData() const {
    return !_form->data().records().isEmpty();
}

bool RecordHistoryGrid::drawCells(int x, int y, int w, int h) {
    if (_lastHeight >= 0 && _lastHeight != this->h()) _form->markSettingsDirty();
    _lastHeight = this->h();
    return Grid::drawCells(x, y, w, h);
}

void RecordHistoryGrid::currentCellChanged() {
    const auto& records = _form->data().records();
    const int row = currentRow();
    if (row < 0 || uint32_t(row) >= records.count()) return;
    _form->fieldsGrid().setRowCount(int(records[uint32_t(row)].changedFields.count()));
    _form->fieldsGrid().redraw();
}

void RecordHistoryGrid::showCellTooltip(int columnIndex, int row, int x, int y, int w, int h) {
    _hintLeft = x;
    _hintTop = y;
    _hintRight = x + w;
    _hintBottom = y + h;
    const adt::LongString text = row < rowCount() ? cellText(columnIndex, row) : adt::LongString();
    if (text.IsEmpty()) {
        _hintText = adt::LongString();
        hideTooltip();
        return;
    }
    _hintText = text;
    copy_tooltip(_hintText.c_str());
    Fl_Tooltip::enter_area(this, x - this->x(), y - this->y(), w, h, tooltip());
}

// ModFieldsGrid -------------------------------------------------------------------------------

ModFieldsGrid::ModFieldsGrid(InlineHistory* form) : HistoryGrid(form, HistoryGridKind::ChangedFields, kOtherGridOptions) {
    addHistoryColumns(*this, kChangedFieldColumns);
}

bool ModFieldsGrid::hasCopyableData() const {
    const auto& records = _form->data().records();
    const int entry = _form->recordGrid().currentRow();
    if (entry < 0 || uint32_t(entry) >= records.count()) return false;
    return currentRow() >= 0 && uint32_t(currentRow()) < records[uint32_t(entry)].changedFields.count();
}

bool ModFieldsGrid::drawCells(int x, int y, int w, int h) {
    if (_lastWidth >= 0 && _lastWidth != this->w()) _form->markSettingsDirty();
    _lastWidth = this->w();
    return Grid::drawCells(x, y, w, h);
}

void ModFieldsGrid::currentCellChanged() {
    if (Fl::focus() != this) return;
    _form->showChangedField(currentRow());
}

bool ModFieldsGrid::onDoubleClick() {
    if (Fl::event_state(FL_BUTTON1)) _form->showChangedField(currentRow());
    return true;
}

// ValHistoryGrid ------------------------------------------------------------------------------

ValHistoryGrid::ValHistoryGrid(InlineHistory* form) : HistoryGrid(form, HistoryGridKind::Values, kOtherGridOptions) {
    addHistoryColumns(*this, kValueColumns);
}

bool ValHistoryGrid::hasCopyableData() const {
    const ValHistory* shown = _form->data().current();
    return shown && !shown->entries.isEmpty();
}

}  // namespace gui
