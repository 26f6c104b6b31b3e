// The grid pass: the cell matrix with automatic placement, column and row
// sizes from the children, spans and weights, placement in the cells and
// the group's fit; and the vertical layout built on it.
//
// Track values come from form descriptions, so sums are kept in 64 bits and
// brought back into the toolkit's int range only where they become sizes
// and positions.
#include "layout_grid.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "adt/adt_assert.h"
#include "adt/adt_tagged.h"
#include "gui_group.h"
#include "layout_children.h"

namespace gui {

namespace {

using GridCell = GridLayout::LayoutCell;
using GridSpan = GridLayout::SpanInfo;

// A described row that would grow the matrix past this many slots is
// placed automatically instead: one outside item must not be able to make
// a pass allocate without bound.
constexpr int64_t kMaxGridSlots = int64_t(1) << 20;

constexpr uint8_t kGridAlignCentre = 1;
constexpr uint8_t kGridAlignRight = 2;
constexpr uint8_t kGridAlignBottom = 4;
constexpr uint8_t kGridAlignDefault = 6;

// Description tag of the vertical layout's column sizing.
constexpr uint8_t kVertTagColumnSizing = 12;

int saturatedInt(int64_t v) {
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The cell matrix of one pass, row by row.
class GridMatrix {
public:
    explicit GridMatrix(int columns) : _columns(columns) {}
    int columns() const { return _columns; }
    int rows() const { return _rows; }
    GridCell& at(int row, int column) { return _slots[size_t(row) * size_t(_columns) + size_t(column)]; }
    // Appends empty rows, and default tracks to match, until row exists.
    void extendTo(int row, LayoutTracks& rowTracks) {
        while (_rows <= row) {
            _slots.resize(_slots.size() + size_t(_columns));
            ++_rows;
            if (rowTracks.count() < uint32_t(_rows)) rowTracks.addTrack();
        }
    }
    // The slot in the given direction: track index along it, other across.
    GridCell& slot(bool horizontal, int track, int other) {
        return horizontal ? at(other, track) : at(track, other);
    }

private:
    int _columns;
    int _rows = 0;
    std::vector<GridCell> _slots;
};

int gridGap(const LayoutTrack& t, int spacing) {
    return t.gap < 0 ? spacing : t.gap;
}

int gridSpan(const GridCell& cell, bool horizontal) {
    return horizontal ? cell.info.colSpan : cell.info.rowSpan;
}

bool gridFills(const GridCell& cell, bool horizontal) {
    return (horizontal ? cell.info.hSizing : cell.info.vSizing) == 1;
}

int gridMinimum(Fl_Widget& w, bool horizontal) {
    const SizeLimits limits = sizeLimitsOf(w);
    return horizontal ? limits.minW : limits.minH;
}

int gridPreferred(const Fl_Widget& w, bool horizontal) {
    return horizontal ? preferredWidthOf(w) : preferredHeightOf(w);
}

int gridCurrent(const Fl_Widget& w, bool horizontal) {
    return horizontal ? w.w() : w.h();
}

// What sizing one direction gives: the content size and the extent.
struct GridAxisSize {
    int64_t content = 0;
    int64_t extent = 0;
};

// Sizes the working tracks of one direction from the widgets in them and
// the room available, and fixes up the gaps. shrink stays true only when
// no track stretches.
GridAxisSize sizeGridTracks(GridMatrix& matrix, LayoutTracks& tracks, bool horizontal, int spacing, int available,
                            bool& shrink) {
    const int n = int(tracks.count());
    const int across = horizontal ? matrix.rows() : matrix.columns();
    int64_t total = 0;
    int64_t weightSum = 0;
    int stretching = 0;
    std::vector<GridSpan> spans;

    for (int i = 0; i < n; ++i) {
        if (i > 0) total += gridGap(tracks[size_t(i - 1)], spacing);
        LayoutTrack& t = tracks[size_t(i)];
        if (t.sizing == LayoutTrack::kStretch) {
            weightSum += t.weight;
            ++stretching;
            // Only single-track widgets raise a stretching track's minimum;
            // a span over it adds nothing anywhere.
            for (int o = 0; o < across; ++o) {
                GridCell& cell = matrix.slot(horizontal, i, o);
                if (!cell.widget || gridSpan(cell, horizontal) != 1) continue;
                t.minSize = std::max(t.minSize, gridMinimum(*cell.widget, horizontal));
                if (!gridFills(cell, horizontal))
                    t.minSize = std::max(t.minSize, gridPreferred(*cell.widget, horizontal));
            }
            continue;
        }
        int size = t.minSize;
        for (int o = 0; o < across; ++o) {
            GridCell& cell = matrix.slot(horizontal, i, o);
            if (!cell.widget) continue;
            const int span = gridSpan(cell, horizontal);
            if (span == 1) {
                size = std::max(size, gridCurrent(*cell.widget, horizontal));
            } else {
                GridSpan& s = spans.emplace_back();
                s.column = horizontal ? i : o;
                s.row = horizontal ? o : i;
                s.first = i;
                s.last = i + span - 1;
                s.count = span;
                s.preferred = gridPreferred(*cell.widget, horizontal);
            }
        }
        size = std::max(size, t.minSize);
        total += size;
        t.minSize = size;
        t.size = size;
    }

    std::sort(spans.begin(), spans.end(), GridLayout::SpanComparatorComparator());
    for (const GridSpan& s : spans) {
        bool overStretching = false;
        for (int j = s.first; j <= s.last; ++j) overStretching |= tracks[size_t(j)].sizing == LayoutTrack::kStretch;
        if (overStretching) continue;
        int64_t need = s.preferred;
        for (int j = s.first; j <= s.last; ++j) {
            need -= tracks[size_t(j)].size;
            if (j < s.last) need -= gridGap(tracks[size_t(j)], spacing);
        }
        if (need <= 0) continue;
        // Only the last spanned track grows.
        LayoutTrack& last = tracks[size_t(s.last)];
        last.minSize = saturatedInt(int64_t(last.minSize) + need);
        if (last.size < last.minSize) {
            total += int64_t(last.minSize) - last.size;
            last.size = last.minSize;
        }
    }

    int64_t natural = 0;
    for (const LayoutTrack& t : tracks) natural += t.minSize;
    if (stretching) shrink = false;
    GridAxisSize result;
    result.extent = std::max<int64_t>(natural, available);
    int64_t free = result.extent - total;

    int unserved = stretching;
    for (int i = 0; i < n; ++i) {
        LayoutTrack& t = tracks[size_t(i)];
        if (t.sizing == LayoutTrack::kStretch && unserved > 0) {
            int64_t share;
            if (unserved == 1) {
                share = std::max<int64_t>(free, 0);
                free = 0;
            } else {
                if (weightSum > 0 && t.weight != 0) {
                    share = int64_t(__int128(free) * t.weight / weightSum);
                    weightSum -= t.weight;
                } else {
                    share = free / unserved;
                }
                share = std::max<int64_t>(share, 0);
                free -= share;
            }
            --unserved;
            // Below its minimum the track keeps the minimum, and the grid
            // grows past the room it had.
            t.size = saturatedInt(std::max<int64_t>(share, t.minSize));
            result.content += t.size;
        } else {
            result.content += t.size;
            if (i > 0) result.content += gridGap(tracks[size_t(i - 1)], spacing);
        }
    }

    // No gap after a track nothing covers, nor after the last covered one.
    int lastCovered = -1;
    for (int i = 0; i < n; ++i) {
        bool covered = false;
        for (int o = 0; o < across && !covered; ++o) covered = matrix.slot(horizontal, i, o).covered;
        if (covered)
            lastCovered = i;
        else
            tracks[size_t(i)].gap = 0;
    }
    if (lastCovered >= 0) tracks[size_t(lastCovered)].gap = 0;

    if (shrink) {
        int64_t wrapped = 0;
        for (const LayoutTrack& t : tracks) wrapped += int64_t(t.minSize) + gridGap(t, spacing);
        result.content = result.extent = wrapped;
    }
    return result;
}

// The size of the cell that a widget spanning span tracks from first takes:
// the tracks' sizes and the gaps between them.
int64_t gridCellExtent(const LayoutTracks& tracks, int first, int span, int spacing) {
    const int last = std::min(first + std::max(span, 1), int(tracks.count())) - 1;
    int64_t extent = 0;
    for (int j = first; j <= last; ++j) {
        extent += tracks[size_t(j)].size;
        if (j < last) extent += gridGap(tracks[size_t(j)], spacing);
    }
    return extent;
}

void rebuildGridEdges(adt::Array<int>& edges, const LayoutTracks& tracks, int spacing) {
    edges.clear();
    int64_t edge = 0;
    edges.add(0);
    for (uint32_t i = 0; i < tracks.count(); ++i) {
        edge += tracks[i].size;
        if (i + 1 < tracks.count()) edge += gridGap(tracks[i], spacing);
        edges.add(saturatedInt(edge));
    }
}

}  // namespace

bool GridLayout::SpanComparatorComparator::operator()(const SpanInfo& a, const SpanInfo& b) const {
    if (a.preferred != b.preferred) return a.preferred < b.preferred;
    if (a.last != b.last) return a.last < b.last;
    return a.first < b.first;
}

bool GridLayout::isFixedWidth() const {
    ADT_ASSERT(columns);
    for (const LayoutTrack& t : *columns)
        if (t.sizing == LayoutTrack::kStretch) return false;
    return true;
}

bool GridLayout::isFixedHeight() const {
    ADT_ASSERT(rows);
    for (const LayoutTrack& t : *rows)
        if (t.sizing == LayoutTrack::kStretch) return false;
    return true;
}

bool GridLayout::layout(Group& group) {
    contentWidth = 0;
    contentHeight = 0;

    // Phase 1: the cells. Working copies of the tracks; the stored lists are
    // never changed by a pass.
    LayoutTracks workColumns;
    if (columns && !columns->isEmpty())
        static_cast<adt::Array<LayoutTrack>&>(workColumns) = *columns;
    else
        workColumns.addTrack();
    LayoutTracks workRows;
    if (rows) static_cast<adt::Array<LayoutTrack>&>(workRows) = *rows;

    const int columnCount = int(workColumns.count());
    GridMatrix matrix(columnCount);
    matrix.extendTo(int(workRows.count()) - 1, workRows);

    std::vector<GridCell> freeCells;
    bool anyChild = false;
    for (int i = 0; i < group.children(); ++i) {
        Fl_Widget* child = group.child(i);
        const AlignInfo& info = placementOrDefaults(*child);
        if (!takesPartInLayout(*child)) continue;
        anyChild = true;
        GridCell cell;
        cell.widget = child;
        cell.info = info;
        const int column = info.column >= 0 && info.column < columnCount ? info.column : -1;
        const int row = std::max(info.row, 0);
        const bool rowFits = row < matrix.rows() || (int64_t(row) + 1) * columnCount <= kMaxGridSlots;
        if (rowFits) matrix.extendTo(row, workRows);
        if (column < 0 || info.row < 0 || !rowFits) {
            freeCells.push_back(cell);
            continue;
        }
        GridCell& slot = matrix.at(row, column);
        if (slot.widget)
            freeCells.push_back(cell);
        else
            slot = cell;
    }
    if (!anyChild) return false;

    // A nested grid that neither fills its cell's width nor height in a
    // parent with a layout takes exactly its content in that direction.
    bool shrinkWidth = false, shrinkHeight = false;
    auto* parent = dynamic_cast<LayoutContainer*>(group.parent());
    if (parent && parent->hasLayout()) {
        if (const AlignInfo* own = placementRecord(group)) {
            shrinkWidth = own->hSizing != 1;
            shrinkHeight = own->vSizing != 1;
        }
    }

    if (!freeCells.empty()) matrix.extendTo(0, workRows);
    int cursorRow = 0, cursorColumn = 0;
    for (const GridCell& cell : freeCells) {
        while (matrix.at(cursorRow, cursorColumn).widget) {
            if (cell.info.lineBreak() || cursorColumn + 1 >= columnCount) {
                ++cursorRow;
                cursorColumn = 0;
                matrix.extendTo(cursorRow, workRows);
            } else {
                ++cursorColumn;
            }
        }
        matrix.at(cursorRow, cursorColumn) = cell;
    }

    const int rowCount = matrix.rows();
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            AlignInfo& info = matrix.at(r, c).info;
            if (!matrix.at(r, c).widget) continue;
            if (info.colSpan < 1)
                info.colSpan = 1;
            else if (info.colSpan > columnCount - c)
                info.colSpan = columnCount - c;
            if (info.rowSpan < 1)
                info.rowSpan = 1;
            else if (info.rowSpan > rowCount - r)
                info.rowSpan = rowCount - r;
        }
    }
    // After placement: an auto-placed widget may sit in a slot another
    // widget's span covers, and both are laid out.
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            const GridCell& cell = matrix.at(r, c);
            if (!cell.widget) continue;
            for (int rr = r; rr < r + cell.info.rowSpan; ++rr)
                for (int cc = c; cc < c + cell.info.colSpan; ++cc) matrix.at(rr, cc).covered = true;
        }
    }

    // Phases 2 and 3: track sizes.
    const int availableWidth = saturatedInt(int64_t(group.w()) - group.nonClientWidth());
    const int availableHeight = saturatedInt(int64_t(group.h()) - headerHeight - group.nonClientHeight());
    const GridAxisSize width =
        sizeGridTracks(matrix, workColumns, true, columnSpacing, availableWidth, shrinkWidth);
    const GridAxisSize height = sizeGridTracks(matrix, workRows, false, rowSpacing, availableHeight, shrinkHeight);

    // Phase 4: placement.
    bool changed = false;
    int64_t y = int64_t(group.y()) + group.clientTop() + headerHeight;
    for (int r = 0; r < rowCount; ++r) {
        const LayoutTrack& rowTrack = workRows[size_t(r)];
        int64_t x = int64_t(group.x()) + group.clientLeft();
        for (int c = 0; c < columnCount; ++c) {
            const LayoutTrack& columnTrack = workColumns[size_t(c)];
            const GridCell& cell = matrix.at(r, c);
            if (cell.widget) {
                Fl_Widget& w = *cell.widget;
                const int64_t cellW = gridCellExtent(workColumns, c, cell.info.colSpan, columnSpacing);
                const int64_t cellH = gridCellExtent(workRows, r, cell.info.rowSpan, rowSpacing);
                const int64_t width = cell.info.hSizing == 1 ? cellW : w.w();
                const int64_t height = cell.info.vSizing == 1 ? cellH : w.h();
                const uint8_t ha = cell.info.hAlign == kGridAlignDefault ? defaultHAlign : cell.info.hAlign;
                const uint8_t va = cell.info.vAlign == kGridAlignDefault ? defaultVAlign : cell.info.vAlign;
                int64_t nx = x, ny = y;
                if (ha == kGridAlignCentre)
                    nx = x + (cellW - width) / 2;
                else if (ha == kGridAlignRight)
                    nx = x + cellW - width;
                if (va == kGridAlignCentre)
                    ny = y + (cellH - height) / 2;
                else if (va == kGridAlignBottom)
                    ny = y + cellH - height;
                const int ix = saturatedInt(nx), iy = saturatedInt(ny);
                const int iw = saturatedInt(width), ih = saturatedInt(height);
                if (w.x() != ix || w.y() != iy || w.w() != iw || w.h() != ih) {
                    // The toolkit keeps the widget to its own limits, so it
                    // may end smaller or larger than its cell; only a real
                    // change asks for another pass.
                    const int ox = w.x(), oy = w.y(), ow = w.w(), oh = w.h();
                    w.resize(ix, iy, iw, ih);
                    changed |= w.x() != ox || w.y() != oy || w.w() != ow || w.h() != oh;
                }
                w.layout();
            }
            x += int64_t(columnTrack.size) + gridGap(columnTrack, columnSpacing);
        }
        y += int64_t(rowTrack.size) + gridGap(rowTrack, rowSpacing);
    }

    const int64_t outerW = std::max(width.extent, width.content) + group.nonClientWidth();
    const int64_t outerH = std::max(height.extent, height.content) + group.nonClientHeight() + headerHeight;
    contentWidth = saturatedInt(width.content + group.nonClientWidth());
    contentHeight = saturatedInt(height.content + group.nonClientHeight() + headerHeight);
    const int newW = (fitFlags & kFitWidth) ? saturatedInt(outerW) : group.w();
    const int newH = (fitFlags & kFitHeight) ? saturatedInt(outerH) : group.h();
    if (newW != group.w() || newH != group.h()) {
        const int oldW = group.w(), oldH = group.h();
        group.resize(group.x(), group.y(), newW, newH);
        changed |= group.w() != oldW || group.h() != oldH;
    }

    rebuildGridEdges(columnEdges, workColumns, columnSpacing);
    rebuildGridEdges(rowEdges, workRows, rowSpacing);
    return changed;
}

