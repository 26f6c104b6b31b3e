// The widget library's placement record and the interface through which its
// layouts reach a widget's docking kind, anchors and record. The toolkit
// only stores these; the layouts give them meaning.
#pragma once

#include <cstdint>

namespace gui {

// Where a widget sits in a grid layout.
struct AlignInfo {
    // 0 or 1 mean one column or row.
    int32_t columnSpan = 0;
    int32_t rowSpan = 0;
    // Not set by the widget layer; the grid copies it into its cells.
    int32_t extra = 0;
    // 1: stretch to the cell's width or height.
    uint8_t fillWidth = 0;
    uint8_t fillHeight = 0;
    // -1: not placed.
    int32_t column = -1;
    int32_t row = -1;
    // In the cell: 1 centre, 2 right (4 bottom), 6 the grid's default, else
    // left (top).
    uint8_t hAlign = 6;
    uint8_t vAlign = 6;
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
