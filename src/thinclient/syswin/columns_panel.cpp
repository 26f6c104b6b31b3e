// The column visibility tree: its lines, the tri-state rules, ticking,
// caption search, keys, clicks and the context menu.
#include "syswin/columns_panel.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "core/core_strings.h"
#include "core/format_text.h"
#include "gui/fltk/Fl.h"
#include "gui/rich_text.h"
#include "gui/style_grid.h"
#include "syswin/columns_window.h"

namespace gui {

namespace {

constexpr uint32_t kColumnsPanelBaseColour = 49;

MenuItem columnsPanelMenuItem(int id, const char* text, uint32_t shortcut, int icon) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.shortcut = shortcut;
    item.image = icon;
    return item;
}

// The caption a search matches: plain or rich text without line breaks.
adt::LongString columnsPanelCaptionText(const GridColumn& column) {
    const adt::LongString& text = column.hasRichCaption() ? column.richCaption->text() : column.caption;
    return core::removeLineBreaks(text);
}

// Folds child states into a group's: any partial one decides at once.
struct ColumnStateTally {
    bool shown = false;
    bool hidden = false;
    bool partly = false;
    // False once the answer is known.
    bool add(ColumnVisibleState state) {
        switch (state) {
            case ColumnVisibleState::PartlyVisible:
                partly = true;
                return false;
            case ColumnVisibleState::Visible:
            case ColumnVisibleState::VisibleFixed:
                shown = true;
                break;
            case ColumnVisibleState::Hidden:
                hidden = true;
                break;
            case ColumnVisibleState::HiddenFixed:
                break;
        }
        return true;
    }
    ColumnVisibleState result() const {
        if (partly || (shown && hidden)) return ColumnVisibleState::PartlyVisible;
        return shown ? ColumnVisibleState::Visible : ColumnVisibleState::Hidden;
    }
};

}  // namespace

ColumnsPanel::ColumnsPanel(ColumnsWindow* owner) : Grid(nullptr), _owner(owner) {
    _column = GridColumn::create();
    _column->flags |= GridColumn::kStretchable;
    _column->minWidth = 1;
    addColumn(_column);
    rebuildColumns();
    _flags |= kNoHeader | kNoVertLines | kNoHorzLines;
    box(FL_FLAT_BOX);
    adt::SharedPtr<GridStyle> own = ownStyle();
    if (own->_copied) own->_color = kColumnsPanelBaseColour;
    adt::SharedPtr<GridStyle> applied = own;
    setStyle(applied);
    color(Fl_Color(kColumnsPanelBaseColour));
    _menuItems[0] = columnsPanelMenuItem(kFind, "Найти", FL_CTRL | 'f', kFindIcon);
    _menuItems[1] = columnsPanelMenuItem(kMoveUp, "Переместить вверх", FL_CTRL | FL_Up, kMoveUpIcon);
    _menuItems[2] = columnsPanelMenuItem(kMoveDown, "Переместить вниз", FL_CTRL | FL_Down, kMoveDownIcon);
    _menuItems[3] = MenuItem();
    _popupMenu.items = _menuItems;
    _popupMenu.onPopup.bind(this, &ColumnsPanel::onMenuOpening);
    _popupMenu.onItemSelected.bind(this, &ColumnsPanel::onMenuChosen);
}

ColumnsPanel::~ColumnsPanel() {
    Fl::remove_timeout(&ColumnsPanel::autoScrollTimeout, this);
}

bool ColumnsPanel::listsColumn(const GridColumn& column) const {
    return (column.isHideable() || column.isVisible()) && !hasNotHideableAndNotVisibleAllChildren(&column);
}

int ColumnsPanel::countColumnLines(const GridColumnList& columns) const {
    int count = 0;
    for (uint32_t i = 0; i < columns.count(); ++i) {
        const GridColumn& column = *columns[i];
        if (!listsColumn(column)) continue;
        ++count;
        if (!column.childrenFolded) count += countColumnLines(column.children);
    }
    return count;
}

void ColumnsPanel::addColumnLines(const GridColumnList& columns, int parent, int level) {
    int last = -1;
    for (uint32_t i = 0; i < columns.count(); ++i) {
        GridColumn& column = *columns[i];
        if (!listsColumn(column)) continue;
        const int index = int(_columnLines.count());
        ColumnLine& line = _columnLines.add();
        line.index = index;
        line.parent = parent;
        line.level = level;
        line.col = GridColumnRef(&column);
        line.expandable = column.hasChildren() && !column.childrenFolded;
        line.groupKind = column.groupKind() == 1;
        if (line.expandable) addColumnLines(column.children, index, level + 1);
        _columnLines[size_t(index)].descendants = int(_columnLines.count()) - index - 1;
        last = index;
    }
    if (last >= 0) _columnLines[size_t(last)].isLast = true;
}

