// The edit field's display lines and motion: the displayed form of a line,
// its widths, words, line starts and ends, and the cursor moves the keys
// are bound to.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_utf8.h"
#include "input_field.h"
#include "input_utf8.h"

namespace gui {

namespace {

// The bullet a secret field shows for every character.
constexpr char kSecretBullet[] = "\xE2\x80\xA2";

}  // namespace

bool Input::shiftHeld() {
    return (Fl::event_state() & FL_SHIFT) != 0;
}

void Input::eventTextArea(int& x, int& y, int& w, int& h) const {
    const EditStyle& st = style();
    const int dx = Fl::box_dx(box()), dy = Fl::box_dy(box());
    int left = dx + 1, top = dy + 2, rightExtra = 1, bottom = Fl::box_dh(box()) - dy;
    if (!_owner) {
        const int radius = std::max(st._radius, 0);
        if (st._paddingLeft > 0 || radius > 0) left = dx + radius + st._paddingLeft;
        if (st._paddingTop > 0) top = dy + st._paddingTop;
        if (st._paddingRight > 0 || radius > 0) rightExtra = st._paddingRight + radius;
        if (st._paddingBottom > 0) bottom += st._paddingBottom;
    }
    x = this->x() + left;
    y = this->y() + top;
    w = this->w() - left - dx - rightExtra;
    h = this->h() - top - bottom;
}

int Input::wrapWidth() const {
    int x, y, w, h;
    eventTextArea(x, y, w, h);
    return w - 2;
}

const char* Input::expand(const char* p, char* buf) const {
    const char* const end = _value + _size;
    char* o = buf;
    char* const limit = buf + kExpandLimit;
    if (secret()) {
        for (; o < limit && p < end; ++p) {
            if (inputIsContinuation(*p)) continue;
            std::memcpy(o, kSecretBullet, 3);
            o += 3;
        }
        // Continuation bytes after the last bullet belong to it.
        while (p < end && inputIsContinuation(*p)) ++p;
        *o = 0;
        return p;
    }
    const bool multi = multiline();
    const bool wrapping = wrap();
    const char* lastSpace = p;
    char* lastSpaceOut = o;
    double widthToLastSpace = 0;
    int wordCount = 0;
    while (o < limit) {
        if (wrapping && (p >= end || *p == ' ')) {
            widthToLastSpace += fl_width(lastSpaceOut, int(o - lastSpaceOut));
            if (p > lastSpace + 1) {
                if (wordCount && widthToLastSpace > wrapWidth()) {
                    p = lastSpace;
                    o = lastSpaceOut;
                    break;
                }
                ++wordCount;
            }
            lastSpace = p;
            lastSpaceOut = o;
        }
        if (p >= end) break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        if (c < ' ' || c == 127) {
            if (c == '\n' && multi) {
                --p;
                break;
            }
            if (c == '\r' || (c == '\n' && !multi)) continue;
            if (c == '\t' && multi) {
                for (int col = fl_utf_nb_char(reinterpret_cast<unsigned char*>(buf), int(o - buf)) % 8;
                     col < 8 && o < limit; ++col)
                    *o++ = ' ';
                continue;
            }
            *o++ = '^';
            *o++ = char(c ^ 0x40);
        } else {
            *o++ = char(c);
        }
    }
    *o = 0;
    return p;
}

double Input::expandPos(const char* p, const char* e, const char* buf, int* chars) const {
    int n = 0;
    if (secret()) {
        for (; p < e; ++p)
            if (!inputIsContinuation(*p)) n += 3;
    } else {
        const bool multi = multiline();
        for (; p < e; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '\t' && multi) {
                n += 8 - fl_utf_nb_char(reinterpret_cast<const unsigned char*>(buf), n) % 8;
            } else if (c == '\r' || (c == '\n' && !multi)) {
                // shown as nothing
            } else if (c < ' ' || c == 127) {
                n += 2;
            } else {
                ++n;
            }
        }
    }
    const int shown = int(std::strlen(buf));
    if (n > shown) n = shown;
    if (chars) *chars = n;
    return fl_width(buf, n);
}

const char* Input::nextLine(const char* e) const {
    if (e < _value + _size && (*e == '\n' || (wrap() && *e == ' '))) return e + 1;
    return e;
}

// Lines and words -------------------------------------------------------------------

int Input::lineStart(int i) const {
    if (!multiline()) return 0;
    i = std::clamp(i, 0, _size);
    int j = i;
    while (j > 0 && _value[j - 1] != '\n') --j;
    if (!wrap()) return j;
    fl_font(_textFont, _textSize);
    char buf[kExpandBuffer];
    const char* p = _value + j;
    for (;;) {
        const char* e = expand(p, buf);
        if (e - _value >= i || e >= _value + _size) return int(p - _value);
        const char* next = nextLine(e);
        if (next == p) return int(p - _value);
        p = next;
    }
}

int Input::lineEnd(int i) const {
    if (!multiline()) return _size;
    i = std::clamp(i, 0, _size);
    if (wrap()) {
        fl_font(_textFont, _textSize);
        char buf[kExpandBuffer];
        const char* p = _value + lineStart(i);
        for (;;) {
            const char* e = expand(p, buf);
            if (e - _value >= i || e >= _value + _size) return int(e - _value);
            const char* next = nextLine(e);
            if (next == p) return int(e - _value);
            p = next;
        }
    }
    while (i < _size && _value[i] != '\n') ++i;
    return i;
}

