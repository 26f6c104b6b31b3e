// How the column visibility tree draws a row: tree lines, the expand box,
// the tri-state check box and the caption.
#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/style_check.h"
#include "gui/text_draw.h"
#include "syswin/columns_panel.h"

namespace gui {

namespace {

constexpr uint32_t kColumnsPanelTextColour = 56;
constexpr int kColumnsPanelMinCell = 5;

uint32_t columnsPanelCheckFlags(ColumnVisibleState state) {
    switch (state) {
        case ColumnVisibleState::Visible:
        case ColumnVisibleState::HiddenFixed:
            return RadioButtonStyle::kCheckActive | RadioButtonStyle::kCheckOn;
        case ColumnVisibleState::VisibleFixed:
            return RadioButtonStyle::kCheckOn;
        case ColumnVisibleState::PartlyVisible:
            return RadioButtonStyle::kCheckActive | RadioButtonStyle::kCheckMixed;
        case ColumnVisibleState::Hidden:
            break;
    }
    return RadioButtonStyle::kCheckActive;
}

}  // namespace

void ColumnsPanel::drawDataCell(const GridColumnRef&, int, int columnIndex, int row, int x, int y, int w, int h) {
    const ColumnLine* found = lineAtRow(row);
    if (!found || columnIndex != 0) return;
    const ColumnLine& line = *found;
    if (_layerTreeLines < 0) _layerTreeLines = _lines.addLayer(kLightLineColour);
    // Ancestors with siblings below carry their vertical line through.
    for (int p = line.parent; p > 0; p = _columnLines[size_t(p)].parent) {
        const ColumnLine& ancestor = _columnLines[size_t(p)];
        if (ancestor.isLast) continue;
        const int ax = x + _indent * (ancestor.level - 1) + (_indent - _boxSize) / 2 + _boxSize / 2;
        _lines.addLine(_layerTreeLines, ax, y, ax, y + h);
    }
    if (line.level > 0) {
        int bx, by;
        expandBoxAt(line, x, y, h, bx, by);
        const int cx = bx + _boxSize / 2;
        const int cy = by + _boxSize / 2;
        if (line.expandable) {
            _lines.addLine(_layerTreeLines, cx, y, cx, by);
            if (!line.isLast) _lines.addLine(_layerTreeLines, cx, by + _boxSize, cx, y + h);
            _lines.addLine(_layerTreeLines, bx + _boxSize, cy, x + _indent * line.level, cy);
            const bool hover = Fl::belowmouse() == this && Fl::event_x() >= bx - 1 &&
                               Fl::event_x() < bx + _boxSize + 2 && Fl::event_y() >= by - 1 &&
                               Fl::event_y() < by + _boxSize + 2;
            drawExpandChevron(bx, by, line.expanded, hover ? kBoxHoverColour : kBoxColour);
        } else {
            _lines.addLine(_layerTreeLines, cx, y, cx, line.isLast ? cy : y + h);
            _lines.addLine(_layerTreeLines, cx, cy, cx + _indent / 2, cy);
        }
    }
    if (w < kColumnsPanelMinCell || h < kColumnsPanelMinCell) return;
    const int boxX = x + _indent * line.level + 2;
    const int boxY = y + (h - _checkSize) / 2;
    CheckboxStyle::instance().draw(boxX, boxY, columnsPanelCheckFlags(lineState(line.index)));
    const int textX = boxX + _checkSize + 2;
    const int textW = x + w - textX;
    if (textW <= 0) return;
    const adt::LongString caption = lineCaption(line);
    fl_color(Fl_Color(kColumnsPanelTextColour));
    drawText(caption.c_str(), textX, y + 1, textW, h - 2, TextAlignLeft | TextAlignTop | TextClip);
}

int ColumnsPanel::drawRow(DrawInfo& info) {
    if (const ColumnLine* line = lineAtRow(info.row)) {
        // The current-row highlight covers the caption only.
        setGridFont();
        const adt::LongString caption = lineCaption(*line);
        _firstColumnInset = _checkSize + _indent * line->level + 4;
        _firstColumnFillWidth = int(fl_width(caption.c_str())) + 4;
    }
    return Grid::drawRow(info);
}

}  // namespace gui
