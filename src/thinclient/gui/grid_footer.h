// The grid's footer: summary rows under the data area. The grid owns the
// rows and measures them; each column may carry one cell record per row
// with the font its text is drawn in. Subclasses create, fill and draw
// them (drawFooterCell). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/grid_column.h"

namespace gui {

// One summary row of the footer.
struct GridFooterRow {
    uint8_t visible = 1;
    adt::LongString text;
    // Measured by the layout pass; stays 0 while no column covers the row.
    int32_t height = 0;
};

// The footer rows of a grid.
class GridFooter : public adt::RcObject {
public:
    adt::Array<adt::OwnedPtr<GridFooterRow>> rows;
    // Unzoomed: the sum of row height + 1 over the rows, minus 1.
    int32_t height = 0;
    // A visible row that some column covers has text.
    uint8_t hasText = 0;

    // Appends a visible row and answers it.
    GridFooterRow& addRow(const adt::LongString& text = {});

protected:
    void onRelease() override { rows.clear(); }
};

// One footer cell of a column: the font its text is drawn in.
struct FooterCell {
    GridFont defaultFont;
    GridFont font;
    // Use font instead of defaultFont.
    uint8_t ownFont = 0;

    const GridFont& effectiveFont() const { return ownFont ? font : defaultFont; }
};

// A column's footer cells, one per footer row.
class FooterObj : public GridColumnFooterLink {
public:
    adt::Array<adt::OwnedPtr<FooterCell>> cells;

    // Appends a cell with the given default font and answers it.
    FooterCell& addCell(const GridFont& defaultFont = {});
    void detach() override { cells.clear(); }
};

}  // namespace gui
