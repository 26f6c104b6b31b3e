// The notification tree's keys, clicks, tooltips, search and context menu.
#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "core/core_strings.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "syswin/notify_commands.h"
#include "syswin/notify_panel.h"
#include "syswin/notify_panel_owner.h"

namespace gui {

namespace {

bool notifyPointIn(int px, int py, int x, int y, int w, int h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

int NotifyPanel::handle(int event) {
    if (event == FL_SHOW && visible_r()) take_focus();
    return Grid::handle(event);
}

bool NotifyPanel::onDoubleClick() {
    if (Fl::event_button() != 1) return false;
    return activateCurrentRow();
}

bool NotifyPanel::expanderBox(int line, int cellX, int cellY, int cellH, int& bx, int& by) const {
    if (line < 0 || line >= int(_lines.count()) || !_lines[size_t(line)].hasChildren) return false;
    bx = cellX + _lines[size_t(line)].level * kIndent - 14;
    by = cellY + (cellH - kBoxSize) / 2;
    return true;
}

int NotifyPanel::handle_mouse(int event) {
    if (event != FL_PUSH || Fl::event_button() != 1) return Grid::handle_mouse(event);
    const int ex = Fl::event_x(), ey = Fl::event_y();
    int column, row, cx, cy, cw, ch;
    if (!cellAtWithRect(ex, ey, column, row, cx, cy, cw, ch) || column != 0) return Grid::handle_mouse(event);
    const int line = rowToLine(row);
    int bx, by;
    // The hit square reaches 1 pixel left and above, 2 right and below.
    if (expanderBox(line, cx, cy, ch, bx, by) && notifyPointIn(ex, ey, bx - 1, by - 1, kBoxSize + 3, kBoxSize + 3)) {
        setExpanded(line, !_lines[size_t(line)].expanded);
        return 1;
    }
    return Grid::handle_mouse(event);
}

void NotifyPanel::showCellTooltip(int column, int row, int x, int y, int w, int h) {
    if (column >= columnCount()) {
        Grid::showCellTooltip(column, row, x, y, w, h);
        return;
    }
    if (column == _hoverColumn && row == _hoverRow) return;
    _hoverColumn = column;
    _hoverRow = row;
    const int line = rowToLine(row);
    if (line < 0) return;
    const adt::LongString& text = lineText(_lines[size_t(line)]);
    if (text.IsEmpty()) return;
    copy_tooltip(nullptr);
    copy_tooltip(text.c_str());
    _tipLeft = x;
    _tipTop = y;
    _tipRight = x + w;
    _tipBottom = y + h;
    Fl_Tooltip::enter_area(this, x - this->x(), y - this->y(), w, h, tooltip());
}

int NotifyPanel::handle_key(int event) {
    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    const bool hasText = Fl::event_length() > 0;
    if (key == FL_Enter || key == FL_KP_Enter || key == FL_F + 9) {
        executeCurrent();
        return 1;
    }
    if (key == FL_Escape) {
        NotifyPanelOwner* owner = notifyWindow();
        if (!owner) return Grid::handle_key(event);
        owner->closeWithResult(Window::kResultCancel);
        return 1;
    }
    if (key == FL_Left || key == FL_Right) {
        const int keep = _curRow;
        setExpanded(rowToLine(_curRow), key == FL_Right);
        _curRow = std::max(0, std::min(keep, rowCount() - 1));
        return Grid::handle_key(event);
    }
    if (key == FL_F + 3 && (mods & (FL_SHIFT | FL_CTRL | FL_ALT)) == 0) {
        if (_searchText.IsEmpty())
            openSearchPrompt();
        else
            searchNextOrTell();
        return 1;
    }
    if ((key == 'f' || key == 'F') && (mods & FL_CTRL) && !(mods & (FL_SHIFT | FL_ALT))) {
        openSearchPrompt();
        return 1;
    }
    if (key == FL_Delete) {
        deleteCurrent();
        return Grid::handle_key(event);
    }
    if (hasText && uint8_t(Fl::event_text()[0]) >= 0x20 && (mods & (FL_CTRL | FL_ALT | FL_META)) == 0)
        typeAheadSearch(Fl::event_text());
    return Grid::handle_key(event);
}

// ------------------------------------------------------------------ search

bool NotifyPanel::searchFrom(const adt::LongString& text, int firstRow) {
    if (text.IsEmpty()) return false;
    for (int row = std::max(firstRow, 0); row < rowCount(); ++row) {
        const int line = rowToLine(row);
        if (line < 0) continue;
        const adt::LongString& lineCaption = lineText(_lines[size_t(line)]);
        if (lineCaption.IsEmpty() || !core::containsTextNoCase(lineCaption, text)) continue;
        _searchRow = row;
        setCurrentRow(row, 0);
        invalidate();
        redraw();
        return true;
    }
    return false;
}

void NotifyPanel::searchNextOrTell() {
    if (searchFrom(_searchText, _curRow + 1)) return;
    _searchText = adt::LongString();
    _searchRow = -1;
    showMessage(kNotFoundText);
}

void NotifyPanel::typeAheadSearch(const char* typed) {
    if (_curRow != _searchRow) {
        _searchText = adt::LongString();
        _searchRow = -1;
    }
    adt::LongString wanted = _searchText;
    wanted += typed;
    // A miss keeps the text, so the next key starts from it again.
    if (searchFrom(wanted, _curRow)) _searchText = wanted;
}

void NotifyPanel::openSearchPrompt() {
    _searchPrompt.reset();
    Window* prompt = createPromptWindow(adt::LongString(kSearchCaption), "введите текст", "", true,
                                        Window::CENTERED | Window::CLOSE_BUTTON, PromptWindow::kCancelButton);
    _searchPrompt = prompt;
    prompt->resultCallback().bind(this, &NotifyPanel::onPromptClosed);
}

int NotifyPanel::onPromptClosed(core::Callback* binding) {
    auto* panel = binding->receiverAs<NotifyPanel>();
    if (!panel) return 0;
    panel->take_focus();
    if (int(binding->argument) != 1) return 0;
    adt::LongString text;
    getPromptText(panel->_searchPrompt.get(), text);
    panel->_searchText = text;
    if (!text.IsEmpty()) panel->searchNextOrTell();
    return 0;
}

// ------------------------------------------------------------ context menu

int NotifyPanel::onMenuOpening(core::Callback* binding) {
    auto* panel = binding->receiverAs<NotifyPanel>();
    if (!panel) return 0;
    const notify::NotifyPtr n = panel->currentNotify();
    setNotifyContextEnabled(bool(n), n && !n->isRead());
    panel->_menuItems.clear();
    panel->_menuItems.build();
    panel->_popupMenu.items = panel->_menuItems.data();
    panel->_popupMenu.showAtAnchor();
    return 0;
}

int NotifyPanel::onMenuChosen(core::Callback* binding) {
    auto* panel = binding->receiverAs<NotifyPanel>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (panel && item) panel->runCommand(item->id);
    return 0;
}

}  // namespace gui
