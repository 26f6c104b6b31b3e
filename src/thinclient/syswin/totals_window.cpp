// The totals panel's layout and counts line, and the window around it:
// Escape hides it, hiding hands the focus back to the owner grid, and its
// dockable face follows the host's showing and hiding.
#include "totals_window.h"
#include "core/core_strings.h"
#include "gui/fltk/Fl.h"

namespace gui {

namespace {

constexpr int kTotalsMargin = 5;
constexpr int kTotalsWidth = 700;
constexpr int kTotalsHeight = 300;

}  // namespace

TotalsPanel::TotalsPanel(Grid* owner, GridTotalsSource* source)
    : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), _grid(owner) {
    _totalsGrid = new TotalsGrid(owner, source);
    add(_totalsGrid);
    _label = new Label("Количество полей:");
    _label->setLabelFlags(Label::kAutoSize);
    add(_label);
    _label->size(_label->calcWidth(), _label->calcHeight());
    end();
    setTotals(adt::Array<FieldTotal>(), 0);
}

TotalsPanel::~TotalsPanel() = default;

void TotalsPanel::setTotals(const adt::Array<FieldTotal>& totals, int32_t rowCount) {
    _totalsGrid->setTotals(totals);
    _labelText = "Количество полей: ";
    _labelText += adt::LongString(std::to_string(unsigned(totals.count())).c_str());
    _labelText += "    Количество строк: ";
    _labelText += adt::LongString(std::to_string(rowCount).c_str());
    // The label keeps the pointer it is given.
    _label->label(_labelText.c_str());
    _label->size(_label->calcWidth(), _label->calcHeight());
    layout();
    redraw();
}

void TotalsPanel::resize(int nx, int ny, int nw, int nh) {
    Fl_Widget::resize(nx, ny, nw, nh);
    layout();
}

void TotalsPanel::layout() {
    const int cx = x(), cy = y(), cw = w(), ch = h();
    const int labelH = _label->h();
    const int gridH = ch - labelH - 15;
    _totalsGrid->resize(cx + kTotalsMargin, cy + kTotalsMargin, cw - 2 * kTotalsMargin,
                        gridH > 0 ? gridH : 0);
    _label->position(cx + kTotalsMargin, _totalsGrid->y() + _totalsGrid->h() + kTotalsMargin);
    _totalsGrid->layout();
}

TotalsWindow::TotalsWindow(DockHost* owner, Grid* grid, GridTotalsSource* source,
                           const adt::LongString& caption)
    : Window(caption.IsEmpty() ? adt::LongString("Итоги") : caption, kWindowFlags),
      _grid(grid),
      _owner(owner) {
    _panel = new TotalsPanel(grid, source);
    add(_panel);
    end();
    _panel->grid().box(Fl_Boxtype(kGridBox));
    if (_owner) _owner->registerDockable(this);
    size(kTotalsWidth, kTotalsHeight);
}

TotalsWindow::~TotalsWindow() {
    if (_owner) _owner->unregisterDockable(this);
}

void TotalsWindow::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    _panel->resize(cx, cy, cw, ch);
    Window::layout();
}

void TotalsWindow::showColumn(const GridColumnRef& column) {
    if (!column) return;
    const adt::Array<FieldTotal>& totals = grid().totals();
    for (size_t i = 0; i < totals.count(); ++i) {
        if (totals[i].column.get() != column.get()) continue;
        grid().setCurrentColumn(0, 0);
        grid().setCurrentRow(int(i), 0);
        return;
    }
}

void TotalsWindow::open(int ownerCurrentColumn) {
    showIn(nullptr);
    _shown = true;
    Fl::focus(&grid());
    grid().clearSelection();
    if (visible() && _grid && ownerCurrentColumn >= 0 && ownerCurrentColumn < _grid->columnCount())
        showColumn(_grid->column(ownerCurrentColumn));
}

int TotalsWindow::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape) {
        hide();
        return 1;
    }
    Window::handle(event);
    return 1;
}

void TotalsWindow::hideWithHost() {
    _shown = visible();
    if (isModal()) closeModal();
    Fl::screen_changed = true;
    Fl::damage(FL_DAMAGE_CHILD);
}

void TotalsWindow::hide() {
    hideWithHost();
    // Closed by the user, it stays closed when the host shows again.
    _shown = false;
    if (!visible() && _grid) Fl::focus(_grid);
}

}  // namespace gui
