// The fast-filter editor: opening it over a column's filter cell, keeping
// it there as the grid scrolls, and committing or dropping its text.
#include "gui/grid.h"
#include "gui/inplace_edit.h"

namespace gui {

InplaceEdit* Grid::filterEditor() const {
    return _filterEditor.get();
}

bool Grid::filterEditorShown() const {
    return _filterEditor && _filterEditor->visible();
}

bool Grid::filterEditorModified() const {
    return filterEditorShown() && _filterEditor->isModified();
}

void Grid::startFastFilter(const GridColumnRef& col) {
    if (!col) return;
    if (_filterColumn == col.get() && filterEditorShown()) {
        placeFilterEditor();
        relayout(kLayoutRecompute);
        return;
    }
    showFilterRow();
    commitFilterText();
    _filterColumn = col;
    if (!_filterEditor) {
        _filterEditor.reset(new InplaceEdit);
        add(*_filterEditor);
        _filterEditor->setHost(&_filterHost);
        // A plain single-line field: no list, free text.
        _filterEditor->_listOnly = 0;
        _filterEditor->setEditKind(false, false, false, true);
    }
    InplaceEdit& edit = *_filterEditor;
    edit.show();
    edit.text();  // makes the single-line widget
    SpellInputEdit& input = *edit._input;
    input._textFont = labelfont();
    input._textSize = zoomed(labelsize());
    if (_filterMirrorColumn == col.get()) col->filterText = _lastFilterText;
    edit._originalText = col->filterText;
    edit.setText(col->filterText);
    // A right-aligned column filters right-aligned too.
    input._textAlign = (col->captionAlign & FL_ALIGN_RIGHT) ? 2 : 1;
    edit.setSelection(edit.textLength(), edit.textLength());
    input.callback(&Grid::filterTextChanged, this);
    input.when(FL_WHEN_CHANGED);
    input.clear_changed();
    adt::LongString tip;
    input.copy_tooltip(input.visible() && col->filterTooltip(tip) ? tip.c_str() : nullptr);
    placeFilterEditor();
    relayout(kLayoutRecompute);
}

void Grid::filterTextChanged(Fl_Widget*, void* grid) {
    Grid* self = static_cast<Grid*>(grid);
    self->invalidate();
    self->redraw();
}

void Grid::commitFilterText() {
    if (_filterColumn && filterEditorShown() && _filterEditor->isModified()) {
        const adt::LongString text = _filterEditor->text();
        _filterColumn->filterText = text;
        _filterColumn->flags &= ~uint32_t(GridColumn::kFilterApplied);
        if (_filterColumn == _filterMirrorColumn) _lastFilterText = text;
    }
    closeFastFilter();
}

void Grid::commitFilterTextEx(bool apply) {
    commitFilterText();
    if (apply) applyFastFilter();
}

void Grid::filterEditorMoved() {
    placeFilterEditor();
    invalidate();
}

void Grid::closeFastFilter() {
    _filterColumn.reset();
    if (filterEditorShown()) _filterEditor->hide();
    invalidate();
}

void Grid::placeFilterEditor() {
    if (!filterEditorShown()) return;
    if (!_filterColumn) {
        closeFastFilter();
        return;
    }
    const int c = leafIndexOf(_filterColumn.get());
    int cx, cy, cw, ch;
    if (c >= 0 && filterCellRect(c, cx, cy, cw, ch)) {
        const GridColumn& col = *_filterColumn;
        if (_filterEditor->isModified() || col.hasPendingFilter() ||
            (col.offersFastFilter() && (col.flags & GridColumn::kListFilter)))
            cw -= ch;
        if (cw > 0) {
            _filterEditor->resize(cx + 1, cy + 1, cw - 1, ch - 2);
            return;
        }
    }
    _filterEditor->resize(-1, -1, 0, 0);
}

}  // namespace gui
