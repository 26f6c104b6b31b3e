// A column's fast-filter cell: the clear cross, the apply chevron and the
// value-list mark in h x h squares at the cell's right end, with the
// square under the mouse highlighted, and the filter text left of them.
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/cached_draw.h"
#include "gui/grid_column.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

constexpr uint32_t kFilterMarkHover = 0xC1DCFC00;
constexpr int kFilterChevronSide = 11;
constexpr int kFilterCrossSide = 7;

void drawFilterHover(int x, int y, int side) {
    if (Fl::event_inside(x, y, side, side)) fl_rectf(x, y, side, side, Fl_Color(kFilterMarkHover));
}

void drawFilterListMark(int x, int y, int side, uint32_t colour) {
    const int offset = (side - kFilterChevronSide) / 2;
    drawExpandChevron(x + offset, y + offset, true, colour);
}

void drawFilterClearCross(int x, int y, int side) {
    const int left = x + (side - kFilterCrossSide) / 2;
    const int top = y + (side - kFilterCrossSide) / 2;
    const int last = kFilterCrossSide - 1;
    for (int dy = 0; dy <= 1; ++dy) {
        fl_line(left, top + dy, left + last, top + last + dy);
        fl_line(left, top + last + dy, left + last, top + dy);
    }
}

}  // namespace

void GridColumn::clearFilter() {
    filterText.Clear();
    flags &= ~uint32_t(kFilterApplied);
    for (uint32_t i = 0; i < children.count(); ++i) children[i]->clearFilter();
}

void GridColumn::drawFilterCell(const GridFilterCellState& state, int x, int y, int w, int h) {
    const bool listFilter = offersFastFilter() && (flags & kListFilter);
    if (!hasFilter() && !state.edited && !listFilter) return;
    if (!(flags & kFilterDrawn)) markFilterDrawn();
    const uint32_t colour = state.colour == kDefaultColour ? 0 : state.colour;
    const int side = h;
    int squares = 0;

    const int rightX = x + w - side;
    drawFilterHover(rightX, y, side);
    fl_color(Fl_Color(colour));
    if (state.edited && !state.editorModified && !hasFilter() && offersFastFilter() && !(flags & kListFilter))
        drawFilterListMark(rightX, y, side, colour);
    else
        drawFilterClearCross(rightX, y, side);
    ++squares;

    const int secondX = rightX - side;
    if (listFilter) {
        drawFilterHover(secondX, y, side);
        drawFilterListMark(secondX, y, side, colour);
        ++squares;
    } else if (hasPendingFilter() || (state.edited && state.editorModified)) {
        drawFilterHover(secondX, y, side);
        fl_color(Fl_Color(colour));
        drawRightChevron(secondX, y, side, side);
        ++squares;
    }

    if (!state.edited && hasFilter()) {
        const int textW = w - squares * side - 4;
        if (textW >= 1) drawFilterText(state.colour, x, y, textW, h);
    }
}

void GridColumn::drawFilterText(uint32_t colour, int x, int y, int w, int h) {
    if (colour != kDefaultColour) fl_color(Fl_Color(colour));
    drawText(filterText.c_str(), x + 2, y, w - 4, h, TextAlignLeft | TextClip);
}

}  // namespace gui
