// The drop-down list's grid: one stretched column over the list data,
// keys and clicks that choose or cancel, typing handed to the field that
// opened the list, and rows drawn with icons, hover, pinned background and
// separators.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "core/core_tasks.h"
#include "gui/dropdown_list.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr int kDropdownIconGap = 4;
constexpr int kDropdownIconInset = 2;
// Areas lower than this put the icon at the top instead of centring it.
constexpr int kDropdownIconCentreMin = 17;
constexpr uint32_t kDropdownNoColour = 0xFFFFFF1F;

// The list's own "\n" become blanks so that every row is one line.
void flattenDropdownTexts(InplaceListData& list) {
    const int n = list.count();
    for (int i = 0; i < n; ++i) {
        adt::LongString text;
        list.text(i, text);
        if (!std::memchr(text.c_str(), '\n', text.Length())) continue;
        std::string flat(text.c_str(), text.Length());
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        list.setText(i, adt::LongString(flat.c_str(), int(flat.size())));
    }
}

Window* enclosingDropdownWindow(Fl_Widget* widget) {
    for (Fl_Widget* p = widget->parent(); p; p = p->parent()) {
        if (auto* window = dynamic_cast<Window*>(p)) return window;
    }
    return nullptr;
}

int dropdownModifiers() {
    return Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT);
}

}  // namespace

InplaceGrid::InplaceGrid(const adt::SharedPtr<InplaceListData>& data, InplaceListHost* host)
    : Grid(nullptr), list(data), _host(host) {
    ADT_ASSERT(list);
    flattenDropdownTexts(*list);
    setIncludeFrame(true);
    listColumn = GridColumn::create();
    addColumn(listColumn);
    listColumn->flags |= GridColumn::kStretchable;
    listColumn->minWidth = 1;
    _flags = kListGridFlags;
    box(FL_FLAT_BOX);
    if (style()._color != kNone) color(Fl_Color(style()._color));
    if (list->_fontFace || list->_fontSize) {
        labelfont(Fl_Font(list->_fontFace));
        labelsize(list->_fontSize);
    }
    if (_host) {
        _host->hookCallback(&InplaceGrid::hostTextChanged, this);
        filterChanged();
    }
}

InplaceGrid::~InplaceGrid() {
    Fl::remove_timeout(&InplaceGrid::selectInitialRow, this);
    detachHost();
    listColumn.reset();
}

void InplaceGrid::detachHost() {
    if (!_host) return;
    _host->unhookCallback();
    _host = nullptr;
}

void InplaceGrid::hostTextChanged(Fl_Widget*, void* data) {
    static_cast<InplaceGrid*>(data)->filterChanged();
}

void InplaceGrid::reload() {
    InplaceListData& data = *list;
    if (data._keepChosen) data._savedIndex = data._chosenIndex;
    if (!(data._keepChosen && data._savedIndex >= 0))
        data._chosenIndex = data._currentIndex >= 0 ? data._currentIndex : data._defaultIndex;
    setGridFont();
    _curCol = 0;
    _curRow = -1;
    _rowHeight = data.rowHeight();
    setRowCount(data.count());
    rebuildColumns();
    relayout(kLayoutRecompute);
    Fl::add_timeout(0.0, &InplaceGrid::selectInitialRow, this);
}

void InplaceGrid::selectInitialRow(void* self) {
    auto* grid = static_cast<InplaceGrid*>(self);
    const InplaceListData& data = *grid->list;
    const int rows = grid->rowCount();
    int row = -1;
    if (data._currentIndex >= 0 && data._currentIndex < rows)
        row = data._currentIndex;
    else if (data._defaultIndex >= 0 && data._defaultIndex < rows)
        row = data._defaultIndex;
    if (row >= 0) grid->setCurrentRow(row, 0);
    grid->redraw();
}

void InplaceGrid::filterChanged() {
    if (!_host) return;
    list->setFilter(_host->currentText());
    if (Window* window = enclosingDropdownWindow(this)) {
        window->clearState(Window::PREFERRED_SIZE_DONE | Window::CHILDREN_EXTENT_DONE);
        window->relayout(FL_LAYOUT_ALL | kLayoutWidth | kLayoutHeight);
    }
}

