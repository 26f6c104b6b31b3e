// The single-line edit widgets of the in-place editor: the edit field with
// the keys a grid navigates by left to it, and its spell-marking form,
// which underlines misspelled words with a wavy line once the user has
// left them. UI thread only.
#pragma once

#include <memory>

#include "adt/adt_strings.h"
#include "gui/input_field.h"
#include "gui/memo_spell_render.h"

namespace gui {

class InplaceEditHost;

// An edit field inside an in-place editor: Up and Down are never used,
// Escape (and, with passLeftRight, Left and Right) is reported unused so
// that the editor's host sees it, and pastes go to the host.
class InputEdit : public Input {
public:
    explicit InputEdit(Fl_Group* parent = nullptr) : Input(parent) {}

    int handle(int event) override;
    // The field's keys without Up and Down.
    int handleKey() override;
    // The global on-screen keyboard switch alone: a read-only cell still
    // wants the keyboard, since its editor may become writable.
    bool wantsVirtualKeyboard() const override;
    // A paste (code 1) goes to the host's textPasted; other codes as the
    // field has them.
    bool notifyOwner(int code) override;

    bool passLeftRight() const { return _passLeftRight; }
    void setPassLeftRight(bool on) { _passLeftRight = on; }
    bool dropDownFirst() const { return _dropDownFirst; }
    void setDropDownFirst(bool on) { _dropDownFirst = on; }
    InplaceEditHost* editHost() const { return _editHost; }
    void setEditHost(InplaceEditHost* host) { _editHost = host; }
    // Read-only for the in-place editor: the flag set and no list driving it.
    bool isReadOnlyEdit() const { return readonly() && !_callbackHooked; }

private:
    bool _passLeftRight = false;
    // Set from the editor's drop-down kind: with a list the editor offers
    // events to this field first.
    bool _dropDownFirst = false;
    InplaceEditHost* _editHost = nullptr;
};

// The in-place edit field with misspelled words marked. With the settings
// (false, false, 3) it draws exactly as an edit field.
class SpellInputEdit : public InputEdit {
public:
    explicit SpellInputEdit(Fl_Group* parent = nullptr) : InputEdit(parent) {}
    ~SpellInputEdit() override;

    void draw() override;
    int handle(int event) override;

    // Marks misspelled words over the text the field has just drawn in the
    // rectangle; false (nothing drawn) with checking off or no text.
    bool drawSpellText(int x, int y, int w, int h);
    // Whether a misspelled word lies under the window x; a word other than
    // the one found last becomes misspelledWord and empties suggestions.
    bool checkWordAt(int x, adt::Array<adt::LongString>& suggestions);
    // The editor's read-only state recorded before it draws.
    void setReadOnlyAtDraw(bool on) { _readOnlyAtDraw = on; }
    bool readOnlyAtDraw() const { return _readOnlyAtDraw; }

    forms::SpellHighlighter& highlighter() { return _highlighter; }
    // The user is typing a word: the word at the cursor stays unmarked.
    bool typing() const { return _typing; }
    const forms::SpellTokensRender* tokens() const { return _tokens.get(); }
    const adt::LongString& misspelledWord() const { return _misspelledWord; }
    int misspelledPos() const { return _misspelledPos; }

private:
    // Lays the text out and judges it for the text rectangle; the left
    // edge of the text's first character in x0.
    forms::SpellTokensRender& checkedTokens(int& x0, int& textY, int& textH);

    bool _readOnlyAtDraw = false;
    bool _typing = false;
    forms::SpellHighlighter _highlighter;
    std::unique_ptr<forms::SpellTokensRender> _tokens;
    adt::LongString _misspelledWord;
    int _misspelledPos = 0;
};

// The underline of a misspelled word: dashes 3 pixels long and 1 high,
// alternately on row y and row y - 1 (starting on y), the last one shorter
// when length is not a multiple of 3.
void drawWavyLine(int x, int y, int length, Fl_Color colour);

}  // namespace gui
