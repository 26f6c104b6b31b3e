// The menu list's mouse, wheel and keyboard input, the hover activation
// and numbered selection by typing.
#include <algorithm>
#include <cstring>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/menu_group.h"
#include "gui/run_state.h"

namespace gui {

bool MenuGroup::fireSignal(core::Callback& signal, intptr_t value) {
    Fl_Widget_Tracker self(this);
    signal.fire(this, value);
    return !self.deleted();
}

bool MenuGroup::activateOrChoose(int row) {
    MenuItem* item = rowItem(row);
    if (item->submenu) return fireSignal(onItemActivated, reinterpret_cast<intptr_t>(item));
    return fireSignal(onItemChosen, reinterpret_cast<intptr_t>(item));
}

void MenuGroup::cancelHover() {
    if (!_hoverArmed) return;
    Fl::remove_timeout(hoverTimeout, this);
    _hoverArmed = false;
}

void MenuGroup::hoverTimeout(void* data) {
    auto* group = static_cast<MenuGroup*>(data);
    group->_hoverArmed = false;
    const int row = group->rowAt(Fl::event_x(), Fl::event_y());
    if (row >= 0 && row == group->_highlighted && group->rowSelectable(row))
        group->fireSignal(group->onItemActivated, reinterpret_cast<intptr_t>(group->rowItem(row)));
}

int MenuGroup::handle(int event) {
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE:
        return handleMouse(event);
    case FL_MOUSEWHEEL: {
        if (!isVertScrollable() || rowCount() == 0) return 0;
        const int last = std::max(0, rowCount() - int(_visibleRows));
        const int top = std::clamp(_topItem + Fl::event_dy(), 0, last);
        doVertScroll(_itemTops[size_t(top)]);
        return 1;
    }
    case FL_LEAVE:
        cancelHover();
        return 1;
    case FL_ENTER:
        // The pointer's first move into the list arrives as the enter.
        handleMouse(FL_MOVE);
        return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
        return 1;
    case FL_KEYBOARD:
        return handleKey();
    default:
        return Group::handle(event);
    }
}

int MenuGroup::handleRightDrag(int event) {
    const bool canScroll = _visibleRows > 0 && int(_visibleRows) < rowCount();
    if (!canScroll) return passEventUp(event);
    if (event == FL_PUSH) {
        _dragging = true;
        _dragTopItem = _topItem;
        _dragStartY = Fl::event_y();
        return 1;
    }
    if (event == FL_RELEASE) {
        _dragging = false;
        return 1;
    }
    if (!_dragging) {
        _dragging = true;
        _dragTopItem = _topItem;
        _dragStartY = Fl::event_y();
    }
    const int span = std::max(1, h() - nonClientHeight());
    const int last = std::max(0, rowCount() - int(_visibleRows));
    const int top = std::clamp(_dragTopItem + (_dragStartY - Fl::event_y()) * int(_visibleRows) / span, 0, last);
    if (top != _topItem) doVertScroll(_itemTops[size_t(top)]);
    return 1;
}

int MenuGroup::handleMouse(int event) {
    const bool left = event == FL_DRAG ? Fl::event_state(FL_BUTTON1) != 0 : Fl::event_button() == 1;
    const bool right = event == FL_DRAG ? Fl::event_state(FL_BUTTON3) != 0 : Fl::event_button() == 3;
    if (event == FL_MOVE) {
        _pressState = 0;
        if (runState().frameCounter == _keyboardFrame) return 0;
        const int row = rowAt(Fl::event_x(), Fl::event_y());
        if (row != _hintRow) {
            _hintRow = row;
            if (row >= 0 && !(rowItem(row)->flags & MenuItem::kNotItemMask)) {
                tooltip(rowItem(row)->hint);
                Fl_Tooltip::exit_(this);
                Fl_Tooltip::enter_(this);
            }
        }
        event = FL_DRAG;
    } else if (left) {
        _pressState = uint32_t(event);
    }
    const int row = rowAt(Fl::event_x(), Fl::event_y());
    switch (event) {
    case FL_PUSH: {
        setHighlighted(row);
        if (handleScrollBars(*this, event)) return 1;
        if (right || _dragging) return handleRightDrag(event);
        cancelHover();
        redraw();
        if (rowSelectable(row)) fireSignal(onItemActivated, reinterpret_cast<intptr_t>(rowItem(row)));
        return 1;
    }
    case FL_RELEASE: {
        setHighlighted(row);
        if (handleScrollBars(*this, event)) return 1;
        if (right || _dragging) return handleRightDrag(event);
        cancelHover();
        redraw();
        if (rowSelectable(row)) activateOrChoose(row);
        return 1;
    }
    default: {  // drag, and moves past the keyboard check
        if (handleScrollBars(*this, FL_DRAG)) return 1;
        if (right || _dragging) return handleRightDrag(FL_DRAG);
        if (!rowSelectable(row)) cancelHover();
        if (row != _highlighted) {
            setHighlighted(row);
            if (rowSelectable(row)) {
                Fl::remove_timeout(hoverTimeout, this);
                Fl::add_timeout(kHoverDelay, hoverTimeout, this);
                _hoverArmed = true;
            }
        }
        return 1;
    }
    }
}

