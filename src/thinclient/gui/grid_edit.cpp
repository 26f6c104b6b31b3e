// The grid's side of in-place editing: opening the cell editor over the
// current cell (placed, filled, its caret set), ending the edit with a
// commit or a cancel and the move after Enter, the click that starts an
// edit after a delay, and the drop-down lists of cells with a drop-down
// button.
#include <algorithm>

#include "gui/dropdown_list.h"
#include "gui/fltk/Fl.h"
#include "gui/grid.h"
#include "gui/inplace_edit.h"

namespace gui {

namespace {

// A click on the current cell edits it after this long, unless editing
// starts at once.
constexpr double kGridClickEditDelay = 0.517;

}  // namespace

InplaceEdit* Grid::editor() const {
    return _editor.get();
}

bool Grid::editorShown() const {
    return _editor && _editor->visible();
}

void Grid::requestEdit(const GridEditRequest& request) {
    if (request.movedCell || _dropState || editorShown()) return;
    if (canShowEditor()) showEditor(request.text.c_str(), int(request.text.Length()));
}

void Grid::createEditor() {
    if (_editor) {
        // Each edit gets a fresh editor. The old one may still be on the
        // call stack (its own key handler ended the edit), so it is kept
        // aside until the next edit or the grid's end.
        InplaceEdit* old = _editor.release();
        old->hide();
        old->setHost(nullptr);
        remove(*old);
        _retiredEditor.reset(old);
    }
    _editor.reset(new InplaceEdit);
    add(*_editor);
    _editor->setHost(this);
}

void Grid::showEditor(const char* typed, int length) {
    _dropState = 0;
    if (editorShown() || !canShowEditor()) return;
    createEditor();
    _editor->show();
    positionEditor();
    loadEditor(typed, length);
    const int textLength = _editor->textLength();
    if (length <= 0)
        _editor->setSelection(textLength, 0);
    else if (_editor->isReadOnly())
        _editor->setSelection(length, textLength);
    else
        _editor->setSelection(length, length);
    adt::SharedPtr<InplaceListData> list;
    getListData(list);
    if (length > 0 && list && list->_filterable) {
        _editor->setSelection(textLength, 0);
        int cx, cy, cw, ch;
        if (cellRect(_curCol, _curRow, cx, cy, cw, ch)) {
            GridCellAction action;
            action.column = column(_curCol);
            action.x = cx;
            action.y = cy;
            action.w = cw;
            action.h = ch;
            action.kind = 0;
            action.typed = adt::LongString(typed, length);
            openDropDown(action);
            return;
        }
    }
    _editor->focusEditor();
    // The on-screen keyboard opens on the editor that now has the focus.
    if (_editor->_input && Fl::focus() == _editor->_input) _editor->_input->showVirtualKeyboard(Fl::event_y() + 10);
}

void Grid::loadEditor(const char* typed, int length) {
    InplaceEdit& edit = *_editor;
    edit.text();  // makes the widget of the editor's kind
    if (edit._input) {
        edit._input->_textFont = labelfont();
        edit._input->_textSize = labelsize();
    }
    if (edit._memo) {
        edit._memo->textfont(labelfont());
        edit._memo->textsize(labelsize());
    }
    adt::LongString text;
    getEditText(text);
    edit._originalText = text;
    edit.setText(length > 0 ? adt::LongString(typed, length) : text);
}

void Grid::positionEditor() {
    if (!editorShown()) return;
    int ex, ey, ew, eh;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    if (editorRect(_curCol, _curRow, ex, ey, ew, eh) && ey >= dy && ey < dy + dh) {
        if (ey + eh > dy + dh) eh = dy + dh + 1 - ey;
        if (_curCol >= 0 && _curCol < columnCount() && cellButtonKind(column(_curCol))) ew -= _cellButtonWidth;
        if (ew >= 3 && eh >= 5) {
            _editor->resize(ex, ey + 1, ew, eh - 2);
            _editor->_cellX = ex;
            _editor->_cellY = ey;
            _editor->_cellW = ew;
            _editor->_cellH = eh;
            return;
        }
    }
    _editor->resize(-1, -1, 0, 0);
}

core::AsyncBool Grid::endEdit(bool moveNext) {
    if (_dropState) {
        invalidate();
        _dropState = 0;
        return core::AsyncBool::False;
    }
    if (editorShown()) {
        InplaceEdit& edit = *_editor;
        edit.hide();
        invalidate();
        if (edit.isModified()) {
            if (edit.isReadOnly() && edit._listData && edit._listOnly)
                commitListValue();
            else
                setEditText(edit.text());
        }
        if (moveNext) moveAfterEnter();
    }
    return core::AsyncBool::True;
}

void Grid::moveAfterEnter() {
    if (_curCol < 0 || _curCol >= columnCount()) return;
    const GridColumnRef col = column(_curCol);
    if (enterAdvance(col)) return;
    int mode = col->enterMode;
    if (mode == 0) mode = _enterAdvance == 0 ? 1 : _enterAdvance == 1 ? 2 : 3;
    if (mode == 2) {
        setCurrentRow(_curRow + 1, 1);
    } else if (mode == 1) {
        for (int c = _curCol + 1; c < columnCount(); ++c) {
            if (canFocusColumn(c, _curRow) && !column(c)->skipOnEnter()) {
                setCurrentColumn(c, 1);
                return;
            }
        }
    }
}

void Grid::cancelEdit() {
    if (_dropState) {
        _dropState = 0;
        return;
    }
    if (editorShown()) {
        _editor->hide();
        invalidate();
    }
}

void Grid::finishEdit(bool moveNext) {
    endEdit(moveNext);
}

void Grid::finishEdit(bool moveNext, bool focusLost) {
    endEdit(moveNext);
}

void Grid::startClickEdit() {
    _editCol = _curCol;
    _editRow = _curRow;
    _editPending = 1;
    Fl::remove_timeout(&Grid::clickEditLater, this);
    if ((_flags & kClickEditUnfocused) || ((_flags & kClickEditAtOnce) && !redrawOnMouse()) || editOnSingleClick())
        attemptClickEdit();
    else
        Fl::add_timeout(kGridClickEditDelay, &Grid::clickEditLater, this);
}

void Grid::clickEditLater(void* grid) {
    static_cast<Grid*>(grid)->attemptClickEdit();
}

void Grid::attemptClickEdit() {
    if (!_editPending || _curCol != _editCol || _curRow != _editRow) return;
    if (_curCol != _pendingCol || _curRow != _pendingRow || !canEditOnClick(_curCol, _curRow)) return;
    _editPending = 0;
    _editByF2 = 0;
    requestEdit(_editRequest);
}

void Grid::deferredClickCheck(void* data) {
    Grid* grid = static_cast<Grid*>(data);
    if (!grid->_clickOnCurrent) return;
    if (!grid->_editPending) {
        grid->_clickOnCurrent = 0;
        return;
    }
    if (grid->_pendingCol == grid->_curCol && grid->_pendingRow == grid->_curRow) {
        grid->_clickOnCurrent = 0;
        if (grid->canEditOnClick(grid->_curCol, grid->_curRow)) {
            grid->_editRequest.kind = 3;
            grid->_editRequest.pressX = grid->_pressX;
            grid->_editRequest.pressY = grid->_pressY;
            grid->_editRequest.movedCell = 1;
            grid->startClickEdit();
        }
        return;
    }
    Fl::add_timeout(0.0, &Grid::deferredClickCheck, grid);
}

void Grid::openDropDown(const GridCellAction& action) {
    if (_dropState) return;
    _dropRequest = action;
    _dropState = 6;
    dropDownWhenReady();
}

void Grid::dropDownLater(void* grid) {
    Grid* self = static_cast<Grid*>(grid);
    if (self->_dropState == 6) self->dropDownWhenReady();
}

void Grid::dropDownWhenReady() {
    switch (listDataState(true)) {
        case 1:
            Fl::add_timeout(0.0, &Grid::dropDownLater, this);
            return;
        case 2:
            _dropState = 0;
            showDropDown();
            return;
        default:
            _dropState = 0;
            return;
    }
}

void Grid::showDropDown() {
    adt::SharedPtr<InplaceListData> list;
    getListData(list);
    if (!list) {
        _dropState = 0;
        return;
    }
    if (!_dropRequest.typed.IsEmpty()) {
        ADT_ASSERT(_editor);
        _editor->setListData(list);
        if (SpellInputEdit* input = _editor->visibleInput())
            input->setListData(list, _dropRequest.typed.c_str(), int(_dropRequest.typed.Length()),
                               _editor->_originalText);
    }
    InplaceListHost* owner = nullptr;
    if (editorShown()) {
        if (SpellInputEdit* input = _editor->visibleInput()) {
            list->_fontFace = input->_textFont;
            list->_fontSize = input->_textSize;
        } else if (SpellMemo* memo = _editor->visibleMemo()) {
            list->_fontFace = memo->textfont();
            list->_fontSize = memo->textsize();
        }
        if (list->_filterable) owner = _editor->visibleInput();
    }
    adt::OwnedPtr<InplacePopupList> popup(new InplacePopupList(list, owner));
    const GridCellAction& a = _dropRequest;
    popup->setAnchor(a.x, a.y, a.x + a.w, a.y + a.h);
    popup->showModal(Window::MODAL_POPUP, nullptr, nullptr, nullptr);
    _dropState = 7;
    takeDropDown(popup);
    if (owner && _editor) {
        if (!_editor->visible()) _editor->show();
        _editor->focusEditor();
    }
}

}  // namespace gui
