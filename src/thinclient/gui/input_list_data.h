// The list an edit field completes from: its items, its current and
// pending choice and its search. The in-place editors and the form
// controls supply the concrete lists.
#pragma once

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Fl_Widget.h"

namespace gui {

// Shared by the field and the list's owner (adt::SharedPtr).
class InplaceListData : public adt::RcObject {
public:
    // The item chosen before editing; -1 none.
    virtual int currentIndex() const = 0;
    // The choice the field hands over when editing ends (-1 none).
    virtual void setPendingIndex(int index) = 0;
    virtual int pendingIndex() const = 0;
    // Text not in the list may be typed: the field's owner takes typing.
    virtual bool isFreeText() const = 0;
    // The text of an item; empty for an index outside the list.
    virtual adt::LongString itemText(int index) const = 0;
    // The item the text leads to, with its text in found; a negative value
    // when none does. The match flag is passed as the field holds it.
    virtual int search(const adt::LongString& text, int matchFlag, adt::LongString& found) = 0;
};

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
