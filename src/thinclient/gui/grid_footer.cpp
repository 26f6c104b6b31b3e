// The footer's records, its height measurement, its hit test and the walk
// that hands every shown column's footer cell to drawFooterCell.
#include "gui/grid_footer.h"

#include <algorithm>

#include "gui/fltk/fl_draw.h"
#include "gui/grid.h"

namespace gui {

GridFooterRow& GridFooter::addRow(const adt::LongString& text) {
    rows.add(adt::OwnedPtr<GridFooterRow>(new GridFooterRow));
    GridFooterRow& row = *rows[rows.count() - 1];
    row.text = text;
    return row;
}

FooterCell& FooterObj::addCell(const GridFont& defaultFont) {
    cells.add(adt::OwnedPtr<FooterCell>(new FooterCell));
    FooterCell& cell = *cells[cells.count() - 1];
    cell.defaultFont = defaultFont;
    return cell;
}

void Grid::calcFooterHeight() {
    if (!_footer) {
        _footerHeight = 0;
        return;
    }
    GridFooter& footer = *_footer;
    const uint32_t rowCount = footer.rows.count();
    for (uint32_t i = 0; i < rowCount; ++i) footer.rows[i]->height = 0;
    footer.hasText = 0;
    const int gap = styleRowGap();
    for (int c = 0; c < columnCount(); ++c) {
        const auto* cells = dynamic_cast<const FooterObj*>(column(c)->footer.get());
        if (!cells || cells->cells.count() < rowCount) continue;
        for (uint32_t i = 0; i < rowCount; ++i) {
            GridFooterRow& row = *footer.rows[i];
            if (!row.visible) continue;
            const GridFont& font = cells->cells[i]->effectiveFont();
            fl_font(font.face, font.size);
            int tw = 0, th = 0;
            fl_measure("Wg", tw, th);
            row.height = std::max(row.height, th + gap);
            if (!row.text.IsEmpty()) footer.hasText = 1;
        }
    }
    int total = 0;
    for (uint32_t i = 0; i < rowCount; ++i) total += footer.rows[i]->height + 1;
    footer.height = rowCount ? total - 1 : 0;
    _footerHeight = footer.height;
}

bool Grid::footerCellAt(int px, int py, int& oc, int& footerRow) {
    oc = footerRow = -1;
    if (!_footer) return false;
    int dx, dy, dw, dh;
    dataArea(dx, dy, dw, dh);
    const int top = dy + dh;
    if (py < top) return false;
    // With a horizontal inset the last column may reach one pixel further.
    const int limit = dw + (nonClientWidth() ? 1 : 0);
    int used = 0;
    walkShownColumns(dx, [&](int c, int x0, int w) {
        if (px >= x0 && px < x0 + w + 1) {
            oc = c;
            return false;
        }
        used += w + 1;
        return used <= limit;
    });
    if (oc < 0) return false;
    const int height = zoomed(_footerHeight);
    int y0 = top;
    for (uint32_t i = 0; i < _footer->rows.count(); ++i) {
        if (y0 >= top + height + 1) break;
        const int rh = zoomed(_footer->rows[i]->height) + 1;
        if (py >= y0 && py < y0 + rh) {
            footerRow = int(i);
            return true;
        }
        y0 += rh;
    }
    oc = -1;
    return false;
}

void Grid::drawFooter(int left, int top, int right) {
    if (!_footer) return;
    const int count = columnCount();
    int x0 = left;
    auto cell = [&](int c) {
        if (x0 >= right) return false;
        const int w = zoomed(column(c)->width);
        const bool last = c == count - 1 || x0 + w + 1 >= right;
        drawFooterCell(column(c), left, x0, top, w + 1, 0, last);
        x0 += w + 1;
        return true;
    };
    bool more = true;
    for (int c = 0; c < _fixedCols && c < count && more; ++c) more = cell(c);
    for (int c = std::max(_firstCol, _fixedCols); c < count && more; ++c) more = cell(c);
}

}  // namespace gui
