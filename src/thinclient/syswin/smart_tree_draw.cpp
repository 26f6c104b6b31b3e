// Painting the favourites grid: the loading text, connector lines and
// expanders, icons with their overlays, captions, the drop frame and the
// current-row highlight narrowed to the caption.
#include <algorithm>
#include <cmath>

#include "core/node_info_cache.h"
#include "core/node_types.h"
#include "gui/cached_draw.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/text_draw.h"
#include "gui/theme_settings.h"
#include "syswin/smart_tree.h"

namespace gui {

namespace {

constexpr int kSmartTreeMinCell = 5;
constexpr int kCaptionGap = 4;
constexpr int kIconGap = 2;

}  // namespace

bool SmartTreeGrid::drawCells(int x, int y, int w, int h) {
    const bool waiting = !_loaded || waitingForDescriptions();
    if (!waiting) return Grid::drawCells(x, y, w, h);
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    fl_color(labelcolor());
    drawText(kLoadingText, x + 2, y + 2, std::max(w - 2, 0), std::max(h - 2, 0),
             TextAlignLeft | TextAlignTop | TextClip);
    return true;
}

int SmartTreeGrid::drawRow(DrawInfo& info) {
    const int32_t line = rowToLine(info.row);
    if (line >= 0) {
        const SmartTreeLine& shown = _tree[line];
        setGridFont();
        const int captionLeft = shown.level * _indent + kIconGap + _iconSize + kCaptionGap;
        // The highlight covers the caption with 2 pixels to spare each side.
        _firstColumnInset = captionLeft - 2;
        _firstColumnFillWidth = int(std::lround(fl_width(shown.name.c_str()))) + 4;
    }
    return Grid::drawRow(info);
}

void SmartTreeGrid::drawDataCell(const GridColumnRef&, int, int columnIndex, int row, int x, int y, int w, int h) {
    const int32_t index = rowToLine(row);
    if (index < 0 || columnIndex != 0) return;
    SmartTreeLine& line = _tree[index];
    if (_connectorLayer < 0) _connectorLayer = _lines.addLayer(kConnectorColour);
    const int middleY = y + h / 2;
    const int columnCentre = _indent / 2;
    // Every folder above that is not the last one carries its line down.
    for (int32_t p = line.parentIdx; p > 0; p = _tree[p].parentIdx) {
        const SmartTreeLine& ancestor = _tree[p];
        if (ancestor.level < 1 || ancestor.isLast) continue;
        const int ax = x + (ancestor.level - 1) * _indent + columnCentre;
        _lines.addLine(_connectorLayer, ax, y, ax, y + h);
    }
    if (line.level > 0) {
        int bx, by;
        expanderBox(line, x, y, h, bx, by);
        const int cx = bx + _expanderSize / 2;
        if (line.hasChildren) {
            _lines.addLine(_connectorLayer, cx, y, cx, by);
            if (!line.isLast) _lines.addLine(_connectorLayer, cx, by + _expanderSize, cx, y + h);
            _lines.addLine(_connectorLayer, bx + _expanderSize, middleY, x + line.level * _indent, middleY);
            const int ex = Fl::event_x(), ey = Fl::event_y();
            const bool hover = Fl::belowmouse() == this && ex >= bx - 1 && ex <= bx + _expanderSize + 1 &&
                               ey >= by - 1 && ey <= by + _expanderSize + 1;
            drawExpandChevron(bx, by, line.expanded, hover ? theme::settings().grid.currentCellColor : kExpanderColour);
        } else {
            _lines.addLine(_connectorLayer, cx, y, cx, line.isLast ? middleY : y + h);
            _lines.addLine(_connectorLayer, cx, middleY, cx + 8, middleY);
        }
    }
    if (w < kSmartTreeMinCell) return;

    const int iconX = x + line.level * _indent + kIconGap;
    const int iconY = y + (h - _iconSize) / 2;
    int32_t icon = 0;
    bool deleted = false, restricted = false;
    if (line.level == 0 || line.isFavourites) {
        icon = kRootIcon;
    } else if (line.level == 1) {
        icon = kFolderIcon;
    } else if (line.nodeId >= 0) {
        core::NodeInfo info;
        const int32_t state = core::nodeInfoCache().getNodeInfo(line.nodeId, info);
        if (state == core::CacheReady) {
            icon = info.imageId > 0 ? info.imageId : core::defaultNodeImage(info.type, 0);
            if (line.name.IsEmpty()) line.name = info.name;
        }
        // A description still on its way marks nothing yet.
        deleted = state == core::CacheFailed || (state == core::CacheReady && (info.parentId == 1 || info.marked));
        restricted = !deleted && nodeRestricted(state, info);
    }
    if (icon > 0) drawImageListIcon(icon, ImageSize16, iconX, iconY);
    if (line.level == 2) drawImageListIcon(kNodeOverlay, ImageSize16, iconX, iconY);
    if (line.level == 1 && !line.isFavourites) drawImageListIcon(kFolderOverlay, ImageSize16, iconX, iconY);
    if (deleted)
        drawImageListIcon(kDeletedOverlay, ImageSize16, iconX, iconY);
    else if (restricted)
        drawImageListIcon(kRestrictedOverlay, ImageSize16, iconX, iconY);

    const int textX = iconX + _iconSize + kCaptionGap;
    const int room = x + w - textX;
    if (room <= 0) return;
    setGridFont();
    fl_color(kCaptionColour);
    drawText(line.name.c_str(), textX, y, room, h, TextAlignLeft | TextAlignTop | TextClip, false, textX, y, room, h);
    if (row == _dropTargetRow) {
        const int textW = int(std::lround(fl_width(line.name.c_str())));
        fl_color(kDropFrameColour);
        fl_rect(textX - 2, y, textW + 4, h);
    }
}

}  // namespace gui
