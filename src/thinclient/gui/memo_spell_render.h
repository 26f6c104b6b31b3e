// Spell-check marking of edited text: what a highlighter marks and the
// renderer that lays one line out as tokens, judges its words through the
// spell-check cache and draws it with misspelled and mixed-script words
// underlined by a wavy line. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Enumerations.h"
#include "tools/spell.h"

namespace forms {

// What an edit widget's text is marked for; (off, off, 3) marks nothing.
class SpellHighlighter {
public:
    // Mode: the alphabet whose words are checked (spell::Language); 3 none.
    static constexpr uint8_t kModeNone = 3;

    bool marksAnything() const { return spellCheck || mixedScript || mode != kModeNone; }
    // Words are judged when checking is on or a language is chosen.
    bool checksWords() const { return spellCheck || mode != kModeNone; }
    int language() const { return mode <= spell::LanguageEnglish ? mode : spell::LanguageAuto; }
    // The user's dictionary takes the word for good; false when it cannot.
    bool addToDictionary(adt::StringView word) const { return spell::addException(word); }

    bool spellCheck = false;
    bool mixedScript = false;
    uint8_t mode = kModeNone;
};

// Lays out, judges and draws one tokenised line of text.
class SpellTokensRender {
public:
    // One token of the laid-out line.
    struct Piece {
        spell::Token token;
        int offset = 0;  // byte offset in the line
        int x = 0;       // pixels from the line's left edge
        int width = 0;
        bool unjudged = false;  // left as it is while the user types it
        bool mixed = false;     // letters of two alphabets in one word
    };

    SpellTokensRender(Fl_Font font, Fl_Fontsize size, Fl_Color color) : _font(font), _size(size), _color(color) {}

    // Tokenises the line with the highlighter's settings and measures the
    // tokens (width bounds nothing: lines are laid out whole). True when a
    // token's judgement differs from the previous layout of the same text.
    bool check(adt::StringView line, int width, const SpellHighlighter& settings);
    // Leaves the word containing byte offset (or ending at it) unjudged.
    void excludeAt(int offset);
    // Judges every word not excluded from the cache of answers.
    void markChecked();
    // The kind of the token at x pixels from the line's left edge (-1 when
    // none); text and offset get the token's text and byte offset.
    int tokenAt(int x, adt::LongString* text = nullptr, int* offset = nullptr) const;
    // Draws the line into the rectangle (alignment: top left); the bytes
    // [selStart, selEnd) over a bar of selColor, the cursor at byte
    // cursor unless it is -1.
    void draw(int x, int y, int w, int h, int align, Fl_Color selColor, int selStart, int selEnd, int cursor);

    const std::vector<Piece>& pieces() const { return _pieces; }
    // Whether the token is drawn marked.
    static bool isMarked(const Piece& piece) {
        return !piece.unjudged && (piece.token.state == spell::TokenMisspelled || piece.mixed);
    }

private:
    int lineWidthTo(int offset) const;

    Fl_Font _font;
    Fl_Fontsize _size;
    Fl_Color _color;
    bool _judging = false;
    bool _markMixed = false;
    adt::LongString _line;
    std::vector<Piece> _pieces;
    adt::Array<spell::Token> _tokens;
};

// A wavy underline from x to x + w with its top at y.
void drawWavyLine(int x, int y, int w);

}  // namespace forms
