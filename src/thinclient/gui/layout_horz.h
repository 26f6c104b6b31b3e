// The horizontal flow layout: children in lines from left to right, a new
// line when the next item does not fit, stretching items sharing a line's
// free room, and left, centre and right groups on lines with room to spare.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "gui_layout.h"

class Fl_Widget;

namespace gui {

class Group;
struct AlignInfo;

// Lays a group's children out in lines (kind 1).
class HorzLayout : public Layout {
public:
    // One child taking part in a pass; built by the pass and dropped after it.
    struct LayoutCell {
        Fl_Widget* widget = nullptr;
        // The child's record, or the shared record of defaults.
        const AlignInfo* info = nullptr;
        // The width the line breaking counts; a stretching item's share
        // once its line is laid out.
        int width = 0;
    };

    LayoutKind kind() const override { return LAYOUT_HORIZONTAL; }
    bool layout(Group& group) override;

private:
    // The content extent a pass has gathered so far, in 64 bits: spacings
    // come from form descriptions and may be anything.
    struct FlowExtent {
        int64_t width = 0;
        int64_t height = 0;
    };
    // Lays the cells [first, last) out as one line at (x, top) in the
    // available width and adds it to extent; true when an item moved or
    // changed size.
    bool layoutLine(adt::Array<LayoutCell>& cells, uint32_t first, uint32_t last, int64_t x, int64_t top,
                    int64_t available, FlowExtent& extent);
};

}  // namespace gui
