// The horizontal flow layout pass: line breaking, stretching, alignment
// groups and the group's fit to its content.
#include "layout_horz.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "gui_group.h"
#include "layout_children.h"

namespace gui {

namespace {

// hAlign and vAlign values.
constexpr uint8_t kFlowAlignLeft = 0;
constexpr uint8_t kFlowAlignRight = 2;
constexpr uint8_t kFlowAlignTop = 3;
constexpr uint8_t kFlowAlignBottom = 4;
constexpr uint8_t kFlowAlignDefault = 6;

int flowSaturated(int64_t v) {
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

bool flowStretches(const HorzLayout::LayoutCell& cell) {
    return cell.info->hSizing == 1;
}

// The item's alignment group on its line: 0 left, 1 centre, 2 right; an
// item never goes into a group left of the one before it.
uint8_t flowAlignGroup(const HorzLayout::LayoutCell& cell, uint8_t defaultHAlign, uint8_t previous) {
    uint8_t a = cell.info->hAlign == kFlowAlignDefault ? defaultHAlign : cell.info->hAlign;
    if (a > kFlowAlignRight) a = kFlowAlignLeft;
    return std::max(a, previous);
}

}  // namespace

bool HorzLayout::layout(Group& group) {
    contentWidth = 0;
    contentHeight = 0;

    adt::Array<LayoutCell> cells;
    for (int i = 0; i < group.children(); ++i) {
        Fl_Widget* child = group.child(i);
        if (!takesPartInLayout(*child)) continue;
        child->layout();
        const SizeLimits limits = sizeLimitsOf(*child);
        LayoutCell& cell = cells.add();
        cell.widget = child;
        cell.info = &placementOrDefaults(*child);
        int width = child->w();
        // A stretching form control breaks lines by its designed width, not
        // by what an earlier pass stretched it to.
        if (cell.info->hSizing == 1) {
            if (auto* control = dynamic_cast<DesignedControl*>(child)) width = control->designWidth();
        }
        cell.width = std::max(limits.minW, width);
    }

    int x, y, clientW, clientH;
    group.clientArea(x, y, clientW, clientH);
    y += headerHeight;

    // Lines by the index of their first cell. Strictly less than the client
    // width fits: items filling it exactly break.
    std::vector<uint32_t> lineStarts;
    const uint32_t n = cells.count();
    const int64_t spacing = columnSpacing;
    int64_t lineWidth = 0;
    for (uint32_t i = 0; i < n;) {
        const LayoutCell& cell = cells[i];
        if (lineStarts.empty()) {
            lineStarts.push_back(i);
            lineWidth = cell.width;
            ++i;
            continue;
        }
        if (!cell.info->lineBreak() && !cell.info->keepWithPrevious()) {
            // The item and the run of items kept with it move together.
            uint32_t end = i + 1;
            int64_t runWidth = spacing + cell.width;
            while (end < n && cells[end].info->keepWithPrevious()) {
                runWidth += spacing + cells[end].width;
                ++end;
            }
            if (end > i + 1) {
                if (lineWidth + runWidth < clientW) {
                    lineWidth += runWidth;
                    i = end;
                } else {
                    // The item opens a line; its followers may still break
                    // away one by one.
                    lineStarts.push_back(i);
                    lineWidth = cell.width;
                    ++i;
                }
                continue;
            }
        }
        if (!cell.info->lineBreak() && lineWidth + spacing + cell.width < clientW) {
            lineWidth += spacing + cell.width;
        } else {
            lineStarts.push_back(i);
            lineWidth = cell.width;
        }
        ++i;
    }

    FlowExtent extent;
    auto layoutLines = [&](int64_t available) {
        bool moved = false;
        for (size_t l = 0; l < lineStarts.size(); ++l) {
            const uint32_t last = l + 1 < lineStarts.size() ? lineStarts[l + 1] : n;
            moved |= layoutLine(cells, lineStarts[l], last, x, y + extent.height, available, extent);
        }
        return moved;
    };
    bool changed = layoutLines(clientW);
    // An item wider than the client area: every line is laid out against
    // the widest line, so alignment and stretching agree across lines.
    if (extent.width > clientW) {
        const int64_t widest = extent.width;
        extent.height = 0;
        changed |= layoutLines(widest);
    }

    contentHeight = flowSaturated(extent.height + group.nonClientHeight() + headerHeight);
    contentWidth = flowSaturated(extent.width + group.nonClientWidth());

    // The width only grows to fit; the height follows the content both ways.
    const int newW = (fitFlags & kFitWidth) ? std::max(group.w(), contentWidth) : group.w();
    const int newH = (fitFlags & kFitHeight) ? contentHeight : group.h();
    if (newW != group.w() || newH != group.h()) {
        const int oldW = group.w(), oldH = group.h();
        group.resize(group.x(), group.y(), newW, newH);
        // A size the group's own limits refuse is no change: reporting one
        // would run a pass every frame for ever.
        changed |= group.w() != oldW || group.h() != oldH;
    }
    return changed;
}

bool HorzLayout::layoutLine(adt::Array<LayoutCell>& cells, uint32_t first, uint32_t last, int64_t x, int64_t top,
                            int64_t available, FlowExtent& extent) {
    const int64_t spacing = columnSpacing;
    int64_t fixedWidth = 0, naturalWidth = 0;
    int stretching = 0;
    for (uint32_t k = first; k < last; ++k) {
        const int64_t lead = k > first ? spacing : 0;
        naturalWidth += lead + cells[k].width;
        if (flowStretches(cells[k])) {
            ++stretching;
            fixedWidth += lead;
        } else {
            fixedWidth += lead + cells[k].width;
        }
    }
    const bool alignGroups = stretching == 0 && naturalWidth < available;

    bool changed = false;
    const int64_t free = available - fixedWidth;
    if (free != 0 && stretching > 0) {
        int64_t remaining = free;
        int unserved = stretching;
        for (uint32_t k = first; k < last; ++k) {
            LayoutCell& cell = cells[k];
            if (!flowStretches(cell)) continue;
            const int share = flowSaturated(std::max<int64_t>(0, unserved > 1 ? remaining / unserved : remaining));
            remaining -= share;
            --unserved;
            Fl_Widget& w = *cell.widget;
            if (w.w() != share) changed |= placeWidget(w, w.x(), w.y(), share, w.h());
            // The toolkit may have kept the widget to its limits.
            cell.width = w.w();
        }
    }

    int lineHeight = 0;
    for (uint32_t k = first; k < last; ++k) lineHeight = std::max(lineHeight, cells[k].widget->h());
    const int64_t lineTop = extent.height == 0 ? top : top + rowSpacing;
    extent.height = lineHeight + extent.height + (extent.height != 0 ? rowSpacing : 0);

    // Group starts: left, centre, right.
    int64_t cursor[3] = {x, x, x};
    if (alignGroups) {
        int64_t groupWidth[3] = {0, 0, 0};
        int groupCount[3] = {0, 0, 0};
        uint8_t previous = kFlowAlignLeft;
        for (uint32_t k = first; k < last; ++k) {
            const uint8_t g = previous = flowAlignGroup(cells[k], defaultHAlign, previous);
            groupWidth[g] += (groupCount[g] ? spacing : 0) + cells[k].width;
            ++groupCount[g];
        }
        const int64_t rightStart = x + available - groupWidth[2];
        int64_t centreStart = x + (available - groupWidth[1]) / 2;
        if (groupCount[0]) centreStart = std::max(centreStart, x + groupWidth[0] + spacing);
        const int64_t centreLimit = rightStart - (groupCount[2] ? spacing : 0);
        if (centreStart + groupWidth[1] > centreLimit) centreStart = centreLimit - groupWidth[1];
        cursor[1] = centreStart;
        cursor[2] = rightStart;
    }

    int64_t lineWidth = 0;
    int64_t previousEnd = 0;
    uint8_t previous = kFlowAlignLeft;
    for (uint32_t k = first; k < last; ++k) {
        LayoutCell& cell = cells[k];
        Fl_Widget& w = *cell.widget;
        const uint8_t g = alignGroups ? (previous = flowAlignGroup(cell, defaultHAlign, previous)) : 0;
        int64_t nx = cursor[g];
        if (k > first && nx < previousEnd + spacing) nx = previousEnd + spacing;
        cursor[g] = nx + cell.width + spacing;
        previousEnd = nx + cell.width;

        const uint8_t va = cell.info->vAlign == kFlowAlignDefault ? defaultVAlign : cell.info->vAlign;
        int64_t ny;
        if (va == kFlowAlignTop)
            ny = lineTop;
        else if (va == kFlowAlignBottom)
            ny = lineTop + lineHeight - w.h();
        else
            ny = lineTop + (lineHeight - w.h()) / 2;

        const int ix = flowSaturated(nx), iy = flowSaturated(ny);
        if (w.x() != ix || w.y() != iy) changed |= placeWidget(w, ix, iy, w.w(), w.h());
        lineWidth += (k > first ? spacing : 0) + cell.width;
    }
    extent.width = std::max(extent.width, lineWidth);
    return changed;
}

}  // namespace gui
