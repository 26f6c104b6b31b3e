// The edit field's events: mouse placement with double and triple clicks,
// text drag inside and between fields, focus by key, the key table, the
// clipboard keys and the typing filters of number fields.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/Fl_sdl_state.h"
#include "gui/fltk/fl_draw.h"
#include "input_field.h"
#include "input_utf8.h"

namespace gui {

namespace {

constexpr double kPressHoldSeconds = 0.5;
constexpr int kHiddenPointer = 255;
constexpr int kMiddleButtonKey = FL_Button + 2;

// The window cursor of an active field.
void setFieldCursor(Fl_Widget* w, int kind) {
    if (!w->active_r()) return;
    if (Fl_Window* win = w->window()) win->cursor(kind);
    if (kind != kHiddenPointer && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

// The Russian layout's keys for comma and point: Б б Ю ю.
bool isRussianPointKey(const char* text, int len) {
    static const char* const keys[] = {"\xD0\x91", "\xD0\xB1", "\xD0\xAE", "\xD1\x8E"};
    if (len != 2) return false;
    for (const char* k : keys)
        if (std::memcmp(text, k, 2) == 0) return true;
    return false;
}

bool isHexLetter(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void Input::pressMarker(void*) {}

void Input::removePressMarker() {
    Fl::remove_timeout(pressMarker, this);
}

int Input::alignOffset(int w, const char* text, int len) const {
    if (multiline() || (_textAlign != 2 && _textAlign != 3)) return 0;
    fl_font(_textFont, _textSize);
    const int width = int(fl_width(text, len)) + 2;
    if (width >= w) return 0;
    return _textAlign == 2 ? w - width : (w - width) / 2;
}

void Input::showVirtualKeyboard(int y) {
    if (wantsVirtualKeyboard() && virtualKeyboardHook) virtualKeyboardHook(this, y);
}

int Input::extendTo(int to) {
    return setPosition(to, shiftHeld() ? _mark : to);
}

int Input::movedResult(int moved) const {
    return Fl::option(OPTION_ARROW_FOCUS) ? moved : 1;
}

void Input::handleMouse(int X, int Y, int W, int /*H*/, bool drag) {
    shared().upDownValid = false;
    if (!_size) return;
    fl_font(_textFont, _textSize);
    const char* p = _value;
    const char* const end = _value + _size;
    char buf[kExpandBuffer];
    const char* e = expand(p, buf);
    if (multiline()) {
        const int lineHeight = std::max(fl_height(), 1);
        const int line = (Fl::event_y() - Y + _yScroll) / lineHeight;
        for (int n = 0; n < line && e < end; ++n) {
            const char* next = nextLine(e);
            if (next == e) break;
            p = next;
            e = expand(p, buf);
        }
        if (Fl::event_y() - Y + _yScroll < 0) {
            p = _value;
            e = expand(p, buf);
        }
    }
    X += alignOffset(W, _value, _size);
    const int mouseX = Fl::event_x();
    // Characters are passed while the mouse is at or beyond their right
    // edge; then the nearer boundary is taken.
    const char* t = p;
    while (t < e) {
        const char* next = t + inputCharLength(t, e);
        while (next < e && inputIsContinuation(*next)) ++next;
        const double right = X - _xScroll + expandPos(p, next, buf);
        if (mouseX < right) {
            const double left = X - _xScroll + expandPos(p, t, buf);
            if (mouseX - left >= right - mouseX) t = next;
            break;
        }
        t = next;
    }
    int newPosition = int(t - _value);
    int newMark = drag ? _mark : newPosition;
    const int clicks = Fl::event_clicks();
    if (clicks) {
        if (newPosition >= newMark) {
            if (newPosition == newMark) {
                if (newPosition < _size) newPosition = inputNextChar(_value, _size, newPosition);
                else newMark = inputPreviousChar(_value, _size, newMark);
            }
            if (clicks > 1) {
                newPosition = lineEnd(newPosition);
                newMark = lineStart(newMark);
            } else {
                newPosition = wordEnd(newPosition);
                newMark = wordStart(newMark);
            }
        } else if (clicks > 1) {
            newPosition = lineStart(newPosition);
            newMark = lineEnd(newMark);
        } else {
            newPosition = wordStart(newPosition);
            newMark = wordEnd(newMark);
        }
    }
    setPosition(newPosition, newMark);
}

int Input::handle(int event) {
    SharedState& s = shared();
    int X, Y, W, H;
    eventTextArea(X, Y, W, H);
    switch (event) {
    case FL_PUSH: {
        if (active_r() && Fl::event_button() == 1) Fl::add_timeout(kPressHoldSeconds, pressMarker, this);
        _pendingText = adt::LongString();
        fl_interactive_press = true;
        if (Fl::option(OPTION_DND_TEXT)) {
            const int oldPosition = _position, oldMark = _mark;
            handleMouse(X, Y, W, H, false);
            const int p = _position;
            _position = oldPosition;
            _mark = oldMark;
            const int lo = std::min(_position, _mark), hi = std::max(_position, _mark);
            if (Fl::focus() == this && !Fl::event_state(FL_SHIFT) && !secret() && lo <= p && p < hi) {
                s.dragStart = p;
                return 1;
            }
            s.dragStart = -1;
        }
        if (Fl::focus() != this) {
            Fl::focus(this);
            handle(FL_FOCUS);
            if (_selectAllOnFocus) {
                setPosition(_size, 0);
                return 1;
            }
        }
        break;
    }
    case FL_DRAG:
        removePressMarker();
        if (s.dragStart >= 0 && Fl::option(OPTION_DND_TEXT)) {
            if (Fl::event_is_click()) return 1;
            s.dragPosition = _position;
            s.dragMark = _mark;
            s.dragWidget = this;
            return 1;
        }
        break;
    case FL_RELEASE:
        if (!(Fl::event_state(FL_BUTTON1) && visible_r() && active_r() && !Fl::event_clicks())) removePressMarker();
        if (Fl::event_key() == kMiddleButtonKey) Fl::e_is_click = 0;
        if (Fl::event_is_click()) {
            if (s.dragStart >= 0 && !Fl::event_state(FL_BUTTON3)) {
                setPosition(s.dragStart, s.dragStart);
            } else if (Fl::event_state(FL_BUTTON3) && _owner) {
                _owner->rightClickHook(Fl::event_x(), Fl::event_y());
            }
        }
        s.dragStart = -1;
        showVirtualKeyboard(Fl::event_y() + 10);
        return 1;
    case FL_ENTER:
    case FL_MOVE:
        _hovered = active_r() ? 1 : 0;
        break;
    case FL_LEAVE:
        _hovered = 0;
        break;
    case FL_FOCUS:
        switch (Fl::event_key()) {
        case FL_Tab:
            setPosition(_size, 0);
            break;
        case FL_Left:
            setPosition(_size, _size);
            break;
        case FL_Right:
            setPosition(0, 0);
            break;
        case FL_Up:
            rememberColumn();
            moveToColumn(lineStart(_size), false);
            break;
        case FL_Down:
            rememberColumn();
            moveToColumn(0, false);
            break;
        default:
            break;
        }
        break;
    case FL_KEYBOARD: {
        if (completionKey()) return 1;
        if (templateKey()) return 1;
        if (Fl::event_key() == FL_Tab && multiline() && !_tabNav && !Fl::event_state(FL_SHIFT) && _size &&
            std::min(_position, _mark) == 0 && std::max(_position, _mark) == _size) {
            setPosition(_size, _size);
            return 1;
        }
        if (Fl::event_length() > 0 && active_r() && Fl::belowmouse() == this && window()) {
            window()->cursor(kHiddenPointer);
            if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
        }
        const int used = handleKey();
        if (Fl::focus() == this) fl_place_text_input();
        return used;
    }
    case FL_DND_ENTER:
        Fl::belowmouse(this);
        if (s.dragWidget != this) {
            s.dragPosition = _position;
            s.dragMark = _mark;
            s.dragWidget = Fl::focus();
            Fl::focus(this);
            handle(FL_FOCUS);
        }
        [[fallthrough]];
    case FL_DND_DRAG:
        handleMouse(X, Y, W, H, false);
        return 1;
    case FL_DND_LEAVE:
        setPosition(s.dragPosition, s.dragMark);
        if (s.dragWidget && s.dragWidget != this) {
            Fl::focus(s.dragWidget);
            handle(FL_UNFOCUS);
        }
        s.dragWidget = nullptr;
        return 1;
    case FL_DND_RELEASE:
        if (s.dragWidget == this) {
            int at = _position;
            const int b = std::min(s.dragPosition, s.dragMark);
            const int e = std::max(s.dragPosition, s.dragMark);
            if (at > b) at = at >= e ? at - (e - b) : b;
            replace(b, e, nullptr, 0);
            setPosition(at, at);
        } else if (s.dragWidget) {
            s.dragWidget->handle(FL_UNFOCUS);
        }
        s.dragWidget = nullptr;
        take_focus();
        return 1;
    default:
        break;
    }
    return handleText(event, X, Y, W, H);
}

int Input::handleText(int event, int X, int Y, int W, int H) {
    switch (event) {
    case FL_PUSH:
        setFieldCursor(this, FL_CURSOR_INSERT);
        handleMouse(X, Y, W, H, Fl::event_state(FL_SHIFT) != 0);
        if (Fl::focus() != this) {
            Fl::focus(this);
            handle(FL_FOCUS);
        }
        if (Fl::focus() == this) fl_place_text_input();
        return 1;
    case FL_RELEASE:
        return 1;
    case FL_DRAG:
        handleMouse(X, Y, W, H, true);
        return 1;
    case FL_ENTER:
    case FL_MOVE:
        setFieldCursor(this, FL_CURSOR_INSERT);
        if (!_hintVisible && tooltip_text() && !_noTooltip) Fl_Tooltip_Hooks::call_enter(this);
        return 1;
    case FL_LEAVE:
        setFieldCursor(this, FL_CURSOR_DEFAULT);
        return 1;
    case FL_FOCUS:
        if (_position == _mark && _selectAllOnFocus) setPosition(_size, 0);
        if (_position == _mark) minimalUpdate(_size + 1);
        else minimalUpdate(_mark, _position);
        if (_owner) _owner->focusHook();
        _pendingText = adt::LongString();
        fl_place_text_input();
        return 1;
    case FL_UNFOCUS:
        setFieldCursor(this, FL_CURSOR_DEFAULT);
        if (_position != _mark) {
            minimalUpdate(_mark, _position);
        } else if (!(damage() & FL_DAMAGE_EXPOSE)) {
            minimalUpdate(_position);
            _eraseCursorOnly = 1;
        }
        if (_unfocusCallback) _unfocusCallback(this, _unfocusUserData);
        if (_owner) _owner->unfocusHook();
        _pendingText = adt::LongString();
        removePressMarker();
        return 1;
    case FL_HIDE:
        if (editable() && (when() & FL_WHEN_RELEASE)) maybeDoCallback();
        removePressMarker();
        return 1;
    case FL_SHORTCUT: {
        bool matches;
        if (_shortcut) matches = Fl::test_shortcut(unsigned(_shortcut)) != 0;
        else matches = (flags() & SHORTCUT_LABEL) && Fl_Widget::test_shortcut(label());
        if (matches && Fl::visible_focus() && handle(FL_FOCUS)) {
            Fl::focus(this);
            return 1;
        }
        return 0;
    }
    case FL_PASTE:
        if (!editable()) return 1;
        _pasteFrom = std::min(_position, _mark);
        _pasteTo = std::max(_position, _mark);
        _pastePending = 1;
        _pasteCharCount = charCount(_value + _pasteFrom, _pasteTo - _pasteFrom);
        pasteFromClipboard(false);
        return 1;
    default:
        return 0;
    }
}

int Input::typeText(const char* text, int len) {
    if (!editable()) return 1;
    const int k = kind();
    if (k == KindDecimal || k == KindInteger) {
        char c = text[0];
        if (k == KindDecimal) {
            if ((len == 1 && (c == ',' || c == '.' || c == '/')) || isRussianPointKey(text, len)) c = '.';
            if (c == '.' && containsDecimalPoint()) return 1;
        } else if (len != 1) {
            return 1;
        }
        if (k == KindDecimal && len != 1 && c != '.') return 1;
        const int s = std::min(_position, _mark);
        bool accepted = false;
        if (s == 0 && (c == '+' || c == '-')) accepted = true;
        else if (c >= '0' && c <= '9') accepted = true;
        else if (s == 1 && _size && _value[0] == '0' && (c == 'x' || c == 'X')) accepted = true;
        else if (s > 1 && _size > 1 && _value[0] == '0' && (_value[1] == 'x' || _value[1] == 'X') && isHexLetter(c))
            accepted = true;
        else if (k == KindDecimal && (c == '.' || c == '+' || c == '-')) accepted = true;
        if (accepted) replace(_position, _mark, &c, 1);
        return 1;
    }
    if (*_allowedChars) {
        // Every character typed must be one of the allowed ones.
        const char* end = text + len;
        for (const char* p = text; p < end;) {
            const int n = inputCharLength(p, end);
            bool found = false;
            const char* allowedEnd = _allowedChars + std::strlen(_allowedChars);
            for (const char* a = _allowedChars; a < allowedEnd && !found;) {
                const int m = inputCharLength(a, allowedEnd);
                found = m == n && std::memcmp(a, p, size_t(n)) == 0;
                a += m;
            }
            if (!found) return 1;
            p += n;
        }
    }
    replace(_position, _mark, text, len);
    return 1;
}

int Input::handleKey() {
    const char* text = Fl::event_text();
    const int length = Fl::event_length();
    if (length > 0 && text && static_cast<unsigned char>(text[0]) >= ' ' && text[0] != 0x7F)
        return typeText(text, length);

    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_CTRL | FL_ALT | FL_META);
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    switch (key) {
    case FL_BackSpace:
        if (!mods && !shift) return deleteCharLeft(), 1;
        if (mods == FL_CTRL) {
            if (!editable()) return 1;
            if (_position != _mark) replace(_position, _mark, nullptr, 0, true);
            else replace(wordLeft(_position), _position, nullptr, 0, true);
            return 1;
        }
        return 0;
    case FL_Delete:
        if (!mods) {
            if (shift && _position != _mark) return cut(), 1;
            return deleteCharRight(), 1;
        }
        if (mods == FL_CTRL) {
            if (!editable()) return 1;
            if (_position != _mark) replace(_position, _mark, nullptr, 0, true);
            else replace(_position, wordRight(_position), nullptr, 0, true);
            return 1;
        }
        return 0;
    case FL_Insert:
        if (!mods) {
            if (shift) paste();
            return 1;
        }
        if (mods == FL_CTRL) return copy(true), 1;
        return 0;
    case FL_Left:
    case FL_Right:
        if (mods == FL_CTRL) {
            extendTo(key == FL_Left ? wordLeft(_position) : wordRight(_position));
            return 1;
        }
        if (mods && mods != FL_META) return 0;
        return key == FL_Left ? moveLeft() : moveRight();
    case FL_Up:
    case FL_Down:
        if (!mods) return key == FL_Up ? moveUp(1) : moveDown(1);
        if (mods == FL_CTRL) {
            int to;
            if (key == FL_Up) {
                const int s = lineStart(_position);
                to = (s == _position && _position > 0) ? lineStart(inputPreviousChar(_value, _size, _position)) : s;
            } else {
                const int e = lineEnd(_position);
                to = (e == _position && _position < _size) ? lineEnd(inputNextChar(_value, _size, _position)) : e;
            }
            return movedResult(extendTo(to));
        }
        return 0;
    case FL_Page_Up:
    case FL_Page_Down:
        if (!mods || mods == FL_CTRL || mods == FL_ALT)
            return key == FL_Page_Up ? moveUp(linesPerPage()) : moveDown(linesPerPage());
        return 0;
    case FL_Home:
        if (!mods) return movedResult(extendTo(lineStart(_position)));
        if (mods == FL_CTRL) return extendTo(0), 1;
        return 0;
    case FL_End:
        if (!mods) return movedResult(extendTo(lineEnd(_position)));
        if (mods == FL_CTRL) return extendTo(_size), 1;
        return 0;
    case FL_Enter:
    case FL_KP_Enter:
        if (when() & FL_WHEN_ENTER_KEY) {
            setPosition(_size, 0);
            maybeDoCallback();
            return 1;
        }
        if (multiline() && editable()) return replace(_position, _mark, "\n", 1), 1;
        return 0;
    case FL_Tab:
        if (mods || shift || _tabNav || !multiline()) return 0;
        break;
    default:
        if (mods == FL_CTRL) {
            switch (key) {
            case 'a':
                return setPosition(0, _size), 1;
            case 'c':
                return copy(true), 1;
            case 'v':
                return paste(), 1;
            case 'x':
                return cut(), 1;
            case 'z':
                if (editable()) undo();
                return 1;
            default:
                break;
            }
        }
        break;
    }
    // Control characters of the event text.
    const int c = length > 0 && text ? static_cast<unsigned char>(text[0]) : (key == FL_Tab ? 9 : 0);
    switch (c) {
    case 8:
        return deleteCharLeft(), 1;
    case 9:
    case 10:
    case 12:
    case 13: {
        if (!editable()) return 1;
        if (kind() == KindDecimal || kind() == KindInteger) return 1;
        const char ch = char(c);
        replace(_position, _mark, &ch, 1);
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace gui
