// What every layout pass asks of a group's children: whether a child takes
// part, its placement record, and its size limits.
#pragma once

#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/gui_align_info.h"

namespace gui {

// Children a layout places: visible and marked layout-managed (Group::add
// marks them while the group has a layout). Others stay where they are.
inline bool takesPartInLayout(const Fl_Widget& w) {
    return w.visible() && (w.flags() & Fl_Widget::LAYOUT_MANAGED) != 0;
}

// The child's own placement record, or null for a widget without one (or a
// toolkit widget that cannot hold one).
AlignInfo* placementRecord(Fl_Widget& w);

// The child's record, or a shared record of defaults.
const AlignInfo& placementOrDefaults(Fl_Widget& w);

// The size limits the child's size-range query answers; 0 means none.
struct SizeLimits {
    int minW = 0, maxW = 0, minH = 0, maxH = 0;
};
inline SizeLimits sizeLimitsOf(Fl_Widget& w) {
    SizeLimits l;
    w.size_range(l.minW, l.maxW, l.minH, l.maxH);
    return l;
}

// The preferred width (height) a self-sizing widget published, or its
// current width (height) while it has none.
inline int preferredWidthOf(const Fl_Widget& w) {
    return w.preferred_w() > 0 ? w.preferred_w() : w.w();
}
inline int preferredHeightOf(const Fl_Widget& w) {
    return w.preferred_h() > 0 ? w.preferred_h() : w.h();
}

// Resizes the widget and runs its own layout step; true when its geometry
// really changed (the toolkit clamps sizes to the widget's limits).
inline bool placeWidget(Fl_Widget& w, int x, int y, int width, int height) {
    const int ox = w.x(), oy = w.y(), ow = w.w(), oh = w.h();
    w.resize(x, y, width, height);
    w.layout();
    return w.x() != ox || w.y() != oy || w.w() != ow || w.h() != oh;
}

}  // namespace gui
