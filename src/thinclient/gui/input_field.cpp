// The edit field's text model: the value and its buffer, cursor and mark,
// partial redraws, the one editing primitive and the shared undo record.
#include "input_field.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string.h>

#include "adt/adt_memory.h"
#include "gui/fltk/Fl_Input.h"
#include "input_utf8.h"

namespace gui {

namespace {

// The type byte's bits the constructor sets: the shortcut label and the
// library's input marker.
constexpr unsigned kInputFlags = 0x40 | 0x80000;
constexpr Fl_Boxtype kInputBox = 70;

// Frees a block after overwriting it: a secret field's text must not stay
// in freed memory.
void wipeAndFree(char* block, int size) {
    if (!block) return;
    explicit_bzero(block, size_t(size));
    adt::Free(block);
}

}  // namespace

Input::SharedState& Input::shared() {
    static SharedState state;
    return state;
}

Input::Input(Fl_Group* parent, int sizeKind) : Widget<Fl_Widget>(parent, sizeKind) {
    box(kInputBox);
    color(FL_BACKGROUND2_COLOR, FL_SELECTION_COLOR);
    align(FL_ALIGN_LEFT);
    set_flag(kInputFlags);
    when(FL_WHEN_CHANGED);
}

Input::~Input() {
    Fl::remove_timeout(nullptr, this);
    SharedState& s = shared();
    if (s.undoOwner == this) s.undoOwner = nullptr;
    freeBuffer();
    if (_hintOwned) adt::Free(_hintText);
    _hintText = nullptr;
}

void Input::freeBuffer() {
    if (_value == _buffer) _value = "";
    wipeAndFree(_buffer, _bufferSize);
    _buffer = nullptr;
    _bufferSize = 0;
}

void Input::resize(int x, int y, int w, int h) {
    if (w != this->w()) _xScroll = 0;
    if (h != this->h()) _yScroll = 0;
    Widget<Fl_Widget>::resize(x, y, w, h);
    const uint32_t background = style()._color;
    if (background != Colors::clNone) color(background);
}

void Input::setStyle(adt::SharedPtr<EditStyle> st) {
    _style = std::move(st);
    const EditStyle& s = style();
    _textFont = s._font;
    _textSize = s._fontSize;
    _textColor = s._textColor;
    _cursorColor = s._cursorColor;
    redraw();
}

void Input::setHint(const char* text, bool copy) {
    if (_hintOwned) adt::Free(_hintText);
    _hintText = nullptr;
    _hintOwned = 0;
    if (!text) return;
    if (copy) {
        const size_t n = std::strlen(text) + 1;
        _hintText = static_cast<char*>(adt::Allocate(n));
        std::memcpy(_hintText, text, n);
        _hintOwned = 1;
    } else {
        _hintText = const_cast<char*>(text);
    }
    redraw();
}

bool Input::wantsVirtualKeyboard() const {
    return Fl_Input::virtual_keyboard_mode && editable();
}

bool Input::notifyOwner(int code) {
    if (!_owner) return false;
    return _owner->notifyHook(code);
}

// Text -----------------------------------------------------------------------

int Input::setValue(const char* text, int len) {
    clear_changed();
    SharedState& s = shared();
    if (s.undoOwner == this) s.undoOwner = nullptr;
    if (!text || len < 0) len = 0;
    if (text == _value && len == _size) return 0;
    _charCountCache = -1;
    if (len > 0) {
        if (_xScroll || _yScroll) {
            _xScroll = _yScroll = 0;
            minimalUpdate(0);
        } else {
            int i = 0;
            while (i < _size && i < len && text[i] == _value[i]) ++i;
            if (i == _size && i == len) return 0;
            minimalUpdate(i);
        }
        _value = text;
        _size = len;
    } else {
        if (_size == 0) return 0;
        _value = "";
        _size = 0;
        _xScroll = _yScroll = 0;
        minimalUpdate(0);
    }
    const int at = editable() ? _size : 0;
    setPosition(at, at);
    return 1;
}

int Input::copyValue(const char* text, int len) {
    const int changed = setValue(text, len);
    if (_size) putInBuffer(_size);
    return changed;
}

void Input::putInBuffer(int len) {
    if (len < 0) len = 0;
    if (_buffer && _value == _buffer && _bufferSize > len) {
        _buffer[_size] = 0;
        return;
    }
    // The text must fit as it is now, whatever length is asked for.
    const int needed = std::max(len, _size);
    int capacity = _bufferSize;
    if (!_buffer) {
        capacity = len > _size ? len + 10 : needed + 1;
    } else if (capacity <= needed) {
        if (len > _size) {
            while (capacity <= needed) capacity *= 2;
        } else {
            capacity = needed + 1;
        }
    }
    if (capacity != _bufferSize || !_buffer) {
        // A fresh block rather than a reallocation, so that the old bytes
        // can be wiped before they are released.
        char* block = static_cast<char*>(adt::Allocate(size_t(capacity)));
        if (_size) std::memcpy(block, _value, size_t(_size));
        block[_size] = 0;
        wipeAndFree(_buffer, _bufferSize);
        _buffer = block;
        _bufferSize = capacity;
    } else if (_value != _buffer) {
        std::memmove(_buffer, _value, size_t(_size));
        _buffer[_size] = 0;
    }
    _value = _buffer;
}

// Cursor and selection --------------------------------------------------------

void Input::minimalUpdate(int p) {
    if (damage() & FL_DAMAGE_ALL) return;
    if (damage() & FL_DAMAGE_EXPOSE) {
        if (p < _updateFrom) _updateFrom = p;
    } else {
        _updateFrom = p;
    }
    damage(FL_DAMAGE_EXPOSE);
    _eraseCursorOnly = 0;
}

int Input::setPosition(int p, int m) {
    shared().upDownValid = false;
    const bool same = p == m;
    p = std::clamp(p, 0, _size);
    m = std::clamp(m, 0, _size);
    if (p < _position) p = inputSnapBack(_value, _size, p);
    else if (p > _position) p = inputSnapForward(_value, _size, p);
    else p = inputSnapBack(_value, _size, p);
    if (same) {
        m = p;
    } else if (m < _mark) {
        m = inputSnapBack(_value, _size, m);
    } else if (m > _mark) {
        m = inputSnapForward(_value, _size, m);
    } else {
        m = inputSnapBack(_value, _size, m);
    }
    if (p == _position && m == _mark) return 0;
    if (p != m) {
        if (p != _position) minimalUpdate(_position, p);
        if (m != _mark) minimalUpdate(_mark, m);
    } else if (_position != _mark) {
        minimalUpdate(_position, _mark);
    } else if (Fl::focus() == this && !(damage() & FL_DAMAGE_EXPOSE)) {
        minimalUpdate(_position);
        _eraseCursorOnly = 1;
    }
    _position = p;
    _mark = m;
    return 1;
}

// Editing -----------------------------------------------------------------------

void Input::ensureUndoCapacity(int needed) {
    SharedState& s = shared();
    if (needed <= s.undoCapacity) return;
    if (!s.undoBuffer) {
        s.undoBuffer = static_cast<char*>(adt::Allocate(size_t(needed) + 9));
        s.undoCapacity = needed + 9;
        return;
    }
    int capacity = s.undoCapacity;
    while (capacity < needed) capacity *= 2;
    s.undoBuffer = static_cast<char*>(adt::Reallocate(s.undoBuffer, size_t(capacity)));
    s.undoCapacity = capacity;
}

void Input::recordUndoCut(int b, int e) {
    SharedState& s = shared();
    const int n = e - b;
    const bool owner = s.undoOwner == this;
    if (owner && b == s.undoPosition) {
        ensureUndoCapacity(s.undoCut + n);
        std::memcpy(s.undoBuffer + s.undoCut, _value + b, size_t(n));
        s.undoCut += n;
    } else if (owner && e == s.undoPosition && !s.undoInsert) {
        ensureUndoCapacity(s.undoCut + n);
        std::memmove(s.undoBuffer + n, s.undoBuffer, size_t(s.undoCut));
        std::memcpy(s.undoBuffer, _value + b, size_t(n));
        s.undoCut += n;
    } else if (owner && e == s.undoPosition && n < s.undoInsert) {
        s.undoInsert -= n;
    } else {
        ensureUndoCapacity(n);
        std::memcpy(s.undoBuffer, _value + b, size_t(n));
        s.undoCut = n;
        s.undoInsert = 0;
    }
}

int Input::replace(int b, int e, const char* text, int ilen, bool reportChange, bool fromPaste) {
    SharedState& s = shared();
    s.upDownValid = false;
    b = std::clamp(b, 0, _size);
    e = std::clamp(e, 0, _size);
    if (e < b) std::swap(b, e);
    b = inputSnapBack(_value, _size, b);
    e = inputSnapForward(_value, _size, e);
    if (!text) ilen = 0;
    else if (ilen <= 0) ilen = int(std::strlen(text));
    if (b == e && ilen == 0) return 0;
    const bool inserting = ilen > 0;

    // The inserted bytes may come from this field's own buffer, which the
    // edit moves or reallocates.
    std::string inserted;
    if (ilen) inserted.assign(text, size_t(ilen));
    int maskFilled = -1;
    if (*_mask) maskFilled = applyMask(b, e, inserted);

    // Characters beyond the limit are cut silently. A text with no more
    // bytes than the limit allows characters need not be counted.
    const bool mayReachLimit = _size - (e - b) + int(inserted.size()) > _maximumSize;
    int kept = 0;
    if (mayReachLimit) {
        // The count of the whole text is kept between edits, so that an
        // edit counts only what it removes.
        if (_charCountCache < 0) _charCountCache = charCount(_value, _size);
        kept = std::max(_charCountCache - charCount(_value + b, e - b), 0);
        const char* p = inserted.data();
        const char* end = p + inserted.size();
        int taken = 0;
        while (p + taken < end && kept < _maximumSize) {
            taken += inputCharLength(p + taken, end);
            ++kept;
        }
        inserted.resize(size_t(taken));
    }
    ilen = int(inserted.size());
    if (b == e && ilen == 0) return 0;
    // kept now counts the taken characters too.
    _charCountCache = mayReachLimit ? kept : -1;

    const int oldPosition = _position, oldMark = _mark;
    putInBuffer(_size - (e - b) + ilen);

    const bool keepUndo = !secret();
    if (e > b) {
        if (keepUndo) recordUndoCut(b, e);
        std::memmove(_buffer + b, _buffer + e, size_t(_size - e + 1));
        _size -= e - b;
        if (keepUndo) {
            s.undoOwner = this;
            s.undoPosition = b;
        }
    }
    if (ilen) {
        if (keepUndo) {
            if (s.undoOwner == this && b == s.undoPosition) {
                s.undoInsert += ilen;
            } else {
                s.undoCut = 0;
                s.undoInsert = ilen;
            }
        }
        std::memmove(_buffer + b + ilen, _buffer + b, size_t(_size - b + 1));
        std::memcpy(_buffer + b, inserted.data(), size_t(ilen));
        _size += ilen;
    }
    if (keepUndo) {
        s.undoOwner = this;
        s.undoPosition = b + ilen;
    } else if (s.undoOwner == this) {
        // A secret field's bytes never reach the shared record: its edits
        // cannot be undone.
        s.undoOwner = nullptr;
    }
    // Deleting under a mask writes placeholders but leaves the cursor at
    // the range start, so that BackSpace goes on moving left.
    int at = (*_mask && !inserting) ? b : b + ilen;
    if (maskFilled >= 0 && fromPaste && inserting) at = b + charBytes(_value, _size, maskFilled, b);
    at = inputSnapForward(_value, _size, std::min(at, _size));

    int redrawFrom = b;
    if (ilen && wrap()) {
        if (std::memchr(inserted.data(), ' ', size_t(ilen))) {
            redrawFrom = lineStart(b);
        } else {
            while (redrawFrom > 0 && _value[redrawFrom - 1] != ' ' && _value[redrawFrom - 1] != '\n') --redrawFrom;
            if (redrawFrom > 0) --redrawFrom;
        }
    }
    minimalUpdate(std::min({redrawFrom, oldMark, oldPosition}));
    _position = _mark = at;

    set_changed();
    if (reportChange && (when() & FL_WHEN_CHANGED)) doChangeCallback();
    return 1;
}

int Input::undo() {
    SharedState& s = shared();
    if (s.undoOwner != this || (!s.undoCut && !s.undoInsert)) return 0;
    const int cutLen = s.undoCut;
    const int insertLen = s.undoInsert;
    int b = s.undoPosition - insertLen;
    if (b < 0 || s.undoPosition > _size) {
        // The record no longer fits the text; it cannot be applied.
        s.undoOwner = nullptr;
        return 0;
    }
    const int b1 = b;
    _charCountCache = -1;
    putInBuffer(_size + cutLen);
    if (cutLen) {
        std::memmove(_buffer + b + cutLen, _buffer + b, size_t(_size - b + 1));
        std::memcpy(_buffer + b, s.undoBuffer, size_t(cutLen));
        _size += cutLen;
        b += cutLen;
    }
    if (insertLen) {
        ensureUndoCapacity(insertLen);
        std::memcpy(s.undoBuffer, _buffer + b, size_t(insertLen));
        std::memmove(_buffer + b, _buffer + b + insertLen, size_t(_size - insertLen - b + 1));
        _size -= insertLen;
    }
    s.undoCut = insertLen;
    s.undoInsert = cutLen;
    s.undoPosition = b;
    s.upDownValid = false;
    // Restored bytes may end before a stray continuation byte of malformed
    // text; the cursor never stands inside a character.
    _position = _mark = inputSnapForward(_buffer, _size, b);
    minimalUpdate(wrap() ? lineStart(b1) : b1);
    set_changed();
    if (when() & FL_WHEN_CHANGED) doChangeCallback();
    return 1;
}

// Counts and callbacks -----------------------------------------------------------

int Input::charCount(const char* text, int len) {
    int count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + len;
    // Whole six-byte steps cannot pass the end before the last six bytes.
    while (end - p >= 6) {
        p += kInputLeadLengths.length[*p];
        ++count;
    }
    while (p < end) {
        p += inputCharLength(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
        ++count;
    }
    return count;
}

int Input::charBytes(const char* text, int len, int count, int offset) {
    if (offset < 0 || offset > len) return 0;
    const char* end = text + len;
    const char* p = text + offset;
    for (int i = 0; i < count; ++i) {
        if (p >= end) return 0;
        p += inputCharLength(p, end);
    }
    return int(p - (text + offset));
}

bool Input::containsDecimalPoint() const {
    return std::memchr(_value, '.', size_t(_size)) != nullptr;
}

void Input::doChangeCallback() {
    if ((when() & FL_WHEN_CHANGED) && callback()) do_callback();
}

void Input::maybeDoCallback() {
    if (changed() || (when() & FL_WHEN_NOT_CHANGED)) do_callback();
}

// Interfaces ---------------------------------------------------------------------

std::string Input::selected_text() const {
    if (secret() || _position == _mark) return std::string();
    const int b = std::min(_position, _mark), e = std::max(_position, _mark);
    return std::string(_value + b, size_t(e - b));
}

void Input::textInputArea(int& x, int& y, int& w, int& h, int& caretX, int& offsetY) {
    x = this->x();
    y = this->y();
    w = this->w();
    fl_font(_textFont, _textSize);
    h = fl_height() + 4;
    char buf[kExpandBuffer];
    const int start = lineStart(_position);
    expand(_value + start, buf);
    caretX = int(expandPos(_value + start, _value + _position, buf)) - _xScroll;
    offsetY = 0;
}

}  // namespace gui
