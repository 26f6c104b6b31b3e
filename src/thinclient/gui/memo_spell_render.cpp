#include "gui/memo_spell_render.h"

#include <algorithm>
#include <cstring>

#include "gui/fltk/fl_draw.h"

namespace forms {

namespace {

enum class MemoScript { None, Latin, Cyrillic, Both };

// Which alphabets a word's letters come from.
MemoScript memoWordScript(adt::StringView word) {
    bool latin = false, cyrillic = false;
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    for (int i = 0; i < word.Length(); ++i) {
        const unsigned char c = p[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) latin = true;
        // Lead bytes of U+0400..U+04FF.
        if (c == 0xD0 || c == 0xD1 || c == 0xD2 || c == 0xD3) cyrillic = true;
    }
    if (latin && cyrillic) return MemoScript::Both;
    if (latin) return MemoScript::Latin;
    return cyrillic ? MemoScript::Cyrillic : MemoScript::None;
}

bool memoIsWordState(uint8_t state) {
    return state == spell::TokenToCheck || state == spell::TokenCorrect || state == spell::TokenMisspelled ||
           state == spell::TokenLatinSkipped || state == spell::TokenCyrillicSkipped;
}

}  // namespace

bool SpellTokensRender::check(adt::StringView line, int width, const SpellHighlighter& settings) {
    (void)width;
    std::vector<uint8_t> before;
    const bool sameText = adt::StringView(_line) == line;
    if (sameText)
        for (const Piece& piece : _pieces) before.push_back(uint8_t(isMarked(piece)));
    _line = adt::LongString(line);
    _judging = settings.checksWords();
    _markMixed = settings.mixedScript;
    _tokens = adt::Array<spell::Token>();
    _pieces.clear();
    spell::tokenize(line, _tokens, _judging, false, settings.language());
    fl_font(_font, _size);
    int from = 0, x = 0;
    for (const spell::Token& token : _tokens) {
        Piece piece;
        piece.token = token;
        // Tokens cover the line in order; a token the tokenizer rewrote is
        // looked up from where the previous one ended.
        const int len = token.text.Length();
        int at = from;
        if (len && (from + len > line.Length() || std::memcmp(line.data() + from, token.text.c_str(), size_t(len)) != 0)) {
            const char* found = adt::StringView(line.data() + from, line.Length() - from).Find(token.text.c_str(), len);
            at = found ? int(found - line.data()) : from;
        }
        piece.offset = at;
        piece.x = lineWidthTo(at);
        piece.width = int(fl_width(token.text.c_str(), len));
        from = std::min(at + len, line.Length());
        x = piece.x + piece.width;
        _pieces.push_back(std::move(piece));
    }
    (void)x;
    // A word directly continued by a word of the other alphabet mixes them.
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Piece& piece = _pieces[i];
        const MemoScript script = memoWordScript(piece.token.text);
        if (script == MemoScript::None) continue;
        if (script == MemoScript::Both) piece.mixed = _markMixed;
        if (i + 1 < _pieces.size()) {
            Piece& next = _pieces[i + 1];
            const MemoScript nextScript = memoWordScript(next.token.text);
            if (next.offset == piece.offset + piece.token.text.Length() &&
                script != MemoScript::None && nextScript != MemoScript::None && script != nextScript) {
                piece.mixed = next.mixed = _markMixed;
            }
        }
    }
    if (!sameText || before.size() != _pieces.size()) return true;
    for (size_t i = 0; i < _pieces.size(); ++i)
        if (before[i] != uint8_t(isMarked(_pieces[i]))) return true;
    return false;
}

void SpellTokensRender::excludeAt(int offset) {
    for (Piece& piece : _pieces) {
        if (!memoIsWordState(piece.token.state) && memoWordScript(piece.token.text) == MemoScript::None) continue;
        const int end = piece.offset + piece.token.text.Length();
        if (offset >= piece.offset && offset <= end) piece.unjudged = true;
    }
}

void SpellTokensRender::markChecked() {
    if (!_judging) return;
    adt::Array<spell::Token> asked;
    for (const Piece& piece : _pieces)
        if (!piece.unjudged && piece.token.state == spell::TokenToCheck) asked.add(piece.token);
    if (!asked.count()) return;
    spell::check(asked);
    int k = 0;
    for (Piece& piece : _pieces) {
        if (piece.unjudged || piece.token.state != spell::TokenToCheck) continue;
        uint8_t state = asked[size_t(k++)].state;
        // Answers already cached count even while no request can be sent.
        if (state == spell::TokenToCheck) {
            if (spell::isException(piece.token.text))
                state = spell::TokenCorrect;
            else if (const spell::Token* known = spell::findToken(piece.token.text))
                state = known->state;
        }
        piece.token.state = state;
    }
}

int SpellTokensRender::tokenAt(int x, adt::LongString* text, int* offset) const {
    for (const Piece& piece : _pieces) {
        if (x >= piece.x && x < piece.x + piece.width) {
            if (text) *text = piece.token.text;
            if (offset) *offset = piece.offset;
            return piece.unjudged && piece.token.state == spell::TokenMisspelled ? spell::TokenToCheck
                                                                                 : piece.token.state;
        }
    }
    return -1;
}

int SpellTokensRender::lineWidthTo(int offset) const {
    offset = std::clamp(offset, 0, _line.Length());
    return int(fl_width(_line.c_str(), offset));
}

void SpellTokensRender::draw(int x, int y, int w, int h, int align, Fl_Color selColor, int selStart, int selEnd,
                             int cursor) {
    fl_font(_font, _size);
    const int lineH = fl_height();
    int top = y;
    if (!(align & FL_ALIGN_TOP)) top = (align & FL_ALIGN_BOTTOM) ? y + h - lineH : y + (h - lineH) / 2;
    const int baseline = top + lineH - fl_descent();
    const int length = _line.Length();
    selStart = std::clamp(selStart, 0, length);
    selEnd = std::clamp(selEnd, 0, length);
    fl_color(_color);
    fl_draw(_line.c_str(), length, x, baseline);
    for (const Piece& piece : _pieces) {
        if (!isMarked(piece)) continue;
        fl_color(piece.token.state == spell::TokenMisspelled ? FL_RED : Fl_Color(0x0000FF00));
        drawWavyLine(x + piece.x, baseline + 1, piece.width);
    }
    if (selStart < selEnd) {
        const int x0 = x + lineWidthTo(selStart), x1 = x + lineWidthTo(selEnd);
        fl_color(selColor);
        fl_rectf(x0, top, x1 - x0, lineH);
        fl_push_clip(x0, top, x1 - x0, lineH);
        fl_color(FL_WHITE);
        fl_draw(_line.c_str(), length, x, baseline);
        fl_pop_clip();
    } else if (cursor >= 0) {
        fl_color(FL_FOREGROUND_COLOR);
        fl_rectf(x + lineWidthTo(cursor) - 1, top, 2, lineH);
    }
}

void drawWavyLine(int x, int y, int w) {
    // Two-pixel zigzag: down on even steps, up on odd ones.
    for (int i = 0; i + 2 <= w; i += 2) {
        const bool down = (i / 2) % 2 == 0;
        fl_line(x + i, down ? y : y + 2, x + i + 2, down ? y + 2 : y);
    }
}

}  // namespace forms
