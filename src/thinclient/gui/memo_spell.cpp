#include <algorithm>
#include <string>

#include "adt/adt_assert.h"
#include "gui/memo.h"

namespace gui {

SpellMemo::SpellMemo(Fl_Group* parent) : Memo(parent) {}

SpellMemo::~SpellMemo() = default;

int SpellMemo::handle(int event) {
    if (event == FL_PUSH) {
        _typing = false;
    } else if (event == FL_KEYDOWN) {
        const int key = Fl::event_key();
        const char* text = Fl::event_text();
        const bool editingKey = key == FL_BackSpace || key == FL_Shift_L || key == FL_Shift_R || key == FL_Delete;
        if (text && *text && !editingKey && !Fl::event_state(FL_COMMAND_KEYS)) _typing = true;
    }
    return Memo::handle(event);
}

forms::SpellTokensRender& SpellMemo::render() {
    if (!_tokensRender) _tokensRender = std::make_unique<forms::SpellTokensRender>(textfont(), textsize(), textcolor());
    return *_tokensRender;
}

void SpellMemo::spellArea(int& X, int& Y, int& W, int& H) {
    (void)X;
    (void)Y;
    if (horzBarNeeded()) H -= horzBarThicknessAtPointer(*this);
    if (vertBarNeeded()) W -= vertBarThickness(*this);
}

template <class Visit>
void SpellMemo::forVisibleLines(int Y, int H, Visit visit) {
    fl_font(textfont(), textsize());
    const int lineH = fl_height();
    if (lineH <= 0) return;
    const int first = std::max(first_line_, 0);
    const int subLine = std::max(yscroll_ - first * lineH, 0);
    char buf[kLineBuffer];
    const char* end = value_ + size_;
    const char* p = value_;
    // The display lines above the first visible one.
    for (int n = 0; n < first; ++n) {
        const char* e = expand(p, buf, 0);
        if (e >= end) return;
        const char* next = next_line(e);
        if (next == p) return;
        p = next;
    }
    const int count = std::max(shown_lines_, 1);
    for (int i = 0; i < count; ++i) {
        const int top = Y - subLine + i * lineH;
        if (top >= Y + H) break;
        const char* e = expand(p, buf, 0);
        visit(int(p - value_), int(e - value_), top, lineH);
        if (e >= end) break;
        const char* next = next_line(e);
        if (next == p) break;
        p = next;
    }
}

bool SpellMemo::draw_content(int X, int Y, int W, int H) {
    if (!_highlighter.marksAnything() || !size_) return false;
    spellArea(X, Y, W, H);
    const bool focused = Fl::focus() == this;
    const bool showSelection = focused || Fl::pushed() == this || keeps_selection();
    const int selStart = showSelection ? std::min(position_, mark_) : 0;
    const int selEnd = showSelection ? std::max(position_, mark_) : 0;
    const bool judgeAll = !focused || readonly() || !_typing;
    forms::SpellTokensRender& tokens = render();
    const Fl_Color background = active_r() ? color() : fl_inactive(color());
    const bool full = (damage() & FL_DAMAGE_ALL) != 0;
    fl_push_clip(X + 1, Y, W - 1, H);
    // A partial redraw paints the text area afresh: tokens draw over it.
    if (!full) fl_rectf(X + 1, Y, W - 1, H, background);
    forVisibleLines(Y, H, [&](int start, int stop, int top, int lineH) {
        const bool emptyLine = stop <= start;
        const adt::StringView line = emptyLine ? adt::StringView(" ", 1) : adt::StringView(value_ + start, stop - start);
        int lineSelStart = 0, lineSelEnd = 0;
        if (selStart < selEnd && selEnd > start && selStart <= stop) {
            lineSelStart = std::max(selStart, start) - start;
            lineSelEnd = std::min(selEnd, stop) - start;
            if (emptyLine) lineSelEnd = 1;
        }
        const bool cursorLine = focused && position_ >= start && position_ <= stop;
        const int cursor = cursorLine && selStart == selEnd ? position_ - start : -1;
        tokens.check(line, W, _highlighter);
        if (!judgeAll && cursorLine) tokens.excludeAt(position_ - start);
        tokens.markChecked();
        tokens.draw(X - xscroll_ + 1, top, W, lineH, FL_ALIGN_TOP_LEFT, selection_color(), lineSelStart, lineSelEnd,
                     cursor);
    });
    fl_pop_clip();
    return true;
}

bool SpellMemo::misspelledWordAt(int px, int py) {
    int X = x() + padding_left(), Y = y() + padding_top() + 1;
    int W = w() - nonClientWidth(), H = h() - nonClientHeight() - 2;
    spellArea(X, Y, W, H);
    forms::SpellTokensRender& tokens = render();
    bool found = false, reached = false;
    fl_push_clip(X + 1, Y, W - 1, H);
    forVisibleLines(Y, H, [&](int start, int stop, int top, int lineH) {
        if (reached) return;
        const bool emptyLine = stop <= start;
        const adt::StringView line = emptyLine ? adt::StringView(" ", 1) : adt::StringView(value_ + start, stop - start);
        tokens.check(line, W, _highlighter);
        tokens.markChecked();
        if (std::min(top + lineH, Y + H) < py) return;
        reached = true;
        adt::LongString word;
        int offset = 0;
        if (tokens.tokenAt(px - (X - xscroll_ + 1), &word, &offset) == spell::TokenMisspelled && !emptyLine) {
            _foundWord = word;
            _foundWordOffset = offset;
            _foundLineStart = start;
            found = true;
        }
    });
    fl_pop_clip();
    return found;
}

void SpellMemo::replaceFoundWord(adt::StringView replacement) {
    const int at = std::clamp(_foundLineStart + _foundWordOffset, 0, size_);
    const int after = std::min(at + _foundWord.Length(), size_);
    std::string text(value_, size_t(at));
    text.append(replacement.data(), size_t(replacement.Length()));
    text.append(value_ + after, size_t(size_ - after));
    const int oldPosition = position_;
    setValueAndNotify(adt::StringView(text.data(), int(text.size())));
    position(oldPosition, oldPosition);
}

bool SpellMemo::addFoundWordToDictionary() { return _highlighter.addToDictionary(_foundWord); }

}  // namespace gui