int MenuGroup::handleKey() {
    cancelHover();
    _keyboardFrame = runState().frameCounter;
    const int key = Fl::event_key();
    const bool modified = Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT) != 0;
    switch (key) {
    case FL_Enter:
    case FL_KP_Enter:
        if (rowSelectable(_highlighted)) activateOrChoose(_highlighted);
        return 1;
    case FL_Left:
        if (modified) return 0;
        fireSignal(onCloseRequest, 0);
        return 1;
    case FL_Right:
        if (modified) return 0;
        if (rowSelectable(_highlighted))
            fireSignal(onOpenRequest, 1);
        else
            fireSignal(onRightWithoutItem, 0);
        return 1;
    case FL_Up:
        return modified ? 1 : moveUp();
    case FL_Down:
        return modified ? 1 : moveDown();
    default:
        return 0;
    }
}

int MenuGroup::moveUp() {
    const int rows = rowCount();
    if (rows == 0) return 1;
    const bool inView = _highlighted >= _topItem && _highlighted < _topItem + int(_visibleRows);
    const int start = inView ? _highlighted - 1 : std::min(_topItem + int(_visibleRows), rows) - 1;
    int found = -1;
    for (int row = start; row >= 0; --row) {
        if (rowSelectable(row)) {
            found = row;
            break;
        }
    }
    if (found < 0 || found == _highlighted) return 1;
    setHighlighted(found);
    if (found < _topItem) scrollToRow(found);
    fireSignal(onItemActivated, reinterpret_cast<intptr_t>(rowItem(found)));
    return 1;
}

int MenuGroup::moveDown() {
    const int rows = rowCount();
    if (rows == 0) return 1;
    const bool inView = _highlighted >= _topItem && _highlighted < _topItem + int(_visibleRows);
    const int start = inView ? _highlighted + 1 : _topItem;
    int found = -1;
    for (int row = std::max(start, 0); row < rows; ++row) {
        if (rowSelectable(row)) {
            found = row;
            break;
        }
    }
    if (found < 0 || found == _highlighted) return 1;
    if (found >= _topItem + int(_visibleRows)) {
        const int from = inView ? _highlighted : start;
        const int last = std::max(0, rows - int(_visibleRows));
        scrollToRow(std::clamp(_topItem + (found - from), 0, last));
    }
    setHighlighted(found);
    fireSignal(onItemActivated, reinterpret_cast<intptr_t>(rowItem(found)));
    return 1;
}

bool MenuGroup::handle_text() {
    if (_numbering == 0 || Fl::event_state(FL_ALT | FL_CTRL | FL_META)) return false;
    const char* typed = Fl::event_text();
    const int length = Fl::event_length();
    if (!typed || length <= 0) return false;
    for (int row = 0; row < rowCount(); ++row) {
        if (!rowSelectable(row)) continue;
        const std::string label = itemLabel(*rowItem(row));
        if (label.size() < size_t(length) || std::memcmp(label.data(), typed, size_t(length)) != 0) continue;
        setHighlighted(row);
        if (row < _topItem || row >= _topItem + int(_visibleRows)) {
            ADT_ASSERT(scrollIsVert());
            scrollToRow(row < _topItem ? row : row - int(_visibleRows) + 1);
        }
        activateOrChoose(row);
        return true;
    }
    return false;
}

}  // namespace gui