void ColumnsPanel::loadColumns(Grid& grid) {
    _grid = &grid;
    _curRow = 0;
    _curCol = 0;
    setRowCount(0);
    _lineCount = 1 + countColumnLines(grid.columns());
    _columnLines.clear();
    ColumnLine& root = _columnLines.add();
    root.expandable = grid.columns().count() != 0;
    addColumnLines(grid.columns(), 0, 1);
    _columnLines[0].descendants = int(_columnLines.count()) - 1;
    _rowLines.clear();
    updateRows();
}

void ColumnsPanel::updateRows() {
    bool changed = _rowLines.count() == 0;
    int next = 0;
    for (uint32_t i = 0; i < _columnLines.count(); ++i) {
        ColumnLine& line = _columnLines[i];
        const bool shown = line.parent < 0 ||
                           (_columnLines[size_t(line.parent)].expanded && _columnLines[size_t(line.parent)].row >= 0);
        const int row = shown ? next++ : -1;
        if (line.row != row) changed = true;
        line.row = row;
    }
    if (!changed) return;
    _rowLines.clear();
    for (uint32_t i = 0; i < _columnLines.count(); ++i)
        if (_columnLines[i].row >= 0) _rowLines.add(int32_t(i));
    setRowCount(next);
    if (_curRow >= next) _curRow = next > 0 ? next - 1 : 0;
    if (visible_r()) updateVertScroll(true);
    redraw();
}

int ColumnsPanel::idxByRow(int row) const {
    if (row < 0 || row >= int(_rowLines.count())) return -1;
    const int index = _rowLines[size_t(row)];
    return index < int(_columnLines.count()) ? index : -1;
}

const ColumnLine* ColumnsPanel::lineAtRow(int row) const {
    const int index = idxByRow(row);
    return index < 0 ? nullptr : &_columnLines[size_t(index)];
}

bool ColumnsPanel::hasNotHideableAndVisibleChildren(const GridColumn* column) const {
    ADT_ASSERT_TEXT(column, "column");
    if (!column->hasChildren()) return column->isVisible() && !column->isHideable();
    for (uint32_t i = 0; i < column->children.count(); ++i)
        if (hasNotHideableAndVisibleChildren(column->children[i].get())) return true;
    return false;
}

bool ColumnsPanel::hasNotHideableAndNotVisibleAllChildren(const GridColumn* column) const {
    ADT_ASSERT_TEXT(column, "column");
    if (!column->hasChildren()) return !column->isVisible() && !column->isHideable();
    for (uint32_t i = 0; i < column->children.count(); ++i)
        if (!hasNotHideableAndNotVisibleAllChildren(column->children[i].get())) return false;
    return true;
}

ColumnVisibleState ColumnsPanel::getVisibleState(const GridColumn* column) const {
    ADT_ASSERT_TEXT(column, "column");
    if (!column->hasChildren() && !column->isHideable())
        return column->isVisible() ? ColumnVisibleState::VisibleFixed : ColumnVisibleState::HiddenFixed;
    if (!column->isVisible()) return ColumnVisibleState::Hidden;
    if (!column->hasChildren()) return ColumnVisibleState::Visible;
    ColumnStateTally tally;
    for (uint32_t i = 0; i < column->children.count(); ++i) {
        const GridColumn& child = *column->children[i];
        if (!child.isHideable() && !child.isVisible()) continue;
        if (!tally.add(getVisibleState(&child))) break;
    }
    return tally.result();
}

ColumnVisibleState ColumnsPanel::lineState(int index) const {
    ADT_ASSERT(index >= 0 && index < int(_columnLines.count()));
    const ColumnLine& line = _columnLines[size_t(index)];
    if (!line.col) {
        ColumnStateTally tally;
        for (uint32_t i = 1; i < _columnLines.count(); ++i)
            if (!tally.add(lineState(int(i)))) break;
        return tally.result();
    }
    for (const GridColumn* c = line.col.get(); c; c = c->parent.get())
        if (!c->isVisible()) return ColumnVisibleState::Hidden;
    return getVisibleState(line.col.get());
}

adt::LongString ColumnsPanel::lineCaption(const ColumnLine& line) const {
    if (!line.col) return "Столбцы";
    const GridColumn& column = *line.col;
    if (column.hasRichCaption()) return column.altCaption.IsEmpty() ? "<столбец>(HTML)" : column.altCaption;
    adt::LongString caption = core::removeLineBreaks(column.caption);
    if (!caption.IsEmpty()) return caption;
    if (!column.altCaption.IsEmpty()) return column.altCaption;
    return "<столбец>";
}

void ColumnsPanel::applyShow(GridColumn& column, bool show) {
    column.setVisible(show);
    column.setUserHidden(!show);
}

