// The in-place editor a grid (or another owner) places over a cell: a
// container that shows one of two edit widgets, the single-line spell
// field or the multi-line spell memo, as its edit kind asks; forwards
// text, cursor, selection, read-only state, length limit and drop-down
// list to the active one; turns Enter, Tab, Escape, focus loss and the
// mouse into calls on its host; and offers a context menu with editing
// commands, spelling suggestions and special characters. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/gui_widget.h"
#include "gui/inplace_edit_host.h"
#include "gui/inplace_edit_services.h"
#include "gui/inplace_input_edit.h"
#include "gui/inplace_list_data.h"
#include "gui/memo.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace gui {

// The editor over a cell; see the file comment.
class InplaceEdit : public Widget<Fl_Group>, public ISymbolMappable {
public:
    // Bits of editKind.
    enum EditKind : uint8_t {
        kDropDown = 0x01,    // the input handles events first while a list is attached; single line
        kMultiLine = 0x02,
        kWordWrap = 0x04,
        kKeepUpDown = 0x08,  // Up and Down stay in the editor
        kFastFilter = 0x10,  // the fast-filter editor of a grid
    };
    // Ids of the context menu's commands.
    enum Command : int32_t {
        kUndo = 0,
        kCut = 1,
        kCopy = 2,
        kPaste = 3,
        kHideFilter = 4,
        kInsertSymbol = 5,
        kRequestSuggestions = 6,
    };
    // Suggestion i of the menu has the id kSuggestionBase + i.
    static constexpr int32_t kSuggestionBase = 1000000;
    static constexpr int kMaxLength = 0x7FFF;
    // Toolkit input type bits setInputType reads.
    static constexpr int kTypeFloat = 1;
    static constexpr int kTypeInteger = 2;
    static constexpr int kTypeMultiLine = 4;
    static constexpr int kTypeWrap = 0x10;

    InplaceEdit();
    ~InplaceEdit() override;
    InplaceEdit(const InplaceEdit&) = delete;
    InplaceEdit& operator=(const InplaceEdit&) = delete;

    InplaceEditHost* host() const { return _host; }
    void setHost(InplaceEditHost* host);

    // Sets the kind bits (multi-line only without dropDown) and makes the
    // widget of the kind.
    void setEditKind(bool multiLine, bool wordWrap, bool dropDown, bool fastFilter);
    // A toolkit input type: the multi-line bit switches to the memo (not
    // for a drop-down), another non-zero type to the single-line field.
    void setInputType(int type);
    // 0 means 0x7FFF; both widgets take it.
    void setMaxLength(int n);
    int maxLength() const { return _maxLength; }
    int textSize();
    // The memo gets the text without carriage returns, cursor at the start.
    void setText(const adt::LongString& text);
    adt::LongString text();
    // Single line only: Left and Right are left to the host.
    void setPassLeftRight(bool on);
    int cursorPosition();
    int textLength();
    void setSelection(int position, int mark);
    // Selects from mark to the end of the text.
    void selectToEnd(int mark);
    bool isReadOnly();
    void setReadOnly(bool on);
    bool hasSelection();
    // Against originalText, or for a list-only list the choice made.
    bool isModified();
    // Hands the list and originalText to the input; a list-only editor
    // without a filterable list becomes read-only.
    void setListData(adt::SharedPtr<InplaceListData> list);
    // The keyboard focus to the input (its pending list text kept), else
    // to the editor itself.
    void focusEditor();
    // The input when it exists and is shown.
    SpellInputEdit* visibleInput() const;
    // The memo when it exists and is shown.
    SpellMemo* visibleMemo() const;
    // Whether the event position lies inside cellRect.
    bool pointerInCell() const;
    // Both widgets' callbacks call the host's editorCallback(argument, this).
    void wireCallbacks();
    // As wireCallbacks, and a widget callback with the when-changed bit
    // also calls the host's editorChanged(widget, this).
    void wireChangeCallbacks();
    // Ready for reuse: no list, the length limit back at 0x7FFF.
    void reset();
    // Opens the context menu at the point (window coordinates).
    void showMenuAt(int x, int y);

    // Widget
    void layout() override;
    void draw() override;
    int handle(int event) override;

    // ISymbolMappable
    void insertSymbol() override;
    adt::LongString symbolFontName() override;

    // The context menu's item array as last built (the terminator not
    // counted), and running one of its commands.
    const adt::Array<MenuItem>& menuItems() const { return _menuItems; }
    void buildMenu();
    void runCommand(int32_t id);
    PopupMenu& menu() { return _menu; }
    SelectSymbolWindow* symbolWindow() const { return _symbolWindow.get(); }
    const adt::Array<adt::LongString>& suggestions() const { return _suggestions; }

    // Fields, in the order the editor keeps them.
    adt::LongString _originalText;
    adt::SharedPtr<InplaceListData> _listData;
    uint8_t _ownerByte = 1;  // kept for the owner
    uint8_t _listOnly = 1;   // with a list: the value comes from the list
    uint8_t _editKind = 0;
    int32_t _cellX = -1, _cellY = -1, _cellW = -1, _cellH = -1;
    SpellInputEdit* _input = nullptr;  // a child, created on demand
    SpellMemo* _memo = nullptr;        // a child, created on demand
    int32_t _maxLength = kMaxLength;
    uint8_t _spellEnabled = 0, _spellOption = 0, _spellMode = forms::SpellHighlighter::kModeNone;
    int32_t _menuX = 0, _menuY = 0;

private:
    // Makes the widget of the current kind and shows it.
    void updateWidgets();
    bool multiLineKind() const { return (_editKind & kMultiLine) != 0; }
    // The active widget as the toolkit sees it.
    Fl_Widget* activeWidget() const;
    void applySpellSettings();
    bool clipboardOffersText() const;
    // The misspelled word under the menu point on the active widget.
    bool misspelledWordAtMenu();
    void replaceWithSuggestion(int index);
    // Waits for the suggestion answer, then opens the menu again.
    static void pollSuggestions(void* editor);
    static int onMenuPopup(core::Callback* binding);
    static int onMenuItem(core::Callback* binding);
    static void widgetCallback(Fl_Widget* widget, void* editor);
    static void widgetChangeCallback(Fl_Widget* widget, void* editor);

    InplaceEditHost* _host = nullptr;
    PopupMenu _menu;
    adt::Array<MenuItem> _menuItems;
    std::unique_ptr<SelectSymbolWindow> _symbolWindow;
    adt::Array<adt::LongString> _suggestions;
    std::unique_ptr<SpellSuggestionRequest> _suggestionRequest;
    // Item 6 asks for suggestions: set when a new misspelled word is found.
    bool _suggestionsWanted = true;
    bool _onMisspelledWord = false;
    // The menu is being opened: the focus it takes does not end the edit.
    bool _menuOpening = false;
};

}  // namespace gui
