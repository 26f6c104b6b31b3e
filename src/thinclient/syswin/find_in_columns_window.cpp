// The find window: a dockable window around the find panel that keeps the
// grid's search state while hidden.
#include "core/core_consts.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/input_group.h"
#include "syswin/find_in_columns.h"

namespace gui {

namespace {

adt::LongString findWindowCaption(const adt::LongString& caption) {
    return caption.IsEmpty() ? core::getString(core::String::Search) : caption;
}

}  // namespace

FindInColumnsWindow::FindInColumnsWindow(DockHost* owner, Grid* grid, const adt::LongString& caption,
                                         int32_t options)
    : Window(findWindowCaption(caption), kFindWindowFlags), _grid(grid), _owner(owner) {
    _panel = new FindInColumnsPanel(grid, options);
    _panel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_panel);
    if (_owner) _owner->registerDockable(this);
    resize(x(), y(), kWidth, kHeight);
}

FindInColumnsWindow::~FindInColumnsWindow() {
    if (_owner) _owner->unregisterDockable(this);
    _owner = nullptr;
}

void FindInColumnsWindow::open(adt::MemoryBuffer* stateBuffer) {
    _stateBuffer = stateBuffer;
    if (_stateBuffer) _panel->loadState(*_stateBuffer);
    if (_grid) _panel->tree().rebuild(*_grid);
    showIn(nullptr);
    _shown = true;
    _panel->input().input().take_focus();
    if (visible() && _grid && _grid->columnCount() > 0 && _grid->_curCol >= 0 && _grid->_curCol < _grid->columnCount())
        _panel->tree().showColumn(_grid->column(_grid->_curCol), true);
}

int FindInColumnsWindow::handle(int event) {
    if (event == FL_KEYDOWN || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (key == FL_Enter || key == FL_KP_Enter) {
            _panel->search(FindTarget::kFindNext);
            return 1;
        }
        if (key == FL_Escape) {
            hide();
            return 1;
        }
    }
    Window::handle(event);
    return 1;
}

void FindInColumnsWindow::hideWithHost() {
    if (_stateBuffer) _panel->storeState(*_stateBuffer);
    _shown = visible() != 0;
    if (isModal() && !_hiding) {
        _hiding = true;
        closeModal();
        _hiding = false;
    }
    // The owner's docks may have lost a window: lay out and draw again.
    if (_grid && _grid->window()) _grid->window()->relayout(FL_LAYOUT_ALL);
    Fl::damage(1);
}

void FindInColumnsWindow::hide() {
    if (_hiding) {
        Window::hide();
        return;
    }
    if (auto* target = dynamic_cast<FindTarget*>(_grid)) target->findClosed();
    hideWithHost();
    if (visible()) {
        _hiding = true;
        Window::hide();
        _hiding = false;
    }
    if (!visible() && _grid) _grid->take_focus();
}

}  // namespace gui