void ColumnsPanel::applyShowToChildren(GridColumn& column, bool show) {
    for (uint32_t i = 0; i < column.children.count(); ++i) {
        GridColumn& child = *column.children[i];
        if (!child.isHideable() && !child.isVisible()) continue;
        if (child.isHideable()) applyShow(child, show);
        applyShowToChildren(child, show);
    }
}

void ColumnsPanel::columnsChanged() {
    if (_grid) {
        // The grid lays its columns out once, however many changed.
        _grid->relayout(kLayoutColumns);
        _grid->invalidate();
        _grid->redraw();
    }
    redraw();
}

void ColumnsPanel::toggleLine(int index) {
    if (index < 0 || index >= int(_columnLines.count())) return;
    const ColumnVisibleState state = lineState(index);
    const bool show = state != ColumnVisibleState::Visible;
    const ColumnLine& line = _columnLines[size_t(index)];
    if (GridColumn* column = line.col.get()) {
        if (!hasNotHideableAndVisibleChildren(column)) {
            if (column->isHideable())
                applyShow(*column, show);
            else
                applyShowToChildren(*column, show);
        }
        // A group is hidden only when nothing of it stays shown.
        for (GridColumn* a = column->parent.get(); a; a = a->parent.get()) {
            if (a->isVisible() == show || !a->isHideable()) continue;
            if (!show && getVisibleState(a) != ColumnVisibleState::Hidden) continue;
            applyShow(*a, show);
        }
    }
    const int first = line.col ? index + 1 : 1;
    const int end = line.col ? index + 1 + line.descendants : int(_columnLines.count());
    for (int i = first; i < end; ++i) {
        GridColumn& below = *_columnLines[size_t(i)].col;
        if (below.isHideable() && !hasNotHideableAndVisibleChildren(&below)) applyShow(below, show);
    }
    columnsChanged();
}

void ColumnsPanel::goToRow(int row) {
    setCurrentRow(row, 0);
    setCurrentColumn(0, 0);
    redraw();
}

bool ColumnsPanel::findCaption(const adt::LongString& text, bool fromNext) {
    if (text.IsEmpty()) return false;
    for (int row = fromNext ? _curRow + 1 : 0; row < int(_rowLines.count()); ++row) {
        const ColumnLine* line = lineAtRow(row);
        if (!line || !line->col) continue;
        if (!core::containsTextNoCase(columnsPanelCaptionText(*line->col), text)) continue;
        goToRow(row);
        return true;
    }
    return false;
}

void ColumnsPanel::selectColumn(const GridColumnRef& column) {
    if (!column) return;
    for (uint32_t i = 1; i < _columnLines.count(); ++i) {
        if (_columnLines[i].col.get() != column.get()) continue;
        if (_columnLines[i].row >= 0) goToRow(_columnLines[i].row);
        return;
    }
}

void ColumnsPanel::runCommand(int command) {
    switch (command) {
        case kFind:
            if (_owner) _owner->showSearch();
            break;
        case kMoveUp:
            moveCurrent(false);
            break;
        case kMoveDown:
            moveCurrent(true);
            break;
        default:
            break;
    }
}

void ColumnsPanel::updateMenuItems() {
    for (int i = 0; i < 3; ++i) _menuItems[i].flags &= uint8_t(~MenuItem::Hidden);
    const bool up = canMove(false), down = canMove(true);
    _menuItems[1].flags = uint8_t(up ? _menuItems[1].flags & ~MenuItem::Disabled : _menuItems[1].flags | MenuItem::Disabled);
    _menuItems[2].flags =
        uint8_t(down ? _menuItems[2].flags & ~MenuItem::Disabled : _menuItems[2].flags | MenuItem::Disabled);
}

int ColumnsPanel::onMenuOpening(core::Callback* binding) {
    auto* panel = binding->receiverAs<ColumnsPanel>();
    if (!panel) return 0;
    panel->updateMenuItems();
    panel->_popupMenu.showAtAnchor();
    return 0;
}

int ColumnsPanel::onMenuChosen(core::Callback* binding) {
    auto* panel = binding->receiverAs<ColumnsPanel>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (panel && item) panel->runCommand(item->id);
    return 0;
}

void ColumnsPanel::openMenu() {
    _popupMenu.requestPopup(Fl::event_x_root(), Fl::event_y_root());
}

int ColumnsPanel::handle(int event) {
    if (event == FL_SHOW && visible_r()) take_focus();
    return Grid::handle(event);
}

void ColumnsPanel::layout() { Grid::layout(); }

void ColumnsPanel::draw() {
    if (w() <= 0 || h() <= 0) return;
    Grid::draw();
}

uint32_t ColumnsPanel::cellColor(const GridColumnRef& column, int columnIndex, int row) {
    if (_moving && _dropRow >= 0 && row == _dropRow) return kDropTargetColour;
    return Grid::cellColor(column, columnIndex, row);
}

