// What an in-place editor calls on the widget that hosts it (a grid cell,
// the grid's fast-filter row). UI thread only.
#pragma once

class Fl_Widget;

namespace gui {

class InplaceEdit;

// The host of one in-place editor; every operation has a harmless default
// so hosts override only what they use. The editor calls the forms with
// arguments; by default they forward to the short forms.
class InplaceEditHost {
public:
    virtual ~InplaceEditHost() = default;
    // The editor was cancelled (Escape, focus lost without commit).
    virtual void cancelEdit() {}
    // The editor asks to commit; moveNext asks for the move after Enter.
    virtual void finishEdit(bool moveNext) {}
    // Enter gives (true, false), Tab (false, false), focus loss (false, true).
    virtual void finishEdit(bool moveNext, bool focusLost) { finishEdit(moveNext); }
    // A mouse event code seen by the editor.
    virtual void mouseEvent(int code) {}
    // The editor's own callback ran (it moved or was re-laid out).
    virtual void editorCallback() {}
    // An edit widget's callback ran, with its argument (wireCallbacks).
    virtual void editorCallback(void* argument, InplaceEdit* editor) { editorCallback(); }
    // The edited text changed.
    virtual void editorChanged() {}
    // The widget's callback ran for a change (its when-changed condition).
    virtual void editorChanged(Fl_Widget* widget, InplaceEdit* editor) { editorChanged(); }
    // Text was pasted; true when the host took it.
    virtual bool textPasted() { return false; }
    // The same with the paste's flag (1 from the single-line widget).
    virtual bool textPasted(int flag) { return textPasted(); }
};

}  // namespace gui
