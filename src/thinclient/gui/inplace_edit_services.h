// What the in-place editor asks of services that live in other parts of
// the program: spelling suggestions for a word (start, ask whether still
// pending, read), and the special-character window, which the editor
// settings build and install as a factory. UI thread only.
#pragma once

#include <memory>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/gui_window.h"

namespace gui {

// One suggestion request for one word.
class SpellSuggestionRequest {
public:
    virtual ~SpellSuggestionRequest() = default;
    virtual void start(const adt::LongString& word) = 0;
    // True while the answer has not come.
    virtual bool pending() = 0;
    // The suggestions; empty when there are none or the request failed.
    virtual void read(adt::Array<adt::LongString>& out) = 0;
};

// Makes the requests; null restores the server's spelling service.
using SpellSuggestionFactory = std::unique_ptr<SpellSuggestionRequest> (*)();
void setSpellSuggestionFactory(SpellSuggestionFactory factory);
std::unique_ptr<SpellSuggestionRequest> makeSpellSuggestionRequest();

// What the special-character window inserts into.
class ISymbolMappable {
public:
    virtual ~ISymbolMappable() = default;
    // Puts the window's chosen character in place of the selection.
    virtual void insertSymbol() = 0;
    // The font whose glyphs the window shows.
    virtual adt::LongString symbolFontName() = 0;
};

// The special-character picker: a window with no parent that shows the
// characters of its target's font and calls insertSymbol on a choice.
class SelectSymbolWindow : public Window {
public:
    explicit SelectSymbolWindow(const adt::LongString& caption) : Window(caption) {}
    // The chosen character as UTF-8 text.
    virtual adt::LongString chosenSymbol() = 0;
};

// Builds the picker for a target; null (the default) means the program
// has none, and the editor's menu item stays disabled.
using SelectSymbolWindowFactory = std::unique_ptr<SelectSymbolWindow> (*)(ISymbolMappable& target);
void setSelectSymbolWindowFactory(SelectSymbolWindowFactory factory);
SelectSymbolWindowFactory selectSymbolWindowFactory();

}  // namespace gui
