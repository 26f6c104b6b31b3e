// The layout object a group may own to place its children (a horizontal
// flow, a grid or a vertical column), its settings and their description
// format, the column and row tracks of grids, and how a group tells others
// which kind it owns.
//
// A layout belongs to exactly one group (Group::setLayout) and is deleted
// with it. Each pass rebuilds its working records from the children and
// keeps only its outputs. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "adt/adt_array.h"

namespace adt {
class TaggedReader;
}

namespace gui {

class Group;

// Kinds of layout object; also the kind byte of a form description.
enum LayoutKind : uint8_t {
    LAYOUT_NONE = 0,
    LAYOUT_HORIZONTAL = 1,
    LAYOUT_GRID = 2,
    LAYOUT_VERTICAL = 3,
};

// One column or row of a grid: how it is sized and how much room follows
// it. Columns and rows have the same record.
struct LayoutTrack {
    // trackFlags bit 0: no fixed size was given.
    static constexpr int kNoFixedSize = 1;
    // sizing values.
    static constexpr uint8_t kFitContent = 0;
    static constexpr uint8_t kStretch = 1;
    static constexpr uint8_t kFitContentToo = 2;

    // Stored only: no pass reads it.
    int trackFlags = kNoFixedSize;
    // 1 stretches and takes a share of the free room; 0 and 2 fit the
    // content.
    uint8_t sizing = kFitContent;
    // A fixed size from a description; stored only (the grid pass sizes a
    // working copy).
    int size = 0;
    // Share of the free room a stretching track takes (never negative).
    int weight = 0;
    int minSize = 0;
    // Pixels after the track; negative means the layout's spacing.
    int gap = -1;
};
using LayoutColumn = LayoutTrack;
using LayoutRow = LayoutTrack;

// A growable list of tracks; new tracks get the defaults.
class LayoutTracks : public adt::Array<LayoutTrack> {
public:
    LayoutTrack& addTrack() { return add(); }
    // Grows with default tracks or drops the last ones; a negative count
    // empties the list.
    void setTrackCount(int count);
    // Reads a track list record: per track, an item whose data is skipped,
    // then an item holding the track's own record. Raises the reader's
    // error for a value item that is not 4 bytes.
    void readDescription(adt::TaggedReader& reader);
};

class LayoutColumns : public LayoutTracks {
public:
    LayoutColumn& addColumn() { return addTrack(); }
};

class LayoutRows : public LayoutTracks {
public:
    LayoutRow& addRow() { return addTrack(); }
};

// A layout object: arranges the children of the group that owns it. The
// group runs layout when its size changed, a child needs layout or a full
// relayout was asked for, and draws the debug overlay on request.
class Layout {
public:
    // fitFlags bits.
    static constexpr int kFitWidth = 1;
    static constexpr int kFitHeight = 2;

    Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    virtual ~Layout();

    virtual LayoutKind kind() const = 0;
    // Places the group's children and may resize the group. True when a
    // child moved or changed size or the group's size changed: the group
    // runs another pass in the next frame.
    virtual bool layout(Group& group) = 0;
    // Whether the layout never stretches its content across the group's
    // width (height).
    virtual bool isFixedWidth() const { return false; }
    virtual bool isFixedHeight() const { return false; }
    // A diagnostic overlay of the layout's cells over the group.
    virtual void drawDebug(Group& group) {}
    // A description item the base does not know, with the reader on it;
    // what it leaves unread is skipped.
    virtual void readExtra(adt::TaggedReader& reader) {}

    // Reads the settings record of a form description up to its end. Raises
    // the reader's error ("Invalid tag size(") for a value item that is not
    // 4 bytes; the settings read so far stay.
    void readDescription(adt::TaggedReader& reader);

    // Replaces both track lists by count default tracks each, with the given
    // weight.
    void setGrid(int columnCount, int rowCount, int columnWeight, int rowWeight);
    // Set one track; an index outside the list (or no list) is ignored.
    void setColumnGap(int index, int gap);
    void setRowGap(int index, int gap);
    void setColumnStretch(int index);
    void setRowStretch(int index);

    // Outputs of the last pass: the outer size the group needs (content and
    // the group's insets, plus headerHeight for the height).
    int contentWidth = 0;
    int contentHeight = 0;
    // Between adjacent items or columns, and lines or rows.
    int columnSpacing = 0;
    int rowSpacing = 0;
    // Room kept inside the group's client area; the group's insets include
    // them, so the passes see them only through the insets.
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    // Room kept free at the top of the client area (not described).
    int headerHeight = 0;
    // Alignments of the items whose own alignment is 6: 0 left, 1 centre,
    // 2 right; 1 centre, 3 top, 4 bottom.
    uint8_t defaultHAlign = 0;
    uint8_t defaultVAlign = 1;
    // Track lists (grids); may be missing.
    std::unique_ptr<LayoutColumns> columns;
    std::unique_ptr<LayoutRows> rows;
    // The group's width (bit 0) and height (bit 1) follow the content.
    int fitFlags = kFitWidth | kFitHeight;
};

// How a container tells which kind of layout object it owns.
class LayoutContainer {
public:
    virtual ~LayoutContainer() = default;
    // LAYOUT_NONE without a layout object.
    virtual LayoutKind layoutKind() const = 0;
    bool hasLayout() const { return layoutKind() != LAYOUT_NONE; }
};

// What a form control tells the layouts of the rectangle its form
// description gave it. Widgets that are not form controls do not implement
// it.
class DesignedControl {
public:
    virtual ~DesignedControl() = default;
    // Right minus left of the description rectangle.
    virtual int designWidth() const = 0;
};

}  // namespace gui
