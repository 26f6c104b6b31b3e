// The grid layout: children in the cells of columns and rows, given a cell
// or placed automatically, spanning several tracks, filling their cell or
// aligned in it; tracks sized to their content or stretching by weight.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "gui/fltk/gui_align_info.h"
#include "gui_layout.h"

class Fl_Widget;

namespace gui {

class Group;

// Lays a group's children out in a grid (kind 2).
class GridLayout : public Layout {
public:
    // One slot of a pass's cell matrix; an empty slot has no widget and the
    // placement defaults.
    struct LayoutCell {
        Fl_Widget* widget = nullptr;
        // A copy of the widget's placement (spans clamped by the pass).
        AlignInfo info;
        // The slot lies in some widget's span rectangle.
        bool covered = false;
    };

    // A widget spanning several tracks in one direction, waiting to widen
    // the last of its fixed tracks.
    struct SpanInfo {
        int column = 0;
        int row = 0;
        int first = 0;
        int last = 0;
        int count = 0;
        int preferred = 0;
    };
    // Orders spans by preferred size, then last track, then first track:
    // small spans settle first, so the large ones only add what is missing.
    struct SpanComparatorComparator {
        bool operator()(const SpanInfo& a, const SpanInfo& b) const;
    };

    LayoutKind kind() const override { return LAYOUT_GRID; }
    bool layout(Group& group) override;
    // No column (row) stretches. The list must exist.
    bool isFixedWidth() const override;
    bool isFixedHeight() const override;
    void drawDebug(Group& group) override;

    // Take a new track list over; the old one is freed.
    void setColumns(LayoutColumns* list) { columns.reset(list); }
    void setRows(LayoutRows* list) { rows.reset(list); }
    static void setTrackCount(LayoutTracks& list, int count) { list.setTrackCount(count); }

    // After a pass: 0, then the running sum of each track's size and the
    // gap after it (none after the last). A pass with no child keeps them.
    adt::Array<int> columnEdges;
    adt::Array<int> rowEdges;
};

// A grid of one column with a row per child, stacking them (kind 3).
class VertLayout : public GridLayout {
public:
    LayoutKind kind() const override { return LAYOUT_VERTICAL; }
    bool layout(Group& group) override;
    // Tag 12: columnSizing.
    void readExtra(adt::TaggedReader& reader) override;

    // 2 sizes the column to its content; any other value stretches it.
    uint8_t columnSizing = 0;
};

}  // namespace gui
