// What an in-place editor calls on the widget that hosts it (a grid cell,
// the grid's fast-filter row). UI thread only.
#pragma once

namespace gui {

// The host of one in-place editor; every operation has a harmless default
// so hosts override only what they use.
class InplaceEditHost {
public:
    virtual ~InplaceEditHost() = default;
    // The editor was cancelled (Escape, focus lost without commit).
    virtual void cancelEdit() {}
    // The editor asks to commit; moveNext asks for the move after Enter.
    virtual void finishEdit(bool moveNext) {}
    // A mouse event code seen by the editor.
    virtual void mouseEvent(int code) {}
    // The editor's own callback ran (it moved or was re-laid out).
    virtual void editorCallback() {}
    // The edited text changed.
    virtual void editorChanged() {}
    // Text was pasted; true when the host took it.
    virtual bool textPasted() { return false; }
};

}  // namespace gui
