// Painting the metadata tree: connector lines, expanders, the loading cross,
// icons with their overlays, coloured captions and the selection frame.
#include <algorithm>

#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_table.h"
#include "gui/global_image_list.h"
#include "gui/run_state.h"
#include "gui/text_draw.h"
#include "syswin/metadata_tree.h"

namespace gui {

namespace {

enum TreeLineLayer : int { AccentLayer = 0, ConnectorLayer = 1, LoadingLayer = 2, ExpanderLayer = 3 };

constexpr unsigned kTreeSelectionFill = 0xCCE8FF00;
constexpr unsigned kTreeSelectionFrame = 0x99D1FF00;
constexpr unsigned kTreeHoverColour = 0x0078D700;
// Black when a node's own colour bytes are all zero.
constexpr Fl_Color kTreeBlack = 56;

bool isLastChild(const core::MetadataNode* node) {
    return node->hasFlag(core::MetadataNode::lastChild);
}

}  // namespace

void MtdTreeBase::draw() {
    fl_push_clip(x(), y(), w(), h());
    draw_box();
    if (layout_damage()) layout();
    if (_lines.layers.isEmpty()) {
        _lines.addLayer(kAccentColour);
        _lines.addLayer(kConnectorColour);
        _lines.addLayer(kLoadingColour);
        _lines.addLayer(kExpanderColour);
    }
    const int left = x() + clientLeft();
    const int width = w() - nonClientWidth();
    if (_ready) {
        const int32_t end = std::min(int32_t(_rows.count()), _topRow + _pageRows);
        for (int32_t row = _topRow; row < end; ++row) drawRow(row, left, rowTop(row), width);
    }
    _lines.draw();
    drawScrollBars(*this, x() + w(), y() + h());
    fl_pop_clip();
}

void MtdTreeBase::drawRow(int32_t row, int left, int top, int width) {
    core::MetadataNode* node = _rows[uint32_t(row)];
    const int level = std::max(1, int(node->depth));
    const int cellLeft = left + _indent * (level - 1);
    const int centreY = top + _rowHeight / 2;
    const int columnX = [&](int lv) { return left + _indent * (lv - 1) + _indent / 2; }(level);
    const int bottom = top + _rowHeight;
    const bool expandable = node->parent && mayHaveChildren(node);
    const int boxLeft = cellLeft + (_indent - kExpanderSize) / 2;
    const int boxTop = centreY - kExpanderSize / 2;

    // Lines of the ancestors still continuing below this row.
    int lv = level - 1;
    for (const core::MetadataNode* a = node->parent; a && a->parent; a = a->parent, --lv) {
        if (!isLastChild(a)) {
            const int ax = left + _indent * (lv - 1) + _indent / 2;
            _lines.addLine(ConnectorLayer, ax, top, ax, bottom);
        }
    }
    if (node->parent) {
        const int lineEnd = isLastChild(node) ? centreY : bottom;
        if (expandable) {
            _lines.addLine(ConnectorLayer, columnX, top, columnX, boxTop);
            if (lineEnd > boxTop + kExpanderSize) _lines.addLine(ConnectorLayer, columnX, boxTop + kExpanderSize, columnX, lineEnd);
            _lines.addLine(ConnectorLayer, boxLeft + kExpanderSize, centreY, cellLeft + _indent, centreY);
        } else {
            _lines.addLine(ConnectorLayer, columnX, top, columnX, lineEnd);
            _lines.addLine(ConnectorLayer, columnX, centreY, cellLeft + _indent, centreY);
        }
    }

    if (node->parent && childrenLoading(node)) {
        // A small bold cross while the children load.
        for (int d = -1; d <= 0; ++d) {
            _lines.addLine(LoadingLayer, boxLeft + 2, boxTop + 2 + d + 1, boxLeft + kExpanderSize - 2, boxTop + kExpanderSize - 2 + d + 1);
            _lines.addLine(LoadingLayer, boxLeft + 2, boxTop + kExpanderSize - 3 + d + 1, boxLeft + kExpanderSize - 2, boxTop + 1 + d + 1);
        }
    } else if (expandable) {
        const bool hot = row == _hoverExpander && !runState().mobile;
        drawExpandChevron(boxLeft, boxTop, node->isExpanded(), hot ? kTreeHoverColour : kExpanderColour);
    }

    int textLeft = cellLeft + _indent;
    if (node->imageId >= 0) {
        const int iconTop = centreY - kIconSize / 2;
        drawImageListIcon(node->imageId, ImageSize16, textLeft, iconTop);
        if (node->marked) drawImageListIcon(kMarkedOverlay, ImageSize16, textLeft, iconTop);
        if (node->flag70) drawImageListIcon(kRestrictedOverlay, ImageSize16, textLeft, iconTop);
        textLeft += kIconSize;
    }
    textLeft += 2;

    const uint32_t attributes = uint32_t(node->fontAttributes);
    const int style = int((attributes >> 24) & 3);
    Fl_Font font = labelfont();
    if (style && font < TableFont::count()) {
        bool loading = false;
        font = TableFont::variant(font, labelsize(), style, loading);
    }
    fl_font(font, labelsize());
    const char* caption = node->caption().c_str();
    const int textW = int(fl_width(caption)) + 4;
    const bool selected = row == _currentRow;
    if (selected) {
        fl_rectf(textLeft - 1, top + 1, textW, _rowHeight - 2, kTreeSelectionFill);
        fl_rect(textLeft - 1, top + 1, textW, _rowHeight - 2, kTreeSelectionFrame);
    }
    Fl_Color colour = labelcolor();
    if (attributes & kOwnColourBit) {
        const unsigned rgb = attributes & 0xFFFFFF;
        colour = rgb == 0 ? kTreeBlack
                          : Fl_Color(((rgb & 0xFF) << 24) | (((rgb >> 8) & 0xFF) << 16) | (((rgb >> 16) & 0xFF) << 8));
    }
    fl_color(colour);
    const int room = std::max(0, left + width - textLeft - 1);
    drawText(caption, textLeft + 1, top + _rowExtra, room, _rowHeight - _rowExtra, TextAlignLeft, true);
}

}  // namespace gui
