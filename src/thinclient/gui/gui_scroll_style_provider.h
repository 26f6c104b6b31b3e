// How a container hands the scroll bars inside it a style of its own: a
// form with a style sheet implements it (the form runtime), and a
// scrollable asks its ancestors once, on its first draw.
#pragma once

#include "adt/adt_ptr.h"

namespace gui {

class ScrollBarStyle;

// A container that may provide styles to the widgets inside it. Both
// answers default to "none", so a container that is not a styled form
// need not care.
class ScrollBarStyleProvider {
public:
    virtual ~ScrollBarStyleProvider() = default;
    // Whether the container provides styles at all (a form with a style
    // sheet).
    virtual bool providesStyles() const { return false; }
    // The scroll-bar style of its style sheet; null when the sheet has none
    // (or is missing), which stops the search at this container.
    virtual adt::SharedPtr<ScrollBarStyle> scrollBarStyle() const { return nullptr; }
};

}  // namespace gui
