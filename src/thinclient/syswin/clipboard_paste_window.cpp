// The paste dialog: its widgets and layout, the two initialisations, the
// automatic identification of fields, drops, the result and the buttons.
#include "clipboard_paste_window.h"

#include <algorithm>
#include <vector>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_colors.h"
#include "gui/gui_mixins.h"

namespace dm {

namespace {

// Docks a pane child as the side's order-th widget.
void dockPasteChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<gui::Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

// A pane of the main area: the left grid, its splitter and the links grid.
gui::Group* pastePanel(gui::Grid* left, gui::Splitter*& splitter, gui::Grid* right) {
    auto* panel = new gui::Group();
    left->size(ClipboardPasteWindow::kPaneWidth, left->h());
    dockPasteChild(left, gui::WIDGET_ALIGN_LEFT, 1);
    panel->add(left);
    splitter = new gui::Splitter(panel);
    splitter->setTarget(left);
    dockPasteChild(splitter, gui::WIDGET_ALIGN_LEFT, 2);
    dockPasteChild(right, gui::WIDGET_ALIGN_CLIENT, 3);
    panel->add(right);
    return panel;
}

// Check and radio buttons have their indicator left of the text.
constexpr int kPasteIndicatorRoom = 24;

void fitPasteText(Fl_Widget* w, int extra) {
    if (auto* t = dynamic_cast<gui::CalcSize*>(w)) w->size(t->calcWidth() + extra, w->h());
}

}  // namespace

ClipboardPasteWindow::ClipboardPasteWindow() : gui::Window(adt::LongString("Копирование"), kWindowFlags) {
    _sourceCaption = new gui::Label("Источник данных:");
    _sourceName = new gui::Label(nullptr);
    // Labels draw no background of their own on the window's body.
    _sourceCaption->color(gui::Colors::clNone);
    _sourceName->color(gui::Colors::clNone);
    _append = new gui::RadioButton("Добавлять");
    _replace = new gui::RadioButton("Замещать");
    _stripBreaks = new gui::CheckButton("Удалять переносы");
    _showAll = new gui::CheckButton("Показать все поля");
    _showAll->copy_tooltip("Показать все поля источника, в который вставляются данные");
    _showAll->callback(showAllClicked, this);
    _ok = new gui::Button("ОК");
    _ok->callback(okClicked, this);
    _cancel = new gui::Button("Отмена");
    _cancel->callback(cancelClicked, this);
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(_append), static_cast<Fl_Widget*>(_replace),
                         static_cast<Fl_Widget*>(_stripBreaks), static_cast<Fl_Widget*>(_showAll)})
        fitPasteText(w, kPasteIndicatorRoom);

    _list = new FieldsListGrid(this);
    _links = new FieldsLinksGrid(this);
    _recordsPanel = pastePanel(_list, _recordsSplitter, _links);
    _cellsGrid = new ExcelGrid(this);
    _cellLinks = new FieldsLinksGridEx(this);
    _cellsPanel = pastePanel(_cellsGrid, _cellsSplitter, _cellLinks);

    for (Fl_Widget* w :
         {static_cast<Fl_Widget*>(_sourceCaption), static_cast<Fl_Widget*>(_sourceName),
          static_cast<Fl_Widget*>(_append), static_cast<Fl_Widget*>(_replace), static_cast<Fl_Widget*>(_stripBreaks),
          static_cast<Fl_Widget*>(_showAll), static_cast<Fl_Widget*>(_recordsPanel),
          static_cast<Fl_Widget*>(_cellsPanel), static_cast<Fl_Widget*>(_ok), static_cast<Fl_Widget*>(_cancel)})
        add(w);
    end();
    _append->setValue(true);
    setSourceName(_sourceNameText);
    showPanel(true);
    _stripBreaks->hide();
    size(kWidth, kHeight);
}

ClipboardPasteWindow::~ClipboardPasteWindow() = default;

FieldLinksGridBase& ClipboardPasteWindow::currentLinks() {
    if (_mode == kCellsMode) return *_cellLinks;
    return *_links;
}

