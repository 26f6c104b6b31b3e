// The in-place editor's context menu: building its items with their
// enabling rules, and running the chosen command.
#include <algorithm>
#include <string>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/grid.h"
#include "gui/inplace_edit.h"
#include "gui/menu_window.h"

namespace gui {

namespace {

// Icons of the menu's items.
constexpr int32_t kInplaceIconCut = 101;
constexpr int32_t kInplaceIconCopy = 102;
constexpr int32_t kInplaceIconPaste = 103;
constexpr int32_t kInplaceIconSymbol = 2226;

// The grid the editor sits in, or null.
Grid* inplaceEnclosingGrid(Fl_Widget* widget) {
    for (Fl_Widget* p = widget->parent(); p; p = p->parent())
        if (auto* grid = dynamic_cast<Grid*>(p)) return grid;
    return nullptr;
}

MenuItem inplaceMenuItem(int32_t id, const char* text, bool enabled, uint32_t shortcut = 0, int32_t icon = 0) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.flags = enabled ? 0 : MenuItem::Disabled;
    item.shortcut = shortcut;
    item.image = icon;
    return item;
}

MenuItem inplaceMenuDivider() {
    MenuItem item;
    item.id = -1;
    item.text = "";
    item.flags = MenuItem::Divider;
    return item;
}

}  // namespace

bool InplaceEdit::clipboardOffersText() const {
    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    return hooks.has_text && hooks.has_text();
}

bool InplaceEdit::misspelledWordAtMenu() {
    if (multiLineKind()) {
        if (!_memo || !_memo->highlighter().spellCheck) return false;
        const adt::LongString before = _memo->foundWord();
        if (!_memo->misspelledWordAt(_menuX, _menuY)) return false;
        if (adt::StringView(before) != adt::StringView(_memo->foundWord())) {
            _suggestions.clear();
            _suggestionsWanted = true;
        }
        return true;
    }
    if (!_input) return false;
    const adt::LongString before = _input->misspelledWord();
    if (!_input->checkWordAt(_menuX, _suggestions)) return false;
    if (adt::StringView(before) != adt::StringView(_input->misspelledWord())) _suggestionsWanted = true;
    return true;
}

void InplaceEdit::buildMenu() {
    updateWidgets();
    const bool readOnly = isReadOnly();
    const bool selection = hasSelection();
    const bool clipboardText = clipboardOffersText();
    const bool undoOn = !readOnly && isModified();
    const bool pasteOn = !readOnly && clipboardText;
    const int kind = multiLineKind() ? 0 : _input->kind();
    const bool symbolOn = (multiLineKind() || (kind != Input::KindDecimal && kind != Input::KindInteger)) &&
                          pasteOn && selectSymbolWindowFactory() != nullptr;
    Grid* grid = (_editKind & kFastFilter) ? inplaceEnclosingGrid(this) : nullptr;
    const bool filterShown = grid && (grid->_state & Grid::kFilterRowShown);

    _menuItems.clear();
    _onMisspelledWord = misspelledWordAtMenu();
    if (_onMisspelledWord)
        for (uint32_t i = 0; i < _suggestions.count(); ++i)
            _menuItems.add(inplaceMenuItem(kSuggestionBase + int32_t(i), _suggestions[i].c_str(), !readOnly));
    MenuItem replace = inplaceMenuItem(kRequestSuggestions, "Заменить словом из словаря", !readOnly && _suggestionsWanted);
    if (!_onMisspelledWord || _suggestions.count() > 0) replace.flags |= MenuItem::Hidden;
    _menuItems.add(replace);
    _menuItems.add(inplaceMenuDivider());
    _menuItems.add(inplaceMenuItem(kUndo, "Отменить", undoOn, FL_CTRL | 'z'));
    _menuItems.add(inplaceMenuDivider());
    _menuItems.add(inplaceMenuItem(kCut, "Вырезать", !readOnly && selection, FL_CTRL | 'x', kInplaceIconCut));
    _menuItems.add(inplaceMenuItem(kCopy, "Копировать", selection, FL_CTRL | 'c', kInplaceIconCopy));
    _menuItems.add(inplaceMenuItem(kPaste, "Вставить", pasteOn, FL_CTRL | 'v', kInplaceIconPaste));
    _menuItems.add(inplaceMenuDivider());
    MenuItem hideFilter = inplaceMenuItem(kHideFilter, "Отменить и скрыть фильтр", filterShown);
    if (!filterShown) hideFilter.flags |= MenuItem::Hidden;
    _menuItems.add(hideFilter);
    _menuItems.add(inplaceMenuItem(kInsertSymbol, "Вставить специальный символ", symbolOn, 0, kInplaceIconSymbol));
    _menuItems.add(MenuItem());
}

