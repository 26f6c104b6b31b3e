// The columns window: sizing itself to the tree on every opening, the
// search bar, Escape and F3, and handing the focus back to the grid when
// it closes.
#include "syswin/columns_window.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_spacer.h"
#include "gui/input_field.h"

namespace gui {

namespace {

constexpr int kColumnsSearchGap = 10;
constexpr int kColumnsInputWidth = 120;
constexpr int kColumnsButtonWidth = 100;

// The height of the first form among the widget's ancestors; 0 without one.
int columnsFormHeight(Fl_Widget* widget) {
    for (Fl_Widget* w = widget ? widget->parent() : nullptr; w; w = w->parent())
        if (dynamic_cast<ColumnsWindowForm*>(w)) return w->h();
    return 0;
}

}  // namespace

ColumnsWindow::ColumnsWindow(DockHost* dockHost, Grid* grid)
    : Window("Видимость столбцов", kWindowFlags), _grid(grid), _dockHost(dockHost) {
    _panel = new ColumnsPanel(this);
    add(_panel);
    _searchBar = new Group();
    _searchInput = new Input();
    _searchInput->when(FL_WHEN_ENTER_KEY);
    _searchInput->callback(searchClicked, this);
    _fromStartButton = new Button("Найти с начала");
    _fromStartButton->callback(searchClicked, this);
    _fromStartGap = new Spacer(kColumnsSearchGap);
    _nextButton = new Button("Найти далее");
    _nextButton->callback(searchClicked, this);
    _nextGap = new Spacer(kColumnsSearchGap);
    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_searchInput, _fromStartButton, _fromStartGap,
                                                          _nextButton, _nextGap})
        _searchBar->add(w);
    _searchBar->hide();
    add(_searchBar);
    end();
    _maxHeight = std::max(kMinHeight, columnsFormHeight(grid));
    if (_dockHost) _dockHost->registerDockable(this);
    size(kWidth, kHeight);
}

ColumnsWindow::~ColumnsWindow() {
    if (_dockHost) _dockHost->unregisterDockable(this);
    _dockHost = nullptr;
}

void ColumnsWindow::open() {
    if (_grid) _panel->loadColumns(*_grid);
    showIn(nullptr);
    _shown = true;
    _panel->layout();
    const int lines = int(_panel->lines().count());
    const int wanted = (_panel->rowHeight(0) + 1) * lines + _extraHeight;
    const int height = wanted < kMinHeight ? kMinHeight : std::min(wanted, _maxHeight);
    resize(x(), y(), w(), height);
    layout();
    if (visible() && _grid && _grid->_curCol >= 0 && _grid->_curCol < _grid->columnCount())
        _panel->selectColumn(_grid->column(_grid->_curCol));
}

void ColumnsWindow::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int innerW = std::max(0, cw - 2 * kMargin);
    if (_searchBar->visible()) {
        const int barY = cy + ch - kMargin - kSearchBarHeight;
        _searchBar->resize(cx + kMargin, barY, innerW, kSearchBarHeight);
        int left = _searchBar->x();
        const int widths[] = {kColumnsInputWidth, kColumnsButtonWidth, kColumnsSearchGap, kColumnsButtonWidth,
                              kColumnsSearchGap};
        for (int i = 0; i < _searchBar->children(); ++i) {
            _searchBar->child(i)->resize(left, barY, widths[i], kSearchBarHeight);
            left += widths[i];
        }
        _panel->resize(cx + kMargin, cy + kMargin, innerW, std::max(0, barY - cy - kMargin));
    } else {
        _panel->resize(cx + kMargin, cy + kMargin, innerW, std::max(0, ch - 2 * kMargin));
    }
    Window::layout();
}

void ColumnsWindow::showSearch() {
    _searchBar->show();
    layout();
    redraw();
    _searchInput->take_focus();
}

void ColumnsWindow::searchColumns(bool fromNext) {
    _panel->findCaption(adt::LongString(_searchInput->value()), fromNext);
}

void ColumnsWindow::searchClicked(Fl_Widget* widget, void* data) {
    auto* window = static_cast<ColumnsWindow*>(data);
    window->searchColumns(widget == window->_nextButton);
}

int ColumnsWindow::handle(int event) {
    if (event == FL_KEYDOWN || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (key == FL_Escape) {
            hide();
            return 1;
        }
        if (key == FL_F + 3 && !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT))) {
            searchColumns(true);
            return 1;
        }
    }
    Window::handle(event);
    return 1;
}

void ColumnsWindow::hideWithHost() {
    _shown = visible() != 0;
    if (isModal() && !_hiding) {
        _hiding = true;
        closeModal();
        _hiding = false;
    }
    Fl::damage(FL_DAMAGE_CHILD);
}

void ColumnsWindow::hide() {
    if (_hiding) {
        Window::hide();
        return;
    }
    _searchInput->copyValue("", 0);
    _searchBar->hide();
    hideWithHost();
    if (visible()) {
        _hiding = true;
        Window::hide();
        _hiding = false;
    }
    // Closed by the user, it stays closed when the host shows again.
    _shown = false;
    if (!visible() && _grid) Fl::focus(_grid);
}

}  // namespace gui
