#include "gui/inplace_input_edit.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/fl_draw.h"
#include "gui/inplace_edit_host.h"

namespace gui {

namespace {

constexpr int kWavyDash = 3;

bool inplaceIsLeftRight(int key) { return key == FL_Left || key == FL_Right; }

}  // namespace

int InputEdit::handle(int event) {
    const int used = Input::handle(event);
    if (event != FL_KEYBOARD) return used;
    const int key = Fl::event_key();
    // The host decides on these whatever the field did with them: Escape
    // cancels or closes, Left and Right may move between cells.
    if (key == FL_Escape) return 0;
    if (_passLeftRight && inplaceIsLeftRight(key)) return 0;
    return used;
}

int InputEdit::handleKey() {
    const int key = Fl::event_key();
    if (key == FL_Up || key == FL_Down) return 0;
    return Input::handleKey();
}

bool InputEdit::wantsVirtualKeyboard() const { return Fl_Input::virtual_keyboard_mode; }

bool InputEdit::notifyOwner(int code) {
    if (code != 1) return Input::notifyOwner(code);
    return _editHost ? _editHost->textPasted(code) : false;
}

SpellInputEdit::~SpellInputEdit() = default;

int SpellInputEdit::handle(int event) {
    if (event == FL_PUSH) {
        _typing = false;
    } else if (event == FL_KEYBOARD) {
        const int key = Fl::event_key();
        const bool editingKey = key == FL_BackSpace || key == FL_Delete || key == FL_Shift_L || key == FL_Shift_R;
        if (!editingKey && !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
            const char* text = Fl::event_text();
            const bool typed = Fl::event_length() > 0 && text && static_cast<unsigned char>(text[0]) >= ' ';
            if (typed != _typing) {
                _typing = typed;
                // Leaving the word judges it: redraw with its mark.
                redraw();
            }
        }
    }
    return InputEdit::handle(event);
}

void SpellInputEdit::draw() {
    Input::draw();
    int X, Y, W, H;
    drawTextArea(X, Y, W, H);
    drawSpellText(X, Y, W, H);
}

forms::SpellTokensRender& SpellInputEdit::checkedTokens(int& x0, int& textY, int& textH) {
    int X, Y, W, H;
    drawTextArea(X, Y, W, H);
    if (!_tokens) _tokens = std::make_unique<forms::SpellTokensRender>(_textFont, _textSize, _textColor);
    fl_font(_textFont, _textSize);
    const int offset = alignOffset(W, _value, _size);
    x0 = offset > 0 ? X + offset : X - _xScroll + 1;
    textY = Y - _yScroll;
    textH = fl_height();
    if (_tokens->check(adt::StringView(_value, _size), W, _highlighter)) damage(FL_DAMAGE_ALL);
    return *_tokens;
}

bool SpellInputEdit::drawSpellText(int x, int y, int w, int h) {
    if (!_highlighter.marksAnything() || _size == 0) return false;
    // Substitutes (a rejected list text, a display text, a hint) carry no
    // marks of the value.
    if (_pendingText.Length() || (*_displayText && Fl::focus() != this)) return false;
    int x0, textY, textH;
    forms::SpellTokensRender& tokens = checkedTokens(x0, textY, textH);
    const bool focused = Fl::focus() == this;
    if (focused && !_readOnlyAtDraw && _typing) tokens.excludeAt(_position);
    tokens.markChecked();
    const int baseline = textY + textH - fl_descent();
    fl_push_clip(x, y, w, h);
    for (const forms::SpellTokensRender::Piece& piece : tokens.pieces()) {
        if (!forms::SpellTokensRender::isMarked(piece)) continue;
        const Fl_Color colour = piece.token.state == spell::TokenMisspelled ? FL_RED : Fl_Color(0x0000FF00);
        drawWavyLine(x0 + piece.x, baseline + 2, piece.width, colour);
    }
    fl_pop_clip();
    return true;
}

bool SpellInputEdit::checkWordAt(int x, adt::Array<adt::LongString>& suggestions) {
    if (!_tokens || !_highlighter.spellCheck) return false;
    int x0, textY, textH;
    forms::SpellTokensRender& tokens = checkedTokens(x0, textY, textH);
    tokens.markChecked();
    adt::LongString word;
    int offset = 0;
    if (tokens.tokenAt(x - x0, &word, &offset) != spell::TokenMisspelled) return false;
    if (adt::StringView(word) != adt::StringView(_misspelledWord)) {
        _misspelledWord = word;
        suggestions.clear();
    }
    _misspelledPos = offset;
    return true;
}

void drawWavyLine(int x, int y, int length, Fl_Color colour) {
    fl_color(colour);
    bool upper = false;
    for (int at = 0; at < length; at += kWavyDash) {
        const int dash = std::min(kWavyDash, length - at);
        fl_rectf(x + at, upper ? y - 1 : y, dash, 1);
        upper = !upper;
    }
}

}  // namespace gui