bool VertLayout::layout(Group& group) {
    if (!columns) {
        columns = std::make_unique<LayoutColumns>();
        columns->addColumn().sizing = columnSizing == 2 ? LayoutTrack::kFitContentToo : LayoutTrack::kStretch;
    }
    const int children = group.children();
    if (!rows || rows->count() != uint32_t(children)) {
        auto newRows = std::make_unique<LayoutRows>();
        newRows->setTrackCount(children);
        // Each managed child gets its own row, hidden ones too, so showing
        // a child moves nobody else's row.
        for (int i = 0; i < children; ++i) {
            Fl_Widget* child = group.child(i);
            if (!(child->flags() & Fl_Widget::LAYOUT_MANAGED)) continue;
            AlignInfo* info = placementRecord(*child);
            if (!info) continue;
            (*newRows)[size_t(i)].sizing = info->vSizing;
            info->colSpan = 1;
            info->rowSpan = 1;
            info->alignFlags = 0;
            info->column = 0;
            info->row = i;
        }
        rows = std::move(newRows);
    }
    return GridLayout::layout(group);
}

void VertLayout::readExtra(adt::TaggedReader& reader) {
    if (reader.GetTag() != kVertTagColumnSizing) return;
    const int32_t value = reader.GetInt32();
    columnSizing = uint32_t(value) <= 2 ? uint8_t(value) : 0;
}

}  // namespace gui