void InplaceGrid::currentText(adt::LongString& out) {
    out = adt::LongString();
    if (_curRow >= 0 && _curRow < list->count()) list->text(_curRow, out);
}

void InplaceGrid::accept() {
    InplaceListData& data = *list;
    if (!data.canAccept()) return;
    data._chosenIndex = rowCount() > 0 ? _curRow : -1;
    data.chosen(data._chosenIndex);
    data.accepted();
    invalidate();
    detachHost();
    closeWindow(1);
}

void InplaceGrid::cancel() {
    list->_chosenIndex = -1;
    detachHost();
    closeWindow(Window::kResultCancel);
}

void InplaceGrid::closeWindow(int result) {
    if (Window* window = enclosingDropdownWindow(this)) window->endModal(result);
}

void InplaceGrid::currentCellChanged() {
    selectCallback.fire(this, _curRow);
}

void InplaceGrid::makeRowCurrent(int row) {
    _curCol = 0;
    if (moveToRow(row, 0, false, false)) currentCellChanged();
    redraw();
}

int InplaceGrid::handle(int event) {
    if (pushed() != Scrollable::Push::NONE) {
        if (handleScrollBars(*this, event)) return 1;
        return Grid::handle(event);
    }
    const int ex = Fl::event_x(), ey = Fl::event_y();
    int c = -1, r = -1;
    switch (event) {
        case FL_PUSH:
        case FL_DRAG:
            if (handleScrollBars(*this, event)) return 1;
            if (Fl::event_button() == 1 && cellAt(ex, ey, c, r)) {
                if (event == FL_PUSH && Fl::focus() != this) take_focus();
                makeRowCurrent(r);
                return 1;
            }
            return Grid::handle(event);
        case FL_RELEASE:
            if (handleScrollBars(*this, event)) return 1;
            if (Fl::event_button() == 1 && cellAt(ex, ey, c, r)) {
                makeRowCurrent(r);
                stopColumnDrag(false);
                accept();
                return 1;
            }
            return Grid::handle(event);
        case FL_KEYDOWN:
            return handleListKey();
        case FL_MOUSEWHEEL:
            if (!Fl::event_inside(this)) return 0;
            if (Fl::event_dy()) {
                const int row = std::max(0, std::min(_curRow + Fl::event_dy(), rowCount() - 1));
                if (rowCount() > 0) makeRowCurrent(row);
            }
            return 1;
        default:
            return Grid::handle(event);
    }
}

int InplaceGrid::handleListKey() {
    const int key = Fl::event_key();
    const int mods = dropdownModifiers();
    switch (key) {
        case FL_Tab:
        case FL_Enter:
        case FL_KP_Enter:
            if (!mods) {
                currentCellChanged();
                accept();
            }
            return 1;
        case FL_Escape:
            if (!mods) cancel();
            return 1;
        case FL_Home:
        case FL_End: {
            if ((_host && !mods) || mods == FL_SHIFT) break;
            if (mods == FL_ALT) return 1;
            if (key == FL_Home) {
                _topRow = 0;
                setCurrentRow(0, 0);
            } else {
                _topRow = std::max(rowCount() - _rowsPerPage, 0);
                setCurrentRow(rowCount() - 1, 0);
            }
            redraw();
            return 1;
        }
        default:
            break;
    }
    if (!_host) return Grid::handle(FL_KEYDOWN);
    if (key == FL_Home || key == FL_End || key == FL_Left || key == FL_Right) return _host->handleEvent(FL_KEYDOWN);
    if (const int used = Grid::handle(FL_KEYDOWN)) return used;
    // The host may be gone once the grid handled the key (a choice).
    return _host ? _host->handleEvent(FL_KEYDOWN) : 0;
}

