#include "gui/inplace_edit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/format_text.h"
#include "gui/fltk/Fl.h"
#include "gui/font_table.h"
#include "gui/menu_window.h"

namespace gui {

namespace {

// The layout bits after which the children take the editor's rectangle,
// and those after which it is drawn again.
constexpr uchar kInplaceChildLayout = 0x8F;
constexpr uchar kInplaceGeometry = 0x0F;

}  // namespace

InplaceEdit::InplaceEdit() : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)) {
    end();
    box(FL_FLAT_BOX);
    hide();
    _menu.onPopup.bind(this, onMenuPopup);
    _menu.onItemSelected.bind(this, onMenuItem);
}

InplaceEdit::~InplaceEdit() {
    Fl::remove_timeout(pollSuggestions, this);
    // The symbol window targets this editor: it goes first.
    _symbolWindow.reset();
    _listData = nullptr;
}

void InplaceEdit::setHost(InplaceEditHost* host) {
    _host = host;
    if (_input) _input->setEditHost(host);
}

// --- Widgets -------------------------------------------------------------------

void InplaceEdit::applySpellSettings() {
    forms::SpellHighlighter* settings = nullptr;
    if (multiLineKind() && _memo) settings = &_memo->highlighter();
    else if (_input) settings = &_input->highlighter();
    if (!settings) return;
    settings->spellCheck = _spellEnabled != 0;
    settings->mixedScript = _spellOption != 0;
    settings->mode = _spellMode;
}

void InplaceEdit::updateWidgets() {
    if (multiLineKind()) {
        if (!_memo) {
            _memo = new SpellMemo(nullptr);
            _memo->hide();
            _memo->box(FL_NO_BOX);
            _memo->maximum_size(_maxLength);
            add(_memo);
            _memo->resize(x(), y(), w(), h());
        }
        const int wrap = (_editKind & kWordWrap) ? kTypeWrap : 0;
        _memo->type(uchar((_memo->type() & ~kTypeWrap) | wrap));
        if (_input) _input->hide();
        _memo->show();
        applySpellSettings();
        return;
    }
    if (!_input) {
        _input = new SpellInputEdit(nullptr);
        _input->box(FL_NO_BOX);
        _input->setMaximumSize(_maxLength);
        _input->_selectAllOnFocus = 0;
        _input->setEditHost(_host);
        _input->hide();
        add(_input);
        _input->resize(x(), y(), w(), h());
    }
    if (_input->visible()) {
        _input->setDropDownFirst((_editKind & kDropDown) != 0);
        applySpellSettings();
        return;
    }
    if (_memo) _memo->hide();
    // A list-only editor completes to list items; a free one keeps what
    // is typed and completes inline.
    _input->_restrictToList = _listOnly;
    _input->_appendRest = !_listOnly;
    _input->_completeAfterBackspace = !_listOnly;
    _input->_revertWhenEmptied = 1;
    _input->setDropDownFirst((_editKind & kDropDown) != 0);
    // A list's hold on the field from an earlier edit is let go (and the
    // field's own callback put back).
    _input->unhookCallback();
    _input->show();
    applySpellSettings();
}

Fl_Widget* InplaceEdit::activeWidget() const {
    if (multiLineKind()) return _memo;
    return _input;
}

SpellInputEdit* InplaceEdit::visibleInput() const { return _input && _input->visible() ? _input : nullptr; }

SpellMemo* InplaceEdit::visibleMemo() const { return _memo && _memo->visible() ? _memo : nullptr; }

void InplaceEdit::setEditKind(bool multiLine, bool wordWrap, bool dropDown, bool fastFilter) {
    uint8_t kind = uint8_t(_editKind & ~(kMultiLine | kWordWrap | kDropDown | kFastFilter));
    if (multiLine && !dropDown) kind |= kMultiLine;
    if (wordWrap) kind |= kWordWrap;
    if (dropDown) kind |= kDropDown;
    if (fastFilter) kind |= kFastFilter;
    _editKind = kind;
    updateWidgets();
}

void InplaceEdit::setInputType(int type) {
    if (type & kTypeMultiLine) {
        if (!(_editKind & kDropDown)) _editKind = uint8_t((_editKind | kMultiLine) & ~kFastFilter);
        else _editKind = uint8_t(_editKind & ~kFastFilter);
    } else if (type != 0) {
        _editKind = uint8_t(_editKind & ~(kMultiLine | kFastFilter));
    }
    updateWidgets();
    if (multiLineKind()) _memo->type(uchar((_memo->type() & ~(kTypeMultiLine | 3)) | (type & ~kTypeWrap) | kTypeMultiLine));
    else _input->type(uchar((_input->type() & ~gui::Input::KindMask) | (type & gui::Input::KindMask)));
}

