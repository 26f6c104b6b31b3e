// The drop-down popup window: showing it with its grid focused, following
// the list's filter once per main-loop iteration, and its preferred size
// from the rows that fit under the anchor.
#include <algorithm>

#include "gui/dropdown_list.h"
#include "gui/fltk/Fl.h"

namespace gui {

namespace {

// The main-loop iteration the popup last updated in.
int32_t dropdownIterationStamp() {
    return int32_t(Fl::frame_time);
}

}  // namespace

InplacePopupList::InplacePopupList(const adt::SharedPtr<InplaceListData>& list, InplaceListHost* host,
                                   int pinnedRows)
    : Window(adt::LongString(), kPopupFlags), _grid(list, host) {
    _grid.pinnedRows = pinnedRows;
    _grid.set_flag(WIDGET_ALIGN_CLIENT);
    insert(_grid, children());
    resize(x(), y(), 50, h());
    Fl::watch_widget_pointer(_returnFocus);
}

InplacePopupList::~InplacePopupList() {
    Fl::remove_timeout(&InplacePopupList::updateLater, this);
    Fl::remove_timeout(&InplacePopupList::scrollToHighlight, this);
    Fl::release_widget_pointer(_returnFocus);
    // The grid is a member: the group must not delete it.
    remove(_grid);
}

void InplacePopupList::show() {
    _grid.reload();
    seenVersion = _grid.list->_version - 1;
    Fl_Widget* focused = Fl::focus();
    if (focused && !contains(focused)) _returnFocus = focused;
    Window::show();
    _grid.take_focus();
}

void InplacePopupList::hide() {
    const bool wasShown = visible();
    Window::hide();
    if (wasShown && _returnFocus) _returnFocus->take_focus();
}

void InplacePopupList::draw() {
    update();
    Window::draw();
}

void InplacePopupList::updateLater(void* popup) {
    static_cast<InplacePopupList*>(popup)->update();
}

void InplacePopupList::update() {
    InplaceListData& list = *_grid.list;
    const int32_t stamp = dropdownIterationStamp();
    if (lastUpdate == stamp || list._version == seenVersion) return;
    lastUpdate = stamp;
    if (list.isFilterPending()) {
        if (lastRowCount != 0) {
            clearState(PREFERRED_SIZE_DONE | CHILDREN_EXTENT_DONE);
            relayout(FL_LAYOUT_ALL | Grid::kLayoutWidth | Grid::kLayoutHeight);
        }
        Fl::add_timeout(0.0, &InplacePopupList::updateLater, this);
        return;
    }
    redraw();
    if (list.count() != _grid.rowCount()) {
        _grid.setRowCount(list.count());
        _grid.updateVertScroll(true);
    }
    clearState(PREFERRED_SIZE_DONE | CHILDREN_EXTENT_DONE);
    relayout(FL_LAYOUT_ALL | Grid::kLayoutWidth | Grid::kLayoutHeight);
    seenVersion = list._version;
    if (list.isFiltered()) {
        adt::LongString typed, found;
        list.filterText(typed);
        list._highlightIndex = list.findPrefix(typed, found, false);
        if (list._highlightIndex >= 0 && list._highlightIndex < _grid.rowCount() &&
            list._highlightIndex != _grid.currentRow())
            Fl::add_timeout(0.0, &InplacePopupList::scrollToHighlight, this);
    }
    _grid.take_focus();
}

void InplacePopupList::scrollToHighlight(void* popup) {
    InplaceGrid& grid = static_cast<InplacePopupList*>(popup)->_grid;
    const int row = grid.list->_highlightIndex;
    if (row < 0 || row >= grid.rowCount()) return;
    // From the bottom page upwards, so that the row ends at the top.
    if (grid._topRow < row) grid._topRow = std::max(grid.rowCount() - grid._rowsPerPage, 0);
    grid._curRow = -1;
    grid.setCurrentRow(row, 0);
    grid.redraw();
}

void InplacePopupList::calcSize(int& w, int& h) {
    InplaceListData& list = *_grid.list;
    const bool pending = list.isFilterPending();
    const int chrome = nonClientHeight() + _grid.nonClientHeight() + 3;
    const int mainW = workWidth(), mainH = workHeight();
    const int widthCap = mainW * 2 / 3;
    const int available = pending ? 0 : _grid.rowCount();
    if (available == lastRowCount) return;
    const int previous = lastRowCount;
    lastRowCount = available;

    int budget;
    if (_grid.host()) {
        const int below = mainH - anchorBottom() - kBottomGap;
        budget = below > (mainH - kBottomGap) / 3 ? std::min(below, mainH / 2) : mainH / 2;
        budget -= chrome;
    } else {
        budget = mainH * 40 / 100;
    }
    const int rowStep = std::max(_grid._rowHeight, 0) + 1;
    const int fit = std::max(budget / rowStep, 3);
    const int requested = list._visibleRows > 0 ? std::min(int(list._visibleRows), available) : 0;
    int shown;
    if (requested > 0 && requested < fit)
        shown = requested;
    else if (available < fit)
        shown = available > 0 ? available : (pending && previous >= 2 && previous <= 4 ? previous : 3);
    else
        shown = fit;
    h = shown * rowStep + chrome;

    const int asked = w;
    int width = anchorRight() - anchorLeft();
    if (!pending) width = std::max(width, list.listWidth(shown));
    width = std::min(width, widthCap);
    width += nonClientWidth() - 2 * horizontalPadding() - 2;
    if (_grid.host()) width = std::max(width, std::min(asked, widthCap));
    w = width;
}

}  // namespace gui
