// The multi-line plain-text editor: the toolkit input in multi-line mode
// with the edit style's frame and paddings, styled scroll bars, wheel
// scrolling, pointer shapes, text shown at the next draw and the caret
// report for windows that open beside it. SpellMemo adds spell-check and
// mixed-script marks and the lookup and replacement of a marked word.
// UI thread only.
#pragma once

#include <memory>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/gui_paste_input_receiver.h"
#include "gui/gui_scroll.h"
#include "gui/gui_widget.h"
#include "gui/memo_spell_render.h"
#include "gui/style_edit.h"

namespace gui {

class EditStyle;

// A multi-line text editor with the library's look and scroll bars.
class Memo : public Widget<Fl_Input>, public Scrollable, public IPasteInputReceiver {
public:
    // Size kind 6: 100 x 26.
    static constexpr int kSizeKind = 6;

    explicit Memo(Fl_Group* parent = nullptr);
    ~Memo() override;

    void draw() override;
    int handle(int event) override;

    // Text margins: the frame, the widget paddings, the style's paddings
    // and the room of rounded corners.
    int padding_left() const override;
    int padding_right() const override;
    int padding_top() const override;
    int padding_bottom() const override;

    // ClientSize
    int clientLeft() const override { return padding_left(); }
    int clientTop() const override { return padding_top(); }
    int nonClientWidth() const override;
    int nonClientHeight() const override;

    // IPasteInputReceiver: the memo's x, y and width, the line height, the
    // caret's offset from its line's start and the caret line's offset from
    // the top, both less the scroll offsets.
    void textInputArea(int& x, int& y, int& w, int& h, int& caretX, int& offsetY) override;

    // Copies the text in and runs the callback when it changed.
    void setValueAndNotify(adt::StringView text);

    // Text shown at the next draw (without copying) with the cursor at its
    // end.
    void setPendingText(adt::LongString text);
    bool textPending() const { return _textPending; }

    // Left and Right are reported unused, so that a grid's in-place editor
    // moves between cells.
    bool passArrowKeys() const { return _passArrowKeys; }
    void setPassArrowKeys(bool on) { _passArrowKeys = on; }

    // The memo's style; null means the current edit style.
    const adt::SharedPtr<EditStyle>& editStyle() const { return _editStyle; }
    void setEditStyle(adt::SharedPtr<EditStyle> style) { _editStyle = std::move(style); }
    const EditStyle& style() const;

    // Brings the scroll bars' state up to the text's scroll metrics.
    void updateHorzScrollState();
    void updateVertScrollState();
    bool horzBarNeeded() const { return _horzBarNeeded; }
    bool vertBarNeeded() const { return _vertBarNeeded; }

protected:
    void doHorzScroll(int position) override;
    void doVertScroll(int position) override;
    // Frame state bits of EditStyle::drawFrame for the memo's state now.
    uint32_t frameState() const;
    int lineHeight() const;
    // The corner room: min(min(w, h) / 2, radius) for a rounded style.
    int cornerRoom() const;

private:
    bool _passArrowKeys = false;
    adt::SharedPtr<EditStyle> _editStyle;
    adt::LongString _pendingText;
    bool _textPending = false;
    bool _horzBarNeeded = false;
    bool _vertBarNeeded = false;
};

// A memo that marks misspelled and mixed-script words.
class SpellMemo : public Memo {
public:
    explicit SpellMemo(Fl_Group* parent = nullptr);
    ~SpellMemo() override;

    int handle(int event) override;
    bool draw_content(int X, int Y, int W, int H) override;

    forms::SpellHighlighter& highlighter() { return _highlighter; }
    // The user has just typed: the word under the cursor is not judged.
    bool typing() const { return _typing; }
    const forms::SpellTokensRender* tokensRender() const { return _tokensRender.get(); }

    // Whether a misspelled word lies at the window point; remembers it.
    bool misspelledWordAt(int x, int y);
    // Puts the replacement in place of the remembered word.
    void replaceFoundWord(adt::StringView replacement);
    // The user's dictionary takes the remembered word.
    bool addFoundWordToDictionary();

    const adt::LongString& foundWord() const { return _foundWord; }
    int foundWordOffset() const { return _foundWordOffset; }
    int foundLineStart() const { return _foundLineStart; }

private:
    // The text area less the needed scroll bars.
    void spellArea(int& X, int& Y, int& W, int& H);
    forms::SpellTokensRender& render();
    // Calls visit(lineStart, lineEnd, lineTop) for each visible line.
    template <class Visit>
    void forVisibleLines(int Y, int H, Visit visit);

    bool _typing = false;
    forms::SpellHighlighter _highlighter;
    std::unique_ptr<forms::SpellTokensRender> _tokensRender;
    adt::LongString _foundWord;
    int _foundWordOffset = 0;
    int _foundLineStart = 0;
};

}  // namespace gui
