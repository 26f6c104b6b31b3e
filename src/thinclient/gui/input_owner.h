// What an edit field asks of the input group that wraps it: the owner's
// state flags and the hooks the field calls while it edits, completes,
// draws and takes focus. A field without an owner skips every hook.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

// Implemented by the input group; the defaults are the plain group's
// answers, so an owner overrides only what it changes.
class InputOwner {
public:
    // The owner state flags.
    enum State : unsigned {
        StateReadOnlyLook = 1,      // hides the strips, blocks template keys and completion
        StateNoCompletion = 2,      // blocks completion
        StateTemplateKeys = 4,      // template keys allowed
        StateMouseOver = 8,         // the mouse is over the group
    };

    virtual ~InputOwner() = default;

    virtual unsigned inputState() const { return 0; }

    // Paste (code 1); typing with no list or a free-text list (code 0).
    // True when the owner took it.
    virtual bool notifyHook(int code) { return false; }
    // The field gained focus.
    virtual void focusHook() {}
    // The field lost focus.
    virtual void unfocusHook() {}
    // Enter accepted the choice of a restricted completion list.
    virtual void acceptHook() {}
    // The user cleared the chosen list item.
    virtual void listClearedHook() {}
    // BackSpace or Delete (key code) in a read-only field, or while the
    // state blocks template keys; true when the owner used the key.
    virtual bool deleteKeyHook(int key) { return false; }
    // The accepted item's text while a list is bound.
    virtual adt::LongString listTextHook() { return adt::LongString(); }
    // BackSpace in a field without a list: true lets it clear the choice.
    virtual bool clearOnBackspace() { return false; }
    // Offered the text rectangle before the field draws its text; true
    // when the owner drew it.
    virtual bool drawTextArea(int x, int y, int w, int h) { return false; }
    // A right-button click in the field, in window coordinates.
    virtual void rightClickHook(int x, int y) {}
    // Drawing shows the focused look although the field lacks focus.
    virtual bool looksFocused() const { return false; }
};

}  // namespace gui
