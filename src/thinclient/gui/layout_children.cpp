// The placement record of a layout's child.
#include "layout_children.h"

namespace gui {

namespace {

const AlignInfo kDefaultPlacement;

}  // namespace

AlignInfo* placementRecord(Fl_Widget& w) {
    auto* alignable = dynamic_cast<Alignable*>(&w);
    return alignable ? alignable->alignInfo() : nullptr;
}

const AlignInfo& placementOrDefaults(Fl_Widget& w) {
    const AlignInfo* info = placementRecord(w);
    return info ? *info : kDefaultPlacement;
}

}  // namespace gui