void InplaceEdit::showMenuAt(int x, int y) {
    _menuX = x;
    _menuY = y;
    _menuOpening = true;
    try {
        _menu.requestPopup(x, y);
    } catch (...) {
        _menuOpening = false;
        throw;
    }
    _menuOpening = false;
}

int InplaceEdit::onMenuPopup(core::Callback* binding) {
    auto* self = binding->receiverAs<InplaceEdit>();
    if (!self) return 0;
    self->buildMenu();
    self->_menu.items = self->_menuItems.data();
    self->_menu.showAtAnchor();
    return 1;
}

int InplaceEdit::onMenuItem(core::Callback* binding) {
    auto* self = binding->receiverAs<InplaceEdit>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (!self || !item) return 0;
    self->runCommand(item->id);
    return 1;
}

void InplaceEdit::runCommand(int32_t id) {
    updateWidgets();
    const bool readOnly = isReadOnly();
    const bool selection = hasSelection();
    switch (id) {
    case kUndo:
        if (readOnly || !isModified()) return;
        if (multiLineKind()) _memo->undo();
        else _input->undo();
        return;
    case kCut:
        if (readOnly || !selection) return;
        if (multiLineKind()) {
            _memo->copy(1);
            _memo->cut();
        } else {
            _input->copy(true);
            _input->replace(_input->position(), _input->mark(), nullptr, 0, true);
        }
        return;
    case kCopy:
        if (!selection) return;
        if (multiLineKind()) _memo->copy(1);
        else _input->copy(true);
        return;
    case kPaste:
        if (readOnly || !clipboardOffersText()) return;
        if (multiLineKind()) {
            _memo->paste_from_clipboard(false);
        } else {
            _input->paste();
            _input->checkMask();
        }
        return;
    case kHideFilter:
        if (Grid* grid = inplaceEnclosingGrid(this)) grid->hideFilterRow();
        hide();
        return;
    case kInsertSymbol: {
        SelectSymbolWindowFactory factory = selectSymbolWindowFactory();
        if (readOnly || !clipboardOffersText() || !factory) return;
        if (!_symbolWindow) _symbolWindow = factory(*this);
        if (!_symbolWindow) return;
        _symbolWindow->showModal(Window::MODAL_POPUP, nullptr, nullptr);
        return;
    }
    case kRequestSuggestions: {
        const adt::LongString word = multiLineKind() ? (_memo ? _memo->foundWord() : adt::LongString())
                                                     : (_input ? _input->misspelledWord() : adt::LongString());
        if (word.IsEmpty()) return;
        _suggestionRequest = makeSpellSuggestionRequest();
        _suggestionRequest->start(word);
        pollSuggestions(this);
        return;
    }
    default:
        if (id >= kSuggestionBase && id - kSuggestionBase < int32_t(_suggestions.count()))
            replaceWithSuggestion(id - kSuggestionBase);
        return;
    }
}

void InplaceEdit::pollSuggestions(void* editor) {
    auto* self = static_cast<InplaceEdit*>(editor);
    if (!self->_suggestionRequest) return;
    if (self->_suggestionRequest->pending()) {
        Fl::add_timeout(0.0, pollSuggestions, self);
        return;
    }
    self->_suggestionRequest->read(self->_suggestions);
    self->_suggestionRequest.reset();
    self->_suggestionsWanted = self->_suggestions.count() > 0;
    self->showMenuAt(self->_menuX, self->_menuY);
}

void InplaceEdit::replaceWithSuggestion(int index) {
    const adt::LongString& suggestion = _suggestions[size_t(index)];
    if (multiLineKind()) {
        if (_memo) _memo->replaceFoundWord(suggestion);
        return;
    }
    const int size = _input->size();
    const int at = std::clamp(_input->misspelledPos(), 0, size);
    const int after = std::min(at + _input->misspelledWord().Length(), size);
    std::string text(_input->value(), size_t(at));
    text.append(suggestion.c_str(), size_t(suggestion.Length()));
    text.append(_input->value() + after, size_t(size - after));
    const int cursor = _input->position();
    _input->copyValue(text.data(), int(text.size()));
    const int kept = std::min(cursor, _input->size());
    _input->setPosition(kept, kept);
}

}  // namespace gui