int ColumnsPanel::handle_key(int event) {
    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    const bool ctrlOnly = (mods & (FL_CTRL | FL_SHIFT | FL_ALT)) == FL_CTRL;
    const char* text = Fl::event_text();
    const bool hasText = Fl::event_length() > 0;
    if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) return 0;
    if (key == ' ' && hasText) {
        toggleLine(idxByRow(_curRow));
        return Grid::handle_key(event);
    }
    if (ctrlOnly && (key == 'f' || key == 'F')) {
        if (_owner) _owner->showSearch();
        return Grid::handle_key(event);
    }
    if (ctrlOnly && (key == FL_Up || key == FL_Down)) {
        moveCurrent(key == FL_Down);
        return 1;
    }
    if ((hasText && text[0] == '*') || key == FL_KP + '*') {
        int added = 0;
        for (int row = _curRow; row <= _curRow + added; ++row) {
            const int index = idxByRow(row);
            if (index < 0) break;
            _columnLines[size_t(index)].expanded = true;
            const int before = rowCount();
            updateRows();
            added += rowCount() - before;
        }
        return Grid::handle_key(event);
    }
    if ((hasText && text[0] == '-') || key == FL_KP + '-') {
        const int index = idxByRow(_curRow);
        if (index >= 0) {
            _columnLines[size_t(index)].expanded = false;
            updateRows();
        }
        return Grid::handle_key(event);
    }
    if (key == FL_Left || key == FL_Right) {
        const int index = idxByRow(_curRow);
        if (index > 0) {
            _columnLines[size_t(index)].expanded = key == FL_Right;
            updateRows();
        }
        return Grid::handle_key(event);
    }
    return Grid::handle_key(event);
}

void ColumnsPanel::expandBoxAt(const ColumnLine& line, int x, int y, int h, int& bx, int& by) const {
    bx = x + _indent * (line.level - 1) + (_indent - _boxSize) / 2;
    by = y + (h - _boxSize) / 2;
}

bool ColumnsPanel::onDoubleClick() {
    if (Fl::event_button() != 1) return false;
    int column, row;
    if (!cellAt(Fl::event_x(), Fl::event_y(), column, row)) return false;
    const ColumnLine* line = lineAtRow(row);
    Grid* grid = _owner ? _owner->grid() : _grid;
    if (!line || !line->col || !grid) return false;
    GridColumnRef target;
    if (line->descendants == 0) {
        target = line->col;
    } else {
        for (int i = line->index + 1; i <= line->index + line->descendants; ++i) {
            const ColumnLine& below = _columnLines[size_t(i)];
            if (below.descendants == 0 && below.col->isVisible()) {
                target = below.col;
                break;
            }
        }
    }
    if (target) grid->makeColumnCurrent(target);
    return false;
}

int ColumnsPanel::handle_mouse(int event) {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    if (event == FL_RELEASE && Fl::event_button() == 3) {
        if (ex >= x() && ex < x() + w() && ey >= y() && ey < y() + h()) {
            openMenu();
            return 1;
        }
        return Grid::handle_mouse(event);
    }
    if (event == FL_DRAG && (Fl::event_state() & FL_BUTTON1)) {
        dragTo(ex, ey);
        return 1;
    }
    if (event == FL_RELEASE && Fl::event_button() == 1 && (_moving || _autoScroll)) {
        if (endDrag()) return 1;
        return Grid::handle_mouse(event);
    }
    if (event != FL_PUSH || Fl::event_button() != 1) return Grid::handle_mouse(event);
    int column, row, cx, cy, cw, ch;
    if (!cellAtWithRect(ex, ey, column, row, cx, cy, cw, ch) || column != 0) return Grid::handle_mouse(event);
    const int index = idxByRow(row);
    if (index < 0) return Grid::handle_mouse(event);
    ColumnLine& line = _columnLines[size_t(index)];
    if (line.parent >= 0 && line.descendants > 0) {
        int bx, by;
        expandBoxAt(line, cx, cy, ch, bx, by);
        if (ex >= bx - 1 && ex < bx - 1 + _boxSize + 3 && ey >= by - 1 && ey < by - 1 + _boxSize + 3) {
            line.expanded = !line.expanded;
            const GridColumnRef column = line.col;
            updateRows();
            selectColumn(column);
            return 1;
        }
    }
    const int boxX = cx + (_indent - _checkSize) / 2 + line.level * _indent + 1;
    const int boxY = cy + (ch - (_checkSize + 1)) / 2;
    if (ex >= boxX && ex < boxX + _checkSize + 1 && ey >= boxY && ey < boxY + _checkSize + 1) toggleLine(index);
    return Grid::handle_mouse(event);
}

}  // namespace gui
