// The grid's fast-filter row: showing and hiding it, the filter button in
// the grid's parent with its menu ("Применить", "Отменить", "Отменить и
// скрыть"), and presses on the marks of the filter cells. The grid filters
// nothing itself: applyFastFilter and clearFastFilter are for subclasses.
#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/grid.h"
#include "gui/gui_button.h"
#include "gui/popup_menu.h"
#include "gui/style_grid.h"

namespace gui {

namespace {

constexpr int kFilterIconApplied = 2155;
constexpr int kFilterIconIdle = 2159;
constexpr const char* kFilterButtonTooltip = "Быстрый фильтр";

bool anyFilterColumnHas(const GridColumnList& list, bool (GridColumn::*test)() const) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        if ((list[i].get()->*test)() || anyFilterColumnHas(list[i]->children, test)) return true;
    }
    return false;
}

}  // namespace

const MenuItem Grid::kFilterMenuTemplate[kFilterMenuCount + 1] = {
    {kFilterMenuApply, "Применить", 0, 0, kFilterIconApplied},
    {kFilterMenuCancel, "Отменить", 0, 0, 2156},
    {kFilterMenuCancelAndHide, "Отменить и скрыть"},
    {},
};

bool Grid::anyPendingFilter() const {
    return anyFilterColumnHas(_columns, &GridColumn::hasPendingFilter);
}

bool Grid::anyFilterText() const {
    return anyFilterColumnHas(_columns, &GridColumn::hasFilter);
}

Button* Grid::filterButton() const {
    return static_cast<Button*>(_filterButton);
}

void Grid::showFilterRow() {
    if (_state & kFilterRowShown) return;
    for (uint32_t i = 0; i < _columns.count(); ++i) _columns[i]->clearFilter();
    _state |= kFilterRowShown;
    if (_indicatorWidth && !_filterButton) createFilterButton();
    filterRowChanged();
    relayout(kLayoutWidth | kLayoutRecompute);
}

void Grid::hideFilterRow() {
    deleteFilterButton();
    const bool wasShown = (_state & kFilterRowShown) != 0;
    // An editor left open would sit over the captions once the row is gone.
    closeFastFilter();
    if (wasShown) clearFastFilter();
    _state &= ~uint32_t(kFilterRowShown);
    filterRowChanged();
    relayout(kLayoutRecompute);
}

void Grid::createFilterButton() {
    auto* button = new Button(nullptr, (_state & kFilterApplied) ? kFilterIconApplied : kFilterIconIdle);
    button->copy_label("");
    button->copy_tooltip(kFilterButtonTooltip);
    const adt::SharedPtr<GridStyle::FilterButtonStyle> own = style().filterButtonStyle();
    const ButtonStyle& look = own ? static_cast<const ButtonStyle&>(*own) : ButtonStyle::instance();
    button->labelfont(look._font);
    button->labelsize(look._fontSize);
    button->labelcolor(look._textColor);
    button->color(Fl_Color(look._color), Fl_Color(look._pushColor));
    button->callback(&Grid::filterButtonClicked, this);
    if (!visible()) button->hide();
    _filterButton = button;
    Fl::watch_widget_pointer(_filterButton);
    if (Fl_Group* owner = parent()) owner->add(button);
    placeFilterButton();
}

void Grid::deleteFilterButton() {
    if (!_filterButton) return;
    Fl::release_widget_pointer(_filterButton);
    Fl_Widget* button = std::exchange(_filterButton, nullptr);
    delete button;
}

void Grid::placeFilterButton() {
    if (!_filterButton) return;
    const int header = _headerHeight ? _headerHeight : 1;
    const int top = y() + clientTop() + header - _filterRowHeight - 1;
    _filterButton->resize(x(), top, indicatorWidth() + 1, int(_zoom * _filterRowHeight) + 1);
}

void Grid::filterButtonClicked(Fl_Widget*, void* data) {
    static_cast<Grid*>(data)->popupFilterMenu();
}

