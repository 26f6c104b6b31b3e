// What a group needs of the layout object it may own (grid, horizontal or
// vertical arrangement of its children), and how a group tells others
// which kind it owns.
#pragma once

#include <cstdint>

namespace gui {

class Group;

// Kinds of layout object.
enum LayoutKind : uint8_t {
    LAYOUT_NONE = 0,
    LAYOUT_HORIZONTAL = 1,
    LAYOUT_GRID = 2,
    LAYOUT_VERTICAL = 3,
};

// A layout object: arranges the children of the group that owns it. The
// group calls arrange whenever its size changed, a child needs layout or
// the layout was invalidated, and draws the debug overlay on request.
class Layout {
public:
    virtual ~Layout() = default;
    virtual LayoutKind kind() const = 0;
    // Places the group's children. True when the arrangement is not final
    // yet: the group arranges again on the next pass.
    virtual bool arrange(Group& group) = 0;
    // An overlay that shows the layout's cells.
    virtual void drawDebug(Group& group) = 0;

    // Room kept inside the group's client area, in pixels; the group's
    // insets include them.
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
};

// How a container tells which kind of layout object it owns.
class LayoutContainer {
public:
    virtual ~LayoutContainer() = default;
    // LAYOUT_NONE without a layout object.
    virtual LayoutKind layoutKind() const = 0;
    bool hasLayout() const { return layoutKind() != LAYOUT_NONE; }
};

}  // namespace gui
