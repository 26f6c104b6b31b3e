// The chooser's tree: lines built from the report's tables, check states,
// what is written back, expanding, search and the prompt, keys and clicks.
#include <algorithm>

#include "adt/adt_assert.h"
#include "confirm_dialogs.h"
#include "core/core_strings.h"
#include "gui/fltk/Fl.h"
#include "gui/grid_column.h"
#include "gui/style_grid.h"
#include "message_dialogs.h"
#include "rp_col_row.h"

namespace gui {

namespace {

constexpr const char* kNoTableCaption = "<Таблица>";
constexpr const char* kNoItemCaption = "<заголовок не задан>";
constexpr uint32_t kRqTreeGridOptions = Grid::kNoVertLines | Grid::kNoHorzLines | Grid::kNoHeader;

bool rqPointIn(int px, int py, int x, int y, int w, int h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

RqColRowPanel::RqColRowPanel() : Grid(nullptr) {
    box(FL_FLAT_BOX);
    _flags = kRqTreeGridOptions;
    color(Fl_Color(style()._color));
    _treeColumn = GridColumn::create();
    _treeColumn->flags |= GridColumn::kStretchable;
    addColumn(_treeColumn);
}

RqColRowPanel::~RqColRowPanel() = default;

int RqColRowPanel::lineAtRow(int row) const {
    if (row < 0 || size_t(row) >= _rowMap.count()) return -1;
    return _rowMap[size_t(row)];
}

int RqColRowPanel::addLine(RqColRowLine line) {
    line.index = int32_t(_lines2.count());
    // Every line is new: the row map is rebuilt.
    line.row = -2;
    _lines2.add(std::move(line));
    return int(_lines2.count()) - 1;
}

void RqColRowPanel::setReport(const adt::SharedPtr<reports::PrintableReport>& report) {
    setRowCount(0);
    _curCol = 0;
    _curRow = 0;
    _report = report;
    _lines2.clear();
    _rowMap.clear();
    _searchText = adt::LongString();
    _lastMatchRow = -1;

    RqColRowLine root;
    root.parent = -1;
    root.depth = 0;
    root.expanded = true;
    root.checked = true;
    root.caption = "Таблицы";
    addLine(root);
    int added = 0;
    int lastTable = -1;
    const int controls = report ? report->bodyControlCount() : 0;
    for (int i = 0; i < controls; ++i) {
        adt::SharedPtr<reports::PrintableTable> table = report->bodyTable(i);
        if (!table || !table->visible() || !table->hasOptionalItems()) continue;
        RqColRowLine tableLine;
        tableLine.parent = 0;
        tableLine.depth = 1;
        tableLine.checked = true;
        tableLine.caption = table->caption();
        if (tableLine.caption.IsEmpty()) tableLine.caption = kNoTableCaption;
        const int position = addLine(tableLine);
        int colLine = -1, rowLine = -1;
        const int below = addReportColumns(*table, position, colLine) + addReportRows(*table, position, rowLine);
        const int lastGroup = rowLine >= 0 ? rowLine : colLine;
        if (lastGroup >= 0) _lines2[size_t(lastGroup)].lastSibling = true;
        _lines2[size_t(position)].hasChildren = below > 0;
        _lines2[size_t(position)].count = below;
        added += 1 + below;
        lastTable = position;
    }
    if (lastTable >= 0) _lines2[size_t(lastTable)].lastSibling = true;
    _lines2[0].hasChildren = added > 0;
    _lines2[0].count = added;
    updateRows();
    settleGroups();
    relayout(kLayoutColumns | kLayoutRows | kLayoutRecompute);
    invalidate();
    redraw();
}

int RqColRowPanel::addItems(const reports::PrintableTable& table, int tableLine, bool rows, int& groupLine) {
    groupLine = -1;
    int items = 0;
    int lastItem = -1;
    const int count = rows ? table.childCount() : table.columnCount();
    for (int i = 0; i < count; ++i) {
        adt::SharedPtr<reports::PrintableItem> item = rows ? table.row(i) : table.column(i);
        if (!item || !item->optional()) continue;
        if (groupLine < 0) {
            RqColRowLine group;
            group.parent = tableLine;
            group.depth = 2;
            group.hasChildren = true;
            group.checked = true;
            group.caption = rows ? "Строки" : "Столбцы";
            groupLine = addLine(group);
        }
        RqColRowLine line;
        line.parent = groupLine;
        line.depth = 3;
        line.expanded = false;
        line.rc = item;
        line.checked = item->printed();
        line.caption = item->caption();
        if (line.caption.IsEmpty()) line.caption = kNoItemCaption;
        lastItem = addLine(line);
        ++items;
    }
    if (groupLine < 0) return 0;
    _lines2[size_t(groupLine)].count = items;
    _lines2[size_t(lastItem)].lastSibling = true;
    return items + 1;
}

int RqColRowPanel::addReportColumns(const reports::PrintableTable& table, int tableLine, int& colLineIndex) {
    const int added = addItems(table, tableLine, false, colLineIndex);
    if (added) ADT_ASSERT_TEXT(colLineIndex >= 0, "colLineIndex >= 0");
    return added;
}

int RqColRowPanel::addReportRows(const reports::PrintableTable& table, int tableLine, int& rowLineIndex) {
    const int added = addItems(table, tableLine, true, rowLineIndex);
    if (added) ADT_ASSERT_TEXT(rowLineIndex >= 0, "rowLineIndex >= 0");
    return added;
}

void RqColRowPanel::updateRows() {
    bool changed = false;
    int next = 0;
    for (RqColRowLine& line : _lines2) {
        bool shown = true;
        for (int p = line.parent; p >= 0 && shown; p = _lines2[size_t(p)].parent)
            if (!_lines2[size_t(p)].expanded) shown = false;
        const int32_t row = shown ? next++ : -1;
        if (row != line.row) changed = true;
        line.row = row;
    }
    if (!changed) return;
    _rowMap.clear();
    for (const RqColRowLine& line : _lines2)
        if (line.row >= 0) _rowMap.add(line.index);
    setRowCount(int(_rowMap.count()));
    if (currentRow() >= rowCount() && rowCount() > 0) setCurrentRow(rowCount() - 1, 0);
    if (parent() && !parent()->visible()) return;
    updateVertScroll(true);
    invalidate();
    redraw();
}

bool RqColRowPanel::hasVisibleChildren(const RqColRowLine& line, bool value) const {
    ADT_ASSERT_TEXT(!line.rc && line.count, "!line.rc && line.count");
    for (int i = line.index + 1; i <= line.index + line.count && validLine(i); ++i)
        if (_lines2[size_t(i)].checked != value) return false;
    return true;
}

int RqColRowPanel::lineState(int line) const {
    if (!validLine(line)) return kUnchecked;
    const RqColRowLine& l = _lines2[size_t(line)];
    if (l.rc) return l.checked ? kChecked : kUnchecked;
    // A root over a report without optional items has nothing to answer
    // for: it shows unchecked.
    if (!l.checked || l.count == 0) return kUnchecked;
    return hasVisibleChildren(l, true) ? kChecked : kPartial;
}

void RqColRowPanel::updateAncestors(int line) {
    for (int p = _lines2[size_t(line)].parent; p >= 0; p = _lines2[size_t(p)].parent) {
        RqColRowLine& anc = _lines2[size_t(p)];
        bool any = false;
        for (int i = p + 1; i <= p + anc.count && validLine(i) && !any; ++i) any = _lines2[size_t(i)].checked;
        if (anc.checked == any) break;
        anc.checked = any;
    }
}

// Every line without an item follows its subtree, deepest first.
void RqColRowPanel::settleGroups() {
    for (int g = int(_lines2.count()) - 1; g >= 0; --g) {
        RqColRowLine& group = _lines2[size_t(g)];
        if (group.rc || group.count == 0) continue;
        bool any = false;
        for (int i = g + 1; i <= g + group.count && validLine(i) && !any; ++i) any = _lines2[size_t(i)].checked;
        group.checked = any;
    }
}

void RqColRowPanel::toggleLine(int line) {
    if (!validLine(line)) return;
    RqColRowLine& l = _lines2[size_t(line)];
    if (!l.rc && l.count == 0) return;
    const bool check = lineState(line) != kChecked;
    if (l.rc) {
        l.checked = check;
    } else {
        for (int i = line; i <= line + l.count && validLine(i); ++i) _lines2[size_t(i)].checked = check;
    }
    updateAncestors(line);
    invalidate();
    redraw();
}

void RqColRowPanel::applyChoices() {
    for (const RqColRowLine& line : _lines2) {
        if (!line.rc || line.checked == line.rc->printed()) continue;
        line.rc->setPrintOverride(line.checked ? reports::PrintableItem::kShown : reports::PrintableItem::kHidden);
    }
}

void RqColRowPanel::restoreDefaults() {
    for (RqColRowLine& line : _lines2)
        if (line.rc) line.checked = line.rc->visible();
    settleGroups();
    invalidate();
    redraw();
}

void RqColRowPanel::setExpanded(int line, bool expanded) {
    if (!validLine(line) || line == 0) return;
    _lines2[size_t(line)].expanded = expanded;
    updateRows();
}

void RqColRowPanel::goToRow(int row) {
    setCurrentColumn(0, 0);
    setCurrentRow(row, 0);
    invalidate();
    redraw();
}

bool RqColRowPanel::search(const adt::LongString& text, int firstRow) {
    if (text.IsEmpty()) return false;
    for (int r = std::max(firstRow, 0); r < rowCount(); ++r) {
        const int line = lineAtRow(r);
        if (line < 0) continue;
        const adt::LongString& caption = _lines2[size_t(line)].caption;
        if (caption.IsEmpty() || !core::containsTextNoCase(caption, text)) continue;
        _lastMatchRow = r;
        goToRow(r);
        return true;
    }
    return false;
}

void RqColRowPanel::searchOrTell(int firstRow) {
    if (search(_searchText, firstRow)) return;
    _searchText = adt::LongString();
    _lastMatchRow = -1;
    showMessage("Не найдено.");
}

void RqColRowPanel::openSearchPrompt() {
    _searchPrompt.reset();
    Window* prompt = createPromptWindow(adt::LongString("Поиск в дереве"), "введите текст", "", true,
                                        Window::CENTERED | Window::CLOSE_BUTTON, PromptWindow::kCancelButton);
    _searchPrompt.reset(prompt);
    prompt->resultCallback().bind(this, &RqColRowPanel::onPromptClosed);
}

int RqColRowPanel::onPromptClosed(core::Callback* binding) {
    auto* panel = binding->receiverAs<RqColRowPanel>();
    if (!panel) return 0;
    panel->take_focus();
    if (int(binding->argument) != 1) return 0;
    adt::LongString text;
    getPromptText(panel->_searchPrompt.get(), text);
    panel->_searchText = text;
    if (!text.IsEmpty()) panel->searchOrTell(panel->currentRow() + 1);
    return 0;
}

Window* RqColRowPanel::ownerWindow() const {
    return dynamic_cast<Window*>(parent());
}

int RqColRowPanel::handle(int event) {
    if (event == FL_SHOW) take_focus();
    return Grid::handle(event);
}

int RqColRowPanel::handle_key(int event) {
    const int key = Fl::event_key();
    const bool hasText = Fl::event_length() > 0;
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    const int line = lineAtRow(currentRow());
    if (key == ' ' && hasText) {
        toggleLine(line);
        return Grid::handle_key(event);
    }
    if ((key == 'f' || key == 'F') && (mods & FL_CTRL) && !(mods & (FL_SHIFT | FL_ALT))) {
        openSearchPrompt();
        return 1;
    }
    if (key == FL_Enter || key == FL_KP_Enter) {
        Window* window = ownerWindow();
        if (!window) return Grid::handle_key(event);
        applyChoices();
        window->endModal(1);
        return 1;
    }
    if (key == FL_Escape) {
        Window* window = ownerWindow();
        if (!window) return Grid::handle_key(event);
        window->endModal(Window::kResultCancel);
        return 1;
    }
    if (key == FL_Left || key == FL_Right) {
        setExpanded(line, key == FL_Right);
        return Grid::handle_key(event);
    }
    if (key == FL_F + 3 && (mods & (FL_SHIFT | FL_CTRL | FL_ALT)) == 0) {
        if (_searchText.IsEmpty())
            openSearchPrompt();
        else
            searchOrTell(currentRow() + 1);
        return 1;
    }
    if (hasText && (mods & (FL_CTRL | FL_ALT | FL_META)) == 0) {
        if (currentRow() != _lastMatchRow) _searchText = adt::LongString();
        adt::LongString wanted = _searchText;
        wanted += Fl::event_text();
        if (search(wanted, currentRow())) _searchText = wanted;
    }
    return Grid::handle_key(event);
}

bool RqColRowPanel::expandBoxRect(int row, int& bx, int& by) const {
    const int line = lineAtRow(row);
    int cx, cy, cw, ch;
    if (line < 0 || !const_cast<RqColRowPanel*>(this)->cellRect(0, row, cx, cy, cw, ch)) return false;
    const int depth = _lines2[size_t(line)].depth;
    bx = cx + (depth - 1) * kIndent + (kIndent - kExpandBoxSize) / 2;
    by = cy + (ch - kExpandBoxSize) / 2;
    return true;
}

bool RqColRowPanel::checkIconRect(int row, int& bx, int& by) const {
    const int line = lineAtRow(row);
    int cx, cy, cw, ch;
    if (line < 0 || !const_cast<RqColRowPanel*>(this)->cellRect(0, row, cx, cy, cw, ch)) return false;
    bx = cx + kIndent * _lines2[size_t(line)].depth + 1;
    by = cy + (ch - (kCheckIconSize + 1)) / 2;
    return true;
}

int RqColRowPanel::handle_mouse(int event) {
    if (event != FL_PUSH || Fl::event_button() != 1) return Grid::handle_mouse(event);
    const int px = Fl::event_x(), py = Fl::event_y();
    int c, r;
    if (!cellAt(px, py, c, r) || c != 0) return Grid::handle_mouse(event);
    const int line = lineAtRow(r);
    if (line < 0) return Grid::handle_mouse(event);
    const RqColRowLine& l = _lines2[size_t(line)];
    int bx, by;
    if (l.parent >= 0 && l.count > 0 && expandBoxRect(r, bx, by) &&
        rqPointIn(px, py, bx - 1, by - 1, kExpandBoxSize + 3, kExpandBoxSize + 3)) {
        setExpanded(line, !l.expanded);
        return 1;
    }
    if (checkIconRect(r, bx, by) && rqPointIn(px, py, bx, by, kCheckIconSize + 1, kCheckIconSize + 1))
        toggleLine(line);
    return Grid::handle_mouse(event);
}

}  // namespace gui
