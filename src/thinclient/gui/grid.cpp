#include "gui/grid.h"

#include <cmath>

#include "gui/fltk/Fl_Tooltip.h"
#include "gui/inplace_edit.h"
#include "gui/offscreen_painter.h"
#include "gui/popup_menu.h"
#include "gui/style_grid.h"

namespace gui {

Grid::Grid(Fl_Group* parent, uint8_t treeStyle) : Widget<Fl_Group>(parent, 0), Scrollable(this), _treeStyle(treeStyle) {
    box(Fl_Boxtype(kBoxType));
    _frameSides = 15;
}

Grid::~Grid() {
    // The editors are children: they go before the group lets go of them.
    _editor.reset();
    _retiredEditor.reset();
    _filterEditor.reset();
    Fl::remove_timeout(&Grid::deferredRowMove, this);
    Fl::remove_timeout(&Grid::deferredCellMove, this);
    Fl::remove_timeout(&Grid::revalidateCurrentLater, this);
    Fl::remove_timeout(&Grid::hideZoomLater, this);
    Fl::remove_timeout(&Grid::autoScrollTick, this);
    Fl::remove_timeout(&Grid::clickEditLater, this);
    Fl::remove_timeout(&Grid::deferredClickCheck, this);
    Fl::remove_timeout(&Grid::dropDownLater, this);
    if (Fl_Tooltip::is_current(this)) Fl_Tooltip::exit_(this);
    _filterMenu.reset();
    deleteFilterButton();
    _dragColumn.reset();
    _footer.reset();
    _offscreen.reset();
    _resizedColumn.reset();
    _dropRequest.column.reset();
    _filterMirrorColumn.reset();
    _filterColumn.reset();
    _columnCache.clear();
    _visibleColumns.clear();
    // Each top-level column breaks its tree's cycles as the list lets go.
    _columns.clear();
}

const GridStyle& Grid::style() const {
    if (_style) return *_style;
    return _treeStyle ? GridStyle::treeInstance() : GridStyle::instance();
}

adt::SharedPtr<GridStyle> Grid::ownStyle() {
    if (_style && _style->_copied) return _style;
    adt::SharedPtr<GridStyle> copy(new GridStyle(style()));
    _style = copy;
    return copy;
}

void Grid::setStyle(adt::SharedPtr<GridStyle>& newStyle) {
    std::swap(_style, newStyle);
    const GridStyle& effective = style();
    labelfont(effective._font);
    labelsize(effective._fontSize);
    labelcolor(effective._textColor);
}

int Grid::zoomed(int value) const {
    if (!(_flags & kZoom)) return value;
    return int(std::lround(double(value) * _zoom));
}

unsigned Grid::zoomedUnsigned(unsigned value) const {
    if (!(_flags & kZoom)) return value;
    return unsigned(std::llround(double(value) * _zoom));
}

int Grid::stylePadLeft() const {
    return zoomed(style()._cellPaddingLeft);
}
int Grid::stylePadTop() const {
    return zoomed(style()._cellPaddingTop);
}
int Grid::stylePadRight() const {
    return zoomed(style()._cellPaddingRight);
}
int Grid::stylePadBottom() const {
    return zoomed(style()._cellPaddingBottom);
}
int Grid::styleRowGap() const {
    return zoomed(style()._cellPaddingV);
}

int Grid::columnIndexById(int32_t id) const {
    for (uint32_t i = 0; i < _visibleColumns.count(); ++i) {
        if (_visibleColumns[i]->id == id) return int(i);
    }
    return -1;
}

void Grid::addColumn(const GridColumnRef& column) {
    _columns.add(adt::OwnedPtr<GridColumn>(column.get()));
}

int Grid::effectiveFixedRows() const {
    int fixed = std::min(_fixedRows, _rowCount - 1);
    return fixed < 0 ? 0 : fixed;
}

void Grid::invalidate() {
    if (_offscreen) ++_offscreen->wantedVersion;
}

bool Grid::canFocusColumn(int columnIndex, int) {
    return columnIndex >= 0 && columnIndex < columnCount() && column(columnIndex)->focusable != 0;
}

bool Grid::canEditOnClick(int columnIndex, int row) {
    if (columnIndex == _curCol && row == _curRow) return _dropState == 0;
    return true;
}

bool Grid::hasOwnerFlaggedColumn(const GridColumnList& list) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i]->ownerFlag() || hasOwnerFlaggedColumn(list[i]->children)) return true;
    }
    return false;
}

void Grid::hideTooltip() {
    if (Fl_Tooltip::is_current(this)) Fl_Tooltip::exit_(this);
    tooltip(nullptr);
    _tipLeft = _tipTop = 0;
    _tipRight = _tipBottom = -1;
}

void Grid::filterEditorEvent(int code) {
    if (code == 3) invalidate();
}

void Grid::doHorzScroll(int position) {
    const int fixed = _fixedCols;
    int first = std::max(position, 0) + fixed;
    first = std::min(first, columnCount() - 1);
    _firstCol = std::max(first, 0);
    updateHorzScroll(true);
    positionEditor();
    placeFilterEditor();
}

void Grid::doVertScroll(int position) {
    const int fixed = effectiveFixedRows();
    int top = std::max(position + fixed, 0);
    top = std::min(top, _rowCount - _rowsPerPage);
    _topRow = std::max(top, fixed);
    updateVertScroll(true);
    positionEditor();
    placeFilterEditor();
}

void Grid::textInputArea(int& ox, int& oy, int& ow, int& oh, int& caretX, int& offsetY) {
    if (!cellRect(_curCol, _curRow, ox, oy, ow, oh)) {
        ox = x();
        oy = y();
        ow = w();
        oh = h();
    }
    caretX = 0;
    offsetY = 0;
}

void Grid::FastFilterInplaceEditHost::cancelEdit() {
    _grid->commitFilterText();
}
void Grid::FastFilterInplaceEditHost::finishEdit(bool apply) {
    _grid->commitFilterTextEx(apply);
}
void Grid::FastFilterInplaceEditHost::mouseEvent(int code) {
    _grid->filterEditorEvent(code);
}
void Grid::FastFilterInplaceEditHost::editorCallback() {
    _grid->filterEditorMoved();
}
void Grid::FastFilterInplaceEditHost::editorChanged() {
    _grid->invalidate();
}

}  // namespace gui
