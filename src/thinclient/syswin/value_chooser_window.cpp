// The value chooser's panel (list, mark-all navigator, buttons) and its
// window.
#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/modal_chain.h"
#include "value_chooser.h"

namespace gui {

namespace {

// Room between the list and the buttons, and below the buttons.
constexpr int kChooserListGap = 20;
constexpr int kChooserButtonBottom = 10;
// Where the two buttons start from the panel's right edge.
constexpr int kChooserChooseFromRight = 180;
constexpr int kChooserCancelFromRight = 90;

}  // namespace

ChooseValuePanel::ChooseValuePanel() : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)) {
    _navigator = new Navigator();
    _checkAll = new NavigatorButton();
    _checkAll->state |= NavigatorButton::kCheckBox | NavigatorButton::kChecked;
    _checkAll->tooltip("Выбрать все");
    _checkAll->callback(navigatorClicked, reinterpret_cast<void*>(intptr_t(1)));
    _uncheckAll = new NavigatorButton();
    _uncheckAll->state |= NavigatorButton::kCheckBox;
    _uncheckAll->tooltip("Снять всё");
    _uncheckAll->callback(navigatorClicked, reinterpret_cast<void*>(intptr_t(0)));
    _navigator->add(_checkAll);
    _navigator->add(_uncheckAll);
    _grid = new ChooseValueGrid();
    _choose = new Button("Выбрать");
    _choose->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(1)));
    _cancel = new Button("Отменить");
    _cancel->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(2)));
    insert(*_navigator, children());
    insert(*_grid, children());
    insert(*_choose, children());
    insert(*_cancel, children());
}

ChooseValuePanel::~ChooseValuePanel() = default;

void ChooseValuePanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void ChooseValuePanel::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int B = _choose->h();
    int gridTop = cy;
    if (_grid->showChecks()) {
        _navigator->arrangeButtons();
        const int nw = std::max(_navigator->contentWidth, 1), nh = std::max(_navigator->contentHeight, 1);
        _navigator->resize(cx, cy, nw, nh);
        _navigator->arrangeButtons();
        if (!_navigator->visible()) _navigator->show();
        gridTop = cy + nh;
    } else if (_navigator->visible()) {
        _navigator->hide();
    }
    const int buttonY = cy + ch - B - kChooserButtonBottom;
    _grid->resize(cx + 1, gridTop, cw, std::max(0, buttonY - kChooserListGap - gridTop));
    _choose->resize(cx + cw - kChooserChooseFromRight, buttonY, kButtonWidth, B);
    _cancel->resize(cx + cw - kChooserCancelFromRight, buttonY, kButtonWidth, B);
    Widget<Fl_Group>::layout();
}

void ChooseValuePanel::buttonClicked(Fl_Widget* button, void* result) {
    Window* top = Modality::top();
    if (top && top->contains(button)) top->endModal(int(reinterpret_cast<intptr_t>(result)));
}

void ChooseValuePanel::navigatorClicked(Fl_Widget* button, void* mark) {
    for (Fl_Widget* w = button->parent(); w; w = w->parent())
        if (auto* panel = dynamic_cast<ChooseValuePanel*>(w)) {
            panel->grid().setAllChecked(mark != nullptr);
            return;
        }
}

ChooseValueWindow::ChooseValueWindow(const adt::LongString& caption, int width, int height, uint32_t windowFlags)
    : Window(caption, windowFlags ? windowFlags : CLOSE_BUTTON | RESIZABLE | STRICT_PLACEMENT) {
    height = std::min(height, kMaxHeight);
    _panel = new ChooseValuePanel();
    _panel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_panel);
    resize(x(), y(), width, height);
    // Only wider: no maximum width, the height fixed.
    size_limits(width, 0, height, height);
}

ChooseValueWindow::~ChooseValueWindow() = default;

void ChooseValueWindow::setValues(const adt::Array<ChooseValue>& values, bool singleChoice) {
    ChooseValueGrid& list = grid();
    list.replaceValues(values);
    int current = 0;
    if (singleChoice) {
        int marks = 0, first = -1;
        for (size_t i = 0; i < values.count(); ++i)
            if (values[i].marked) {
                if (first < 0) first = int(i);
                ++marks;
            }
        if (first >= 0) current = first;
        // A single mark only chose the current row.
        if (marks == 1) list.toggleMark(first);
    }
    if (list.rowCount() > 0) list.setCurrentRow(current);
    list.redraw();
}

int ChooseValueWindow::handle(int event) {
    if ((event == FL_KEYDOWN || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape) {
        endModal(2);
        return 1;
    }
    return Window::handle(event);
}

}  // namespace gui