void ClipboardPasteWindow::setSourceName(const adt::LongString& name) {
    if (name.IsEmpty()) return;
    _sourceNameText = name;
    // The label keeps the pointer it is given.
    _sourceName->label(_sourceNameText.c_str());
    fitPasteText(_sourceName, 0);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void ClipboardPasteWindow::showPanel(bool records) {
    if (records) {
        _cellsPanel->hide();
        _recordsPanel->show();
    } else {
        _recordsPanel->hide();
        _cellsPanel->show();
    }
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void ClipboardPasteWindow::initRecords(const ClipboardFieldList& srcFields, const adt::LongString& sourceName,
                                       double srcId, double destId, const ClipboardFieldList& destFields,
                                       const adt::Array<int>& visibleIds) {
    _mode = kRecordsMode;
    setSourceName(sourceName);
    _srcId = srcId;
    _destId = destId;
    _srcFields = srcFields;
    _destFields = destFields;
    _visibleIds = visibleIds;
    _list->setFields(_srcId, &_srcFields);
    _links->init(_srcId, &_srcFields, _destId, &_destFields, _visibleIds, !_showAll->value());
    _stripBreaks->hide();
    showPanel(true);
}

void ClipboardPasteWindow::initCells(const ClipboardCellList* cells, int rows, int cols,
                                     const adt::LongString& sourceName, double destId,
                                     const ClipboardFieldList& destFields, const adt::Array<int>& visibleIds) {
    // A block wider than ZZ is refused before the window changes.
    if (cols > 0) ExcelGrid::columnName(cols - 1);
    _mode = kCellsMode;
    setSourceName(sourceName);
    _cellDestId = destId;
    _cellDestFields = destFields;
    _cellsGrid->init(cells, rows, cols);
    _cellLinks->init(rows, cols, _cellDestId, &_cellDestFields, visibleIds, !_showAll->value());
    _stripBreaks->show();
    showPanel(false);
}

void ClipboardPasteWindow::identifyFields() {
    adt::Array<int32_t>& links = _links->valueIndexes();
    ADT_ASSERT_TEXT(_destFields.count() == links.count(), "_destFields.count() == _links._valueIndexes.count()");
    if (_srcId != _destId) return;
    for (size_t i = 0; i < _destFields.count(); ++i) {
        const Clipboard::FieldInfo& dest = _destFields[i];
        int32_t link = -1;
        if (!dest.flag1 && !dest.flag2 && !dest.flag3) {
            for (size_t s = 0; s < _srcFields.count(); ++s) {
                if (_srcFields[s].id != dest.id) continue;
                link = int32_t(s);
                break;
            }
        }
        links[i] = link;
    }
    _links->redraw();
}

void ClipboardPasteWindow::linkAtPoint(int x, int y, int source) {
    FieldLinksGridBase& grid = currentLinks();
    int column, row;
    if (!grid.visible_r() || !grid.cellAt(x, y, column, row)) return;
    const int index = grid.destinationOfRow(row);
    if (index < 0) return;
    if (_mode == kRecordsMode) {
        if (source < 0 || size_t(source) >= _srcFields.count() || size_t(index) >= _destFields.count()) return;
        if (FieldsLinksGrid::isSameType(&_srcFields[size_t(source)], &_destFields[size_t(index)]))
            grid.setLink(index, source);
        return;
    }
    // The type is not tested here; the menu's "Связать" does test it.
    if (source >= 0 && source < _cellLinks->blockColumns()) grid.setLink(index, source);
}

bool ClipboardPasteWindow::getLinks(adt::Array<ClipboardFieldLink>& links, bool& append, bool& stripBreaks) const {
    links.clear();
    append = _append->value() != 0;
    stripBreaks = _stripBreaks->value() != 0;
    if (_mode == kRecordsMode) {
        struct Collected {
            int32_t sourceIndex;
            ClipboardFieldLink link;
        };
        std::vector<Collected> collected;
        for (int r = 0; r < _links->rowCount(); ++r) {
            const int dest = _links->destinationOfRow(r);
            const int source = _links->linkOfRow(r);
            if (dest < 0 || source < 0 || size_t(source) >= _srcFields.count() ||
                size_t(dest) >= _destFields.count())
                continue;
            collected.push_back({source, {_srcFields[size_t(source)].id, _destFields[size_t(dest)].id}});
        }
        // Grouped by source field in source order, rows in order within one.
        std::stable_sort(collected.begin(), collected.end(),
                         [](const Collected& a, const Collected& b) { return a.sourceIndex < b.sourceIndex; });
        for (const Collected& c : collected) links.add(c.link);
    } else {
        for (int r = 0; r < _cellLinks->rowCount(); ++r) {
            const int dest = _cellLinks->destinationOfRow(r);
            const int column = _cellLinks->linkOfRow(r);
            if (dest < 0 || column < 0 || column >= _cellLinks->blockColumns() ||
                size_t(dest) >= _cellDestFields.count())
                continue;
            links.add({column, _cellDestFields[size_t(dest)].id});
        }
    }
    return !links.isEmpty();
}

void ClipboardPasteWindow::showAllToggled() {
    FieldLinksGridBase& grid = currentLinks();
    grid.setOnlyVisible(!_showAll->value());
}

void ClipboardPasteWindow::showAllClicked(Fl_Widget*, void* window) {
    static_cast<ClipboardPasteWindow*>(window)->showAllToggled();
}

void ClipboardPasteWindow::okClicked(Fl_Widget*, void* window) {
    static_cast<ClipboardPasteWindow*>(window)->endModal(1);
}

void ClipboardPasteWindow::cancelClicked(Fl_Widget*, void* window) {
    // Ends like the close button: a result of 0 would leave the window open.
    static_cast<ClipboardPasteWindow*>(window)->endModal(gui::Window::kResultCancel);
}

void ClipboardPasteWindow::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    // Source line.
    _sourceCaption->resize(cx + kGap, cy + kGap, _sourceCaption->calcWidth(), _sourceCaption->calcHeight());
    const int nameX = cx + kGap + _sourceCaption->calcWidth() + kNameGap;
    _sourceName->resize(nameX, cy + kGap, std::max(0, std::min(_sourceName->calcWidth(), cx + cw - kGap - nameX)),
                        _sourceName->calcHeight());
    // Options bar: radio buttons on the left, check boxes on the right.
    const int barTop = cy + kSourceLineHeight;
    const int barHeight = _append->h() + 2 * kGap;
    const int rowY = barTop + kGap;
    _append->position(cx + kGap, rowY);
    _replace->position(_append->x() + _append->w() + kGap, rowY);
    // In a window too narrow for both groups the check boxes follow the
    // radio buttons instead of running over them.
    const bool strip = _stripBreaks->visible();
    const int checksWidth = (strip ? _stripBreaks->w() + kGap : 0) + _showAll->w();
    const int checksX = std::max(cx + cw - kGap - checksWidth, _replace->x() + _replace->w() + kGap);
    if (strip) _stripBreaks->position(checksX, rowY);
    _showAll->position(strip ? checksX + _stripBreaks->w() + kGap : checksX, rowY);
    // Bottom bar: "ОК" and "Отмена" on the right.
    const int barBottom = cy + ch;
    const int buttonY = barBottom - kBottomBarHeight + (kBottomBarHeight - _ok->h()) / 2;
    _cancel->position(cx + cw - kGap - _cancel->w(), buttonY);
    _ok->position(_cancel->x() - kGap - _ok->w(), buttonY);
    // Main area between the bars.
    const int mainTop = barTop + barHeight;
    const int mainHeight = std::max(0, barBottom - kBottomBarHeight - mainTop);
    const int mainWidth = std::max(0, cw - 2 * kSideMargin);
    for (gui::Group* panel : {_recordsPanel, _cellsPanel}) {
        panel->resize(cx + kSideMargin, mainTop, mainWidth, mainHeight);
        panel->relayout(FL_LAYOUT_ALL);
        panel->layout();
    }
    gui::Window::layout();
}

int ClipboardPasteWindow::handle(int event) {
    if (event == FL_FOCUS) {
        _ok->take_focus();
        return 1;
    }
    return gui::Window::handle(event);
}

}  // namespace dm