void InplaceEdit::setMaxLength(int n) {
    _maxLength = n == 0 ? kMaxLength : n;
    updateWidgets();
    if (_input) _input->setMaximumSize(_maxLength);
    if (_memo) _memo->maximum_size(_maxLength);
}

int InplaceEdit::textSize() {
    if (_memo) return _memo->textsize();
    if (_input) return _input->_textSize;
    return FL_NORMAL_SIZE;
}

void InplaceEdit::setText(const adt::LongString& text) {
    updateWidgets();
    if (multiLineKind()) {
        const adt::LongString plain = core::removeCarriageReturns(text);
        _memo->copy_value(plain.c_str(), plain.Length());
        _memo->position(0, 0);
    } else {
        _input->copyValue(text.c_str(), text.Length());
    }
}

adt::LongString InplaceEdit::text() {
    updateWidgets();
    if (multiLineKind()) return adt::LongString(_memo->value(), _memo->size());
    return adt::LongString(_input->value(), _input->size());
}

void InplaceEdit::setPassLeftRight(bool on) {
    updateWidgets();
    if (!multiLineKind()) _input->setPassLeftRight(on);
}

int InplaceEdit::cursorPosition() {
    updateWidgets();
    return multiLineKind() ? _memo->position() : _input->position();
}

int InplaceEdit::textLength() {
    updateWidgets();
    return multiLineKind() ? _memo->size() : _input->size();
}

void InplaceEdit::setSelection(int position, int mark) {
    updateWidgets();
    if (multiLineKind()) _memo->position(position, mark);
    else _input->setPosition(position, mark);
}

void InplaceEdit::selectToEnd(int mark) { setSelection(textLength(), mark); }

bool InplaceEdit::isReadOnly() {
    updateWidgets();
    if (multiLineKind()) return _memo->readonly();
    return _input->isReadOnlyEdit();
}

void InplaceEdit::setReadOnly(bool on) {
    updateWidgets();
    Fl_Widget* widget = activeWidget();
    const uchar type = uchar(on ? widget->type() | gui::Input::TypeReadOnly : widget->type() & ~gui::Input::TypeReadOnly);
    widget->type(type);
}

bool InplaceEdit::hasSelection() {
    updateWidgets();
    if (multiLineKind()) return _memo->has_selection();
    return _input->has_selection();
}

bool InplaceEdit::isModified() {
    updateWidgets();
    if (_listData && _listOnly) {
        if (!_input) return false;
        const bool differs = _input->applyListChoice();
        return differs && _listData->_chosenIndex >= 0;
    }
    const adt::LongString now = text();
    if (now.c_str() == _originalText.c_str()) return false;
    return adt::StringView(now) != adt::StringView(_originalText);
}

void InplaceEdit::setListData(adt::SharedPtr<InplaceListData> list) {
    updateWidgets();
    _listData = list;
    if (_input) _input->setListData(list, nullptr, 0, _originalText);
    if (_listOnly) setReadOnly(!(list && list->_filterable));
}

void InplaceEdit::focusEditor() {
    if (SpellInputEdit* input = visibleInput()) {
        // Taking the focus resets what was typed against the list.
        const adt::LongString pending = input->_pendingText;
        Fl::focus(input);
        input->_pendingText = pending;
        return;
    }
    if (SpellMemo* memo = visibleMemo()) {
        Fl::focus(memo);
        return;
    }
    Fl::focus(this);
}

bool InplaceEdit::pointerInCell() const {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    return ex >= _cellX && ex < _cellX + _cellW && ey >= _cellY && ey < _cellY + _cellH;
}

void InplaceEdit::widgetCallback(Fl_Widget* widget, void* editor) {
    auto* self = static_cast<InplaceEdit*>(editor);
    if (self->_host) self->_host->editorCallback(widget->user_data(), self);
}

void InplaceEdit::widgetChangeCallback(Fl_Widget* widget, void* editor) {
    auto* self = static_cast<InplaceEdit*>(editor);
    if (!self->_host) return;
    if (widget->when() & FL_WHEN_CHANGED) self->_host->editorChanged(widget, self);
    self->_host->editorCallback(widget->user_data(), self);
}

void InplaceEdit::wireCallbacks() {
    for (Fl_Widget* widget : {static_cast<Fl_Widget*>(_input), static_cast<Fl_Widget*>(_memo)}) {
        if (!widget) continue;
        widget->callback(widgetCallback, this);
        widget->clear_changed();
    }
}

