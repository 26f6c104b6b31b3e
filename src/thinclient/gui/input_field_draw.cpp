// The edit field's drawing: the frame through the edit style, the text
// rectangle, horizontal scrolling to the cursor, partial repaints from the
// first changed byte, the selection, the cursor, and the placeholder, hint,
// display and pending texts.
#include <SDL2/SDL_rect.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/fltk/fl_draw.h"
#include "input_field.h"

namespace gui {

namespace {

// Frame flags of the edit style.
constexpr uint32_t kFieldFrameHovered = EditStyle::kEditHovered;
constexpr uint32_t kFieldFrameFocused = EditStyle::kEditFocused;
constexpr uint32_t kFieldFrameDisabled = EditStyle::kEditDisabled;
constexpr uint32_t kFieldFrameNoEdge = EditStyle::kEditNoEdge;
constexpr uint32_t kFieldFrameError = EditStyle::kEditError;
constexpr uint32_t kFieldFrameNoRounding = EditStyle::kEditNoRounding;
// The selected text's colour.
constexpr Fl_Color kSelectedTextColor = 255;

}  // namespace

void Input::drawFrame(uint32_t flags) {
    style().drawFrame(SDL_Rect{x(), y(), w(), h()}, flags);
}

void Input::drawTextArea(int& X, int& Y, int& W, int& H) const {
    const EditStyle& st = style();
    const int dx = Fl::box_dx(box()), dy = Fl::box_dy(box());
    const int radius = std::max(st._radius, 0);
    const bool sides = !_owner && (st._paddingLeft > 0 || radius > 0);
    const bool ends = !_owner && st._paddingTop > 0;
    const int left = sides ? dx + radius + st._paddingLeft : clientLeft();
    const int right = sides ? dx + radius + st._paddingRight : nonClientWidth() - clientLeft();
    const int top = ends ? dy + st._paddingTop : clientTop();
    const int bottom = ends ? dy + st._paddingBottom : nonClientHeight() - clientTop();
    X = x() + left;
    Y = y() + top;
    W = w() - left - right;
    H = h() - top - bottom;
}

void Input::repaintBoxArea(int X, int Y, int W, int H) {
    const Fl_Boxtype b = box() ? box() : FL_FLAT_BOX;
    draw_box(b, X - Fl::box_dx(b), Y - Fl::box_dy(b), W + Fl::box_dw(b), H + Fl::box_dh(b), color());
}

void Input::draw() {
    if (kind() == KindHidden) return;
    const bool full = (damage() & FL_DAMAGE_ALL) != 0;
    const bool focused = Fl::focus() == this;
    if (full && (!_owner || _pendingText.Length())) {
        uint32_t flags;
        if (!active_r()) {
            flags = kFieldFrameDisabled;
        } else if (_pendingText.Length()) {
            flags = kFieldFrameError | (_owner ? kFieldFrameNoRounding : 0);
        } else if (focused || (_owner && _owner->looksFocused())) {
            flags = kFieldFrameFocused;
        } else {
            flags = _hovered ? kFieldFrameHovered : 0;
        }
        if (box() == 0) flags |= kFieldFrameNoEdge;
        drawFrame(flags);
    }
    int X, Y, W, H;
    drawTextArea(X, Y, W, H);
    if (_pendingText.Length()) {
        drawPlainText(X, Y, W, H, _pendingText.c_str(), _pendingText.Length());
        return;
    }
    if (*_displayText && !focused) {
        drawSubstitute(X, Y, W, H, _displayText, false);
        return;
    }
    if ((editable() || _placeholderWhenReadonly) && !_size && *_placeholder && !focused) {
        drawSubstitute(X, Y, W, H, _placeholder, false);
        return;
    }
    if (_hintVisible && !_size) {
        const char* hint = _hintText ? _hintText : tooltip_text();
        if (hint && *hint) {
            drawSubstitute(X, Y, W, H, hint, true);
            return;
        }
    }
    drawText(X, Y, W, H);
}

void Input::drawSubstitute(int X, int Y, int W, int H, const char* text, bool asHint) {
    // The field's own text, cursor and colour are put back afterwards: a
    // substitute is only drawn, never kept.
    const char* savedValue = _value;
    const int savedSize = _size, savedPosition = _position, savedMark = _mark;
    const int savedXScroll = _xScroll;
    const Fl_Color savedColor = _textColor;
    const uchar savedType = type();
    _value = text;
    _size = int(std::strlen(text));
    if (asHint) {
        _position = _mark = 0;
        _textColor = style()._hintTextColor;
        if (secret()) type(uchar((savedType & ~KindMask) | KindText));
    } else {
        _position = _mark = std::min(_position, _size);
    }
    drawText(X, Y, W, H);
    type(savedType);
    _textColor = savedColor;
    _value = savedValue;
    _size = savedSize;
    _position = savedPosition;
    _mark = savedMark;
    _xScroll = savedXScroll;
}

bool Input::scrollToCursor(int W, int H, bool focusedLook, Fl_Color& textColor) {
    fl_font(_textFont, _textSize);
    const int lineHeight = fl_height();
    char buf[kExpandBuffer];
    const char* const end = _value + _size;
    const char* p = _value;
    int cursorX = 0, cursorLine = 0, line = 0;
    double lineWidth = 0;
    for (;;) {
        const char* e = expand(p, buf);
        if (_value + _position >= p && _value + _position <= e) {
            cursorX = int(std::lround(expandPos(p, _value + _position, buf)));
            lineWidth = fl_width(buf, int(std::strlen(buf)));
            cursorLine = line;
            break;
        }
        if (e >= end) break;
        const char* next = nextLine(e);
        if (next == p) break;
        p = next;
        ++line;
    }
    SharedState& s = shared();
    if (Fl::focus() == this && !s.upDownValid) s.upDownColumn = cursorX;
    const int oldX = _xScroll, oldY = _yScroll;
    if (focusedLook) {
        if (cursorX > _xScroll + W) _xScroll = std::min(cursorX - W, int(lineWidth) - W + 4);
        else if (cursorX < _xScroll) _xScroll = cursorX;
    } else {
        _xScroll = 0;
    }
    if (_xScroll < 0) _xScroll = 0;
    if (multiline()) {
        const int top = cursorLine * lineHeight;
        if (focusedLook) {
            if (top < _yScroll) _yScroll = top;
            else if (top + lineHeight > _yScroll + H) _yScroll = top + lineHeight - H;
        }
        if (_yScroll < 0) _yScroll = 0;
    } else {
        _yScroll = -(H - lineHeight) / 2;
    }
    textColor = active_r() ? Fl_Color(_textColor) : fl_inactive(Fl_Color(_textColor));
    return _xScroll != oldX || (multiline() && _yScroll != oldY);
}

void Input::updateScroll(int W, int H) {
    const bool focusedLook = Fl::focus() == this || (_owner && _owner->looksFocused()) || _callbackHooked;
    Fl_Color textColor;
    scrollToCursor(W, H, focusedLook, textColor);
    fl_color(textColor);
}

void Input::drawText(int X, int Y, int W, int H) {
    if (W < 1 || H < 1) return;
    bool full = (damage() & FL_DAMAGE_ALL) != 0;
    const bool focused = Fl::focus() == this;
    const bool looksFocused = _owner && _owner->looksFocused();
    if (!focused && !looksFocused && !_size) {
        if (!full) repaintBoxArea(X, Y, W, H);
        return;
    }
    int selStart = 0, selEnd = 0;
    if (focused || looksFocused || _callbackHooked) {
        selStart = std::min(_position, _mark);
        selEnd = std::max(_position, _mark);
    }
    Fl_Color textColor;
    if (scrollToCursor(W, H, focused || looksFocused || _callbackHooked, textColor)) full = true;
    if (_owner && _owner->drawTextArea(X, Y, W, H)) return;

    fl_push_clip(X, Y, W, H);
    if (full && !(damage() & FL_DAMAGE_ALL)) repaintBoxArea(X, Y, W, H);
    fl_font(_textFont, _textSize);
    const int lineHeight = fl_height();
    const int descent = fl_descent();
    char buf[kExpandBuffer];
    const char* const end = _value + _size;
    const char* p = _value;
    const int offset = alignOffset(W, _value, _size);
    const int xpos = offset > 0 ? X + offset : X - _xScroll + 1;
    int cursorX = 0, cursorY = 0;
    bool cursorSeen = false, cursorAtLineEnd = false;
    int lastLineBottom = Y;
    const char* lastLineStart = _value;
    for (int ypos = -_yScroll;; ypos += lineHeight) {
        const char* e = expand(p, buf);
        const int lineTop = Y + ypos;
        const bool cursorLine = !cursorSeen && _value + _position >= p && _value + _position <= e;
        if (cursorLine) {
            cursorSeen = true;
            cursorX = int(std::lround(expandPos(p, _value + _position, buf)));
            cursorY = ypos;
            cursorAtLineEnd = _value + _position == e && e > p;
        }
        if (lineTop >= Y + H) break;
        lastLineStart = p;
        if (lineTop + lineHeight > Y) {
            bool drawLine = true;
            if (!full) {
                // Lines that end before the first changed byte stay.
                if (e < _value + _updateFrom) drawLine = false;
                if (_eraseCursorOnly && !cursorLine && _value + _position < p) drawLine = false;
                if (drawLine) {
                    int from = X;
                    if (_value + _updateFrom >= p && _value + _updateFrom <= e)
                        from = xpos + int(expandPos(p, _value + _updateFrom, buf));
                    if (readonly()) from -= 3;
                    int to = X + W;
                    if (_eraseCursorOnly) to = xpos + cursorX + 2;
                    fl_push_clip(from - 1 - lineHeight / 8, lineTop, to - from + 2 + lineHeight / 4, lineHeight);
                    repaintBoxArea(X, Y, W, H);
                }
            }
            if (drawLine) {
                const int baseline = lineTop + lineHeight - descent;
                const int shown = int(std::strlen(buf));
                fl_color(textColor);
                fl_draw(buf, shown, xpos, baseline);
                const char* s0 = _value + std::max(selStart, int(p - _value));
                const char* s1 = _value + std::min(selEnd, int(e - _value));
                if (selStart != selEnd && s0 <= s1 && (s0 < s1 || (selEnd > e - _value && e < end))) {
                    const int x0 = xpos + int(expandPos(p, s0, buf));
                    int x1 = xpos + int(expandPos(p, s1, buf));
                    if (selEnd > e - _value && e < end) x1 += int(fl_width(" "));
                    fl_color(selection_color());
                    fl_rectf(x0, lineTop, x1 - x0, lineHeight);
                    fl_push_clip(x0, lineTop, x1 - x0, lineHeight);
                    fl_color(kSelectedTextColor);
                    fl_draw(buf, shown, xpos, baseline);
                    fl_pop_clip();
                }
                if (!full) fl_pop_clip();
            }
            lastLineBottom = lineTop + lineHeight;
        }
        if (e >= end) break;
        const char* next = nextLine(e);
        if (next == p) break;
        p = next;
    }
    if ((focused || _callbackHooked) && selStart == selEnd && cursorSeen) {
        const int width = std::max(style()._cursorWidth, 1);
        fl_color(_cursorColor);
        fl_rectf(xpos + cursorX - (cursorAtLineEnd ? 2 : 0), Y + cursorY, width, lineHeight);
    }
    if (!full && multiline() && lastLineBottom < Y + H && !(_eraseCursorOnly && lastLineStart > _value + _updateFrom)) {
        fl_push_clip(X, lastLineBottom, W, Y + H - lastLineBottom);
        repaintBoxArea(X, Y, W, H);
        fl_pop_clip();
    }
    fl_pop_clip();
    _eraseCursorOnly = 0;
}

void Input::drawPlainText(int X, int Y, int W, int H, const char* text, int len) {
    fl_push_clip(X, Y, W, H);
    fl_font(_textFont, _textSize);
    const int lineHeight = fl_height();
    const int offset = alignOffset(W, text, len);
    const int x = offset > 0 ? X + offset : X + 1;
    const int baseline = Y + (H - lineHeight) / 2 + (lineHeight - fl_descent());
    fl_color(active_r() ? Fl_Color(_textColor) : fl_inactive(Fl_Color(_textColor)));
    fl_draw(text, len, x, baseline);
    fl_pop_clip();
}

}  // namespace gui
