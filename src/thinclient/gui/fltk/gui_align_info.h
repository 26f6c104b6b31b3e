// The widget library's placement record and the interface through which its
// layouts reach a widget's docking kind, anchors and record. The toolkit
// only stores these; the layouts give them meaning.
#pragma once

#include <cstdint>

namespace adt {
class TaggedReader;
}

namespace gui {

// Where a widget goes in its group's layout: its grid cell and spans, line
// breaks of the flow layout, whether it fills its cell, and its alignment
// there. A widget without a record is placed as if it had the defaults.
struct AlignInfo {
    // alignFlags bits.
    // Flow: start a new line; grid: go to the next row when auto-placed.
    static constexpr int kLineBreak = 1;
    // Flow: stay on the line of the item before.
    static constexpr int kKeepWithPrevious = 2;

    // Columns and rows covered; below 1 means 1.
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    int32_t alignFlags = 0;
    // 1: fill the cell's width (grid) or stretch (flow); 0 and 2 keep the
    // widget's own width.
    uint8_t hSizing = 0;
    // 1: fill the cell's height; in a vertical layout the row stretches.
    uint8_t vSizing = 0;
    // -1 (or a column out of range): auto-placed.
    int32_t column = -1;
    int32_t row = -1;
    // 0 left, 1 centre, 2 right; 6 the layout's default; any other value
    // places as left.
    uint8_t hAlign = 6;
    // 1 centre, 3 top, 4 bottom; 6 the layout's default.
    uint8_t vAlign = 6;

    bool lineBreak() const { return (alignFlags & kLineBreak) != 0; }
    bool keepWithPrevious() const { return (alignFlags & kKeepWithPrevious) != 0; }

    // Reads a placement record of a form description over the values held.
    // Raises the reader's error ("Invalid tag size(") for a value item that
    // is not 4 bytes. Built with the layouts of the widget library.
    void readDescription(adt::TaggedReader& reader);
};

// The layouts' view of a widget's placement.
class Alignable {
public:
    virtual ~Alignable() = default;
    // Replaces the align-kind bits 29-31 of the widget's flags with v's.
    virtual void setWidgetAlign(uint32_t v) = 0;
    // Replaces the anchor bits 25-28 with v's.
    virtual void setAnchors(uint32_t v) = 0;
    // Takes the record over, deleting the previous one; returns it.
    virtual AlignInfo* setAlignInfo(AlignInfo* info) = 0;
    virtual AlignInfo* alignInfo() = 0;

    // A fresh record with its defaults, handed to the widget and returned
    // for the caller to fill.
    static AlignInfo* newAlignInfo(Alignable& alignable) { return alignable.setAlignInfo(new AlignInfo); }
};

}  // namespace gui