void InplaceEdit::wireChangeCallbacks() {
    for (Fl_Widget* widget : {static_cast<Fl_Widget*>(_input), static_cast<Fl_Widget*>(_memo)}) {
        if (!widget) continue;
        widget->callback(widgetChangeCallback, this);
        widget->clear_changed();
    }
}

void InplaceEdit::reset() {
    if (_input) _input->setListData(adt::SharedPtr<InplaceListData>(), nullptr, 0, adt::LongString());
    _listData = nullptr;
    _maxLength = kMaxLength;
    if (_input) _input->setMaximumSize(kMaxLength);
    if (_memo) _memo->maximum_size(kMaxLength);
}

// --- Toolkit operations -----------------------------------------------------------

void InplaceEdit::layout() {
    const uchar bits = layout_damage();
    if (bits & kInplaceChildLayout)
        for (int i = 0; i < children(); ++i)
            if (child(i)->visible()) child(i)->resize(x(), y(), w(), h());
    if (bits & kInplaceGeometry) damage(FL_DAMAGE_ALL);
    layout_damage(0);
}

void InplaceEdit::draw() {
    // A read-only cell is drawn in normal colours: the state is recorded
    // for the field and lifted while the children draw.
    Fl_Widget* widget = activeWidget();
    if (!widget) {
        Fl_Group::draw();
        return;
    }
    const bool readOnly = isReadOnly();
    if (_input) _input->setReadOnlyAtDraw(readOnly);
    const uchar type = widget->type();
    widget->type(uchar(type & ~gui::Input::TypeReadOnly));
    Fl_Group::draw();
    widget->type(type);
}

int InplaceEdit::handle(int event) {
    SpellInputEdit* input = visibleInput();
    if (_listData && input && input->dropDownFirst() && input->handle(event)) return 1;
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
        if (_listData) {
            if (event == FL_PUSH) return 0;
            break;
        }
        if (Fl::event_state(FL_BUTTON3)) {
            showMenuAt(Fl::event_x(), Fl::event_y());
            return 1;
        }
        break;
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
        if (_host) _host->mouseEvent(event);
        break;
    case FL_UNFOCUS: {
        // The context menu takes the focus while it is open: the edit goes on.
        const bool editing = (visibleInput() || visibleMemo()) && visible();
        // Opening the menu moves the focus before its window is shown.
        const bool menuOpen = _menuOpening || (_menu.window && _menu.window->visible());
        if (!(editing && menuOpen) && _host) _host->finishEdit(false, true);
        break;
    }
    case FL_KEYBOARD: {
        const int key = Fl::event_key();
        if (key == FL_Escape && _listData) {
            if (_host) _host->cancelEdit();
            return 1;
        }
        if (key == FL_Tab) {
            if (_host) _host->finishEdit(false, false);
            break;
        }
        if (key == FL_Enter || key == FL_KP_Enter) {
            if (_host) _host->finishEdit(true, false);
            return 1;
        }
        if (key == FL_Up || key == FL_Down) {
            if (!(_editKind & kKeepUpDown) && parent()) parent()->handle(event);
            return 1;
        }
        if (_listData) return 1;
        if (key == FL_Menu) {
            showMenuAt(x() + clientLeft(), y() + h());
            return 1;
        }
        break;
    }
    case FL_MOUSEWHEEL:
        if (Fl::event_inside(this) && _input && _input->format() &&
            _input->stepFormattedValue(Fl::event_dy() < 0))
            return 1;
        break;
    default:
        break;
    }
    return Fl_Group::handle(event);
}

// --- Symbols -------------------------------------------------------------------------

void InplaceEdit::insertSymbol() {
    if (!_symbolWindow) return;
    const adt::LongString symbol = _symbolWindow->chosenSymbol();
    updateWidgets();
    if (multiLineKind()) {
        _memo->replace(_memo->position(), _memo->mark(), symbol.c_str(), symbol.Length());
    } else {
        _input->replace(_input->position(), _input->mark(), symbol.c_str(), symbol.Length(), true);
        _input->checkMask();
    }
}

adt::LongString InplaceEdit::symbolFontName() {
    Fl_Font face = 0;
    if (_memo) face = _memo->textfont();
    else if (_input) face = _input->_textFont;
    const int fonts = TableFont::count();
    if (fonts <= 0) return adt::LongString();
    if (face < 0 || face >= fonts) face = 0;
    TableFont* font = TableFont::fromIndex(face);
    return font ? font->handle().name : adt::LongString();
}

}  // namespace gui