void Grid::updateFilterMenuItems() {
    const bool pending = anyPendingFilter();
    const bool cancellable = anyFilterText() || !_lastFilterText.IsEmpty();
    auto setInactive = [](MenuItem& item, bool inactive) {
        if (inactive)
            item.flags |= MenuItem::Disabled;
        else
            item.flags &= uint8_t(~MenuItem::Disabled);
    };
    setInactive(_filterMenuItems[kFilterMenuApply], !pending);
    setInactive(_filterMenuItems[kFilterMenuCancel], !cancellable);
}

void Grid::popupFilterMenu() {
    if (!_filterMenu) {
        _filterMenu.reset(new PopupMenu);
        std::copy(std::begin(kFilterMenuTemplate), std::end(kFilterMenuTemplate), _filterMenuItems);
        _filterMenu->onItemSelected.bind(this, &Grid::onFilterMenuChosen);
    }
    updateFilterMenuItems();
    int bx = x(), by = y(), bw = 0, bh = 0;
    if (_filterButton) {
        bx = _filterButton->x();
        by = _filterButton->y();
        bw = _filterButton->w();
        bh = _filterButton->h();
    }
    _filterMenu->popupRect(bx, by, bx + bw, by + bh, _filterMenuItems);
}

int Grid::onFilterMenuChosen(core::Callback* binding) {
    Grid* grid = binding->receiverAs<Grid>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (!grid || !item) return 0;
    switch (item->id) {
        case kFilterMenuApply: grid->applyFastFilter(); break;
        case kFilterMenuCancel: grid->clearFastFilter(); break;
        case kFilterMenuCancelAndHide: grid->hideFilterRow(); break;
        default: break;
    }
    return 0;
}

bool Grid::filterColumnEdited(const GridColumn& col) {
    return _filterColumn.get() == &col && filterEditorShown();
}

int Grid::filterRowPush(int ex, int ey) {
    int c, cx, cy, cw, ch;
    if (!filterCellAt(ex, ey, c, cx, cy, cw, ch)) return 0;
    const GridColumnRef col = column(c);
    if (!(col->flags & GridColumn::kFilterDrawn)) col->markFilterDrawn();
    const bool edited = filterColumnEdited(*col);
    const bool modified = edited && filterEditorModified();
    const bool listFilter = col->offersFastFilter() && (col->flags & GridColumn::kListFilter);
    const int side = ch;
    const int rightX = cx + cw - side;
    const bool listMarkRight =
        edited && !modified && !col->hasFilter() && col->offersFastFilter() && !(col->flags & GridColumn::kListFilter);
    if ((col->hasFilter() || edited || listMarkRight) && ex >= rightX && ex < rightX + side) {
        if (listMarkRight) {
            filterIconClick(col);
        } else {
            col->flags &= ~uint32_t(GridColumn::kListFilter);
            col->filterText.Clear();
            col->flags &= ~uint32_t(GridColumn::kFilterApplied);
            if (_filterMirrorColumn == col.get()) {
                _filterMirrorColumn.reset();
                _lastFilterText.Clear();
            }
            if (edited) closeFastFilter();
            applyFastFilter();
            invalidate();
        }
        return 1;
    }
    const int secondX = rightX - side;
    const bool applyMark = col->hasPendingFilter() || modified;
    if ((listFilter || applyMark) && ex >= secondX && ex < secondX + side) {
        if (listFilter) {
            filterIconClick(col);
        } else {
            if (edited) {
                commitFilterText();
            } else if (col->hasFilter()) {
                col->flags |= GridColumn::kFilterApplied;
            } else {
                col->flags &= ~uint32_t(GridColumn::kFilterApplied);
            }
            applyFastFilter();
            invalidate();
        }
        return 1;
    }
    // A press inside the cell being edited stays with the row: it must not
    // start a header drag.
    if (!edited) {
        startFastFilter(col);
        invalidate();
    }
    return 1;
}

}  // namespace gui