bool Input::isWordChar(const char* p, int n, int* len) {
    if (n <= 0) {
        if (len) *len = 0;
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(p[0]);
    if (len) *len = inputCharLength(p, p + n);
    if (c < 0x80) return std::isalnum(c) || std::strchr("#%-@_~", c) != nullptr;
    if (n < 2) return false;
    const unsigned char c2 = static_cast<unsigned char>(p[1]);
    // U+0410-U+043F and U+0401; U+0440-U+044F and U+0451.
    if (c == 0xD0) return (c2 >= 0x90 && c2 <= 0xBF) || c2 == 0x81;
    if (c == 0xD1) return (c2 >= 0x80 && c2 <= 0x8F) || c2 == 0x91;
    return false;
}

int Input::wordRight(int i) const {
    if (secret()) return _size;
    i = std::clamp(i, 0, _size);
    while (i < _size && isWordChar(_value + i, _size - i)) i = inputNextChar(_value, _size, i);
    while (i < _size && !isWordChar(_value + i, _size - i)) i = inputNextChar(_value, _size, i);
    return i;
}

int Input::wordLeft(int i) const {
    if (secret()) return 0;
    i = std::clamp(i, 0, _size);
    while (i > 0) {
        const int prev = inputPreviousChar(_value, _size, i);
        if (isWordChar(_value + prev, _size - prev)) break;
        i = prev;
    }
    while (i > 0) {
        const int prev = inputPreviousChar(_value, _size, i);
        if (!isWordChar(_value + prev, _size - prev)) break;
        i = prev;
    }
    return i;
}

int Input::wordStart(int i) const {
    if (secret()) return 0;
    i = std::clamp(i, 0, _size);
    while (i > 0) {
        const int prev = inputPreviousChar(_value, _size, i);
        if (!isWordChar(_value + prev, _size - prev)) break;
        i = prev;
    }
    return i;
}

int Input::wordEnd(int i) const {
    if (secret()) return _size;
    i = std::clamp(i, 0, _size);
    while (i < _size && isWordChar(_value + i, _size - i)) i = inputNextChar(_value, _size, i);
    return i;
}

// Moves --------------------------------------------------------------------------

int Input::deleteCharLeft() {
    if (!editable()) return 0;
    if (_position != _mark) return replace(_position, _mark, nullptr, 0, true);
    return replace(inputPreviousChar(_value, _size, _position), _position, nullptr, 0, true);
}

int Input::deleteCharRight() {
    if (!editable()) return 0;
    if (_position != _mark) return replace(_position, _mark, nullptr, 0, true);
    return replace(_position, inputNextChar(_value, _size, _position), nullptr, 0, true);
}

int Input::moveLeft() {
    const int to = _position - 1;
    const int moved = setPosition(to, shiftHeld() ? _mark : to);
    return Fl::option(OPTION_ARROW_FOCUS) ? moved : 1;
}

int Input::moveRight() {
    const int to = _position + 1;
    const int moved = setPosition(to, shiftHeld() ? _mark : to);
    return Fl::option(OPTION_ARROW_FOCUS) ? moved : 1;
}

int Input::moveUp(int lines) {
    int i = _position;
    if (lineStart(i) == 0) return Fl::option(OPTION_ARROW_FOCUS) ? 0 : 1;
    rememberColumn();
    for (int n = std::max(lines, 1); n > 0; --n) {
        i = lineStart(i);
        if (i == 0) break;
        i = inputPreviousChar(_value, _size, i);
    }
    moveToColumn(lineStart(i), shiftHeld());
    return 1;
}

int Input::moveDown(int lines) {
    int i = lineEnd(_position);
    if (i >= _size) return Fl::option(OPTION_ARROW_FOCUS) ? 0 : 1;
    rememberColumn();
    for (int n = std::max(lines, 1); n > 0; --n) {
        i = lineEnd(i);
        if (i >= _size) break;
        i = inputNextChar(_value, _size, i);
    }
    moveToColumn(lineStart(i), shiftHeld());
    return 1;
}

void Input::rememberColumn() {
    SharedState& s = shared();
    if (s.upDownValid) return;
    fl_font(_textFont, _textSize);
    char buf[kExpandBuffer];
    const int start = lineStart(_position);
    expand(_value + start, buf);
    s.upDownColumn = expandPos(_value + start, _value + _position, buf);
}

int Input::moveToColumn(int start, bool keepMark) {
    SharedState& s = shared();
    const double column = s.upDownColumn;
    fl_font(_textFont, _textSize);
    char buf[kExpandBuffer];
    start = std::clamp(start, 0, _size);
    const char* p = _value + start;
    const char* e = expand(p, buf);
    const char* l = p;
    const char* r = e;
    while (l < r) {
        const char* t = l + (r - l + 1) / 2;
        if (expandPos(p, t, buf) <= column) l = t;
        else r = t - 1;
    }
    const int j = inputSnapBack(_value, _size, int(l - _value));
    const int result = setPosition(j, keepMark ? _mark : j);
    s.upDownColumn = column;
    s.upDownValid = true;
    return result;
}

int Input::linesPerPage() {
    if (!multiline()) return 1;
    fl_font(_textFont, _textSize);
    const int lineHeight = std::max(fl_height(), 1);
    int x, y, w, h;
    eventTextArea(x, y, w, h);
    return std::max(h / lineHeight, 1);
}

}  // namespace gui
