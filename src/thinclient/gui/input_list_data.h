// The list an edit field completes from: its items, its current and
// pending choice and its search. The in-place editors and the form
// controls supply the concrete lists.
#pragma once

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/inplace_list_data.h"

namespace gui {

// Implemented by edit fields that an open drop-down list may drive: the
// list takes over the field's callback while it is open.
class InplaceListHost {
public:
    virtual ~InplaceListHost() = default;
    // The first call keeps the field's own callback aside; every call
    // installs the given one.
    virtual void hookCallback(Fl_Callback* callback, void* userData) = 0;
    // Puts the field's own callback back.
    virtual void unhookCallback() = 0;
    virtual adt::LongString currentText() const = 0;
    // Hands an event to the field's handler.
    virtual int handleEvent(int event) = 0;
};

}  // namespace gui