bool InplaceGrid::drawCells(int ax, int ay, int aw, int ah) {
    setRowCount(list->count());
    const char* note = nullptr;
    if (list->isFilterPending())
        note = kFilterPendingText;
    else if (!rowCount())
        note = emptyText.IsEmpty() ? kEmptyText : emptyText.c_str();
    if (note) {
        setGridFont();
        fl_color(Fl_Color(kNoteColour));
        const int lineH = _rowHeight > 0 ? _rowHeight : fl_height();
        drawText(note, ax + stylePadLeft(), ay, aw - stylePadLeft() - stylePadRight(), lineH,
                 TextAlignLeft | TextClip, true);
        return true;
    }
    return Grid::drawCells(ax, ay, aw, ah - 2);
}

void InplaceGrid::drawDataCell(const GridColumnRef&, int state, int, int row, int cx, int cy, int cw, int ch) {
    const GridStyle& st = style();
    const theme::ThemeSettings& theme = theme::settings();
    if (row < pinnedRows) fl_rectf(cx, cy, cw, ch, Fl_Color(kPinnedRowColour));
    if (Fl::event_inside(cx, cy, cw, ch) && Fl::belowmouse() == this) {
        if (!(state & kCellFilled))
            fl_rectf(cx, cy, cw, ch, fl_color_average(Fl_Color(st._color), Fl_Color(theme.grid.currentRowColor), 0.75f));
        fl_color(fl_color_average(Fl_Color(st._color), Fl_Color(theme.grid.currentBorderColor), 0.75f));
        fl_rect(cx - 1, cy - 1, cw + 2, ch + 2);
    }
    InplaceListItem item;
    list->item(row, item);
    if (item.flags & InplaceListItem::kSeparatorAbove) {
        fl_color(Fl_Color(kSeparatorColour));
        fl_xyline(cx, cy, cx + cw - 1);
    }
    const int indent = item.indent;
    int left = cx + theme.cellPadding.left + indent;
    const int top = cy + theme.cellPadding.top - 1;
    int width = cw - (theme.derived.cellPaddingH + indent);
    const int height = ch - theme.derived.cellPaddingV;
    if (width <= 0 || height <= 0) return;
    fl_push_clip(left, top, width, height);
    const int sizeClass = list->iconSizeClass();
    const int iconSide = ImageList::kStandardSizes[std::clamp(sizeClass, 0, 6)];
    const int iconY = height < kDropdownIconCentreMin ? top : top + (height - iconSide) / 2;
    for (int icon : {int(rowIcon), int(item.iconId)}) {
        if (icon <= 0) continue;
        drawImageListIcon(icon, sizeClass, left + kDropdownIconInset, iconY);
        left += iconSide + kDropdownIconGap;
        width -= iconSide + kDropdownIconGap;
    }
    if (width > 0) {
        if (item.fontFace >= 0)
            fl_font(Fl_Font(item.fontFace), fl_size());
        else
            setGridFont();
        fl_color(item.colour == kDropdownNoColour ? labelcolor() : Fl_Color(item.colour));
        drawText(item.text.c_str(), left, top, width, height, TextAlignLeft | TextSkipClipped | TextClip, true);
    }
    fl_pop_clip();
}

void InplaceGrid::showCellTooltip(int c, int row, int cx, int cy, int cw, int ch) {
    InplaceListItem item;
    try {
        list->item(row, item);
    } catch (const std::exception& e) {
        core::deferException(e);
        return;
    }
    if (item.text.IsEmpty()) {
        hideTooltip();
        return;
    }
    const theme::ThemeSettings& theme = theme::settings();
    const int room = cw - theme.derived.cellPaddingH - item.indent;
    setGridFont();
    if (int(fl_width(item.text.c_str())) <= room) {
        hideTooltip();
        return;
    }
    if (row == tipRow && c == tipColumn) return;
    tipRow = row;
    tipColumn = c;
    copy_tooltip(item.text.c_str());
    Fl_Tooltip::enter_area(this, cx + 5 - x(), cy + ch + 5 - y(), std::max(room, 1), ch, tooltip());
}

void InplaceGrid::hideTooltip() {
    Grid::hideTooltip();
    tipRow = tipColumn = -1;
}

}  // namespace gui
