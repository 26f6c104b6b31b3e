// Mouse positioning, the events every input shares, and the clipboard.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input_.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/fltk/fl_utf8.h"

namespace {

void setInputCursor(Fl_Widget* w, int kind) {
    if (!w->active_r()) return;
    if (Fl_Window* win = w->window()) win->cursor(kind);
}

// Whether the whole text is an integer: blanks, a sign, then "0x" and hex
// digits or decimal digits.
bool isIntegerText(const char* p, const char* e) {
    while (p < e && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    if (e - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        while (p < e && std::isxdigit(static_cast<unsigned char>(*p))) ++p;
    } else {
        while (p < e && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    return p == e;
}

// Whether the whole text is a number: blanks, a sign, digits with spaces
// among them, a fraction and an exponent.
bool isFloatText(const char* p, const char* e) {
    while (p < e && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    while (p < e && (std::isdigit(static_cast<unsigned char>(*p)) || *p == ' ')) ++p;
    if (p < e && *p == '.') {
        ++p;
        while (p < e && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (p < e && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < e && (*p == '+' || *p == '-')) ++p;
            while (p < e && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
    }
    return p == e;
}

}  // namespace

void Fl_Input_::handle_mouse(int X, int Y, int drag) {
    was_up_down = 0;
    if (!size_) return;
    fl_font(textfont(), textsize());
    const int lineHeight = fl_height();
    char buf[kLineBuffer];
    const char* p = value_;
    const char* e = nullptr;
    if (multiline()) {
        int line = lineHeight ? (yscroll_ - Y + Fl::event_y()) / lineHeight : 0;
        if (yscroll_ - Y + Fl::event_y() < 0) line = -1;
        for (;;) {
            e = expand(p, buf, 0);
            if (line-- <= 0 || e >= value_ + size_) break;
            const char* next = next_line(e);
            if (next == p) break;
            p = next;
        }
    } else {
        e = expand(p, buf, 0);
    }
    const char* t = p;
    const int ex = Fl::event_x();
    while (t < e) {
        const char* next = t + std::min<int>(fl_utf8len1(*t), int(e - t));
        const double right = X - xscroll_ + expandpos(p, next, buf);
        if (ex >= right) {
            t = next;
            continue;
        }
        const double left = X - xscroll_ + expandpos(p, t, buf);
        if (right - ex < ex - left) t = next;
        break;
    }
    int newpos = int(t - value_);
    if (newpos > 0 && newpos < size_ && value_[newpos] == '\n' && value_[newpos - 1] == '\r') --newpos;
    int newmark = drag ? mark_ : newpos;
    if (Fl::event_clicks()) {
        const bool triple = Fl::event_clicks() > 1;
        if (newpos >= newmark) {
            if (triple) {
                if (newpos == newmark) {
                    if (newpos < size_)
                        newpos += fl_utf8len1(value_[newpos]);
                    else if (newmark > 0)
                        --newmark;
                }
                newpos = line_end(newpos, 1);
                newmark = line_start(newmark);
            } else {
                newpos = word_finish(value_, size_, newpos, input_type());
                newmark = word_begin(value_, size_, newmark, input_type());
            }
        } else {
            if (triple) {
                newpos = line_start(newpos);
                newmark = line_end(newmark, 1);
            } else {
                newpos = word_begin(value_, size_, newpos, input_type());
                newmark = word_finish(value_, size_, newmark, input_type());
            }
        }
    }
    position(newpos, newmark);
}

int Fl_Input_::handletext(int event, int X, int Y) {
    switch (event) {
    case FL_PUSH:
        setInputCursor(this, FL_CURSOR_INSERT);
        handle_mouse(X, Y, Fl::event_state(FL_SHIFT));
        if (Fl::focus() != this) {
            Fl::focus(this);
            handle(FL_FOCUS);
        }
        return 1;
    case FL_RELEASE:
        copy(0);
        return 1;
    case FL_DRAG:
        handle_mouse(X, Y, 1);
        return 1;
    case FL_ENTER:
    case FL_MOVE:
        setInputCursor(this, FL_CURSOR_INSERT);
        return 1;
    case FL_LEAVE:
        setInputCursor(this, FL_CURSOR_DEFAULT);
        return 1;
    case FL_FOCUS:
        if (position_ == mark_)
            minimal_update(size_ + 1);
        else
            minimal_update(mark_, position_);
        return 1;
    case FL_UNFOCUS:
        setInputCursor(this, FL_CURSOR_DEFAULT);
        if (position_ == mark_) {
            if (!(damage() & FL_DAMAGE_EXPOSE)) {
                minimal_update(position_);
                erase_cursor_only = 1;
            }
        } else {
            minimal_update(mark_, position_);
        }
        [[fallthrough]];
    case FL_HIDE:
        if (!readonly() && (when() & FL_WHEN_RELEASE)) maybe_do_callback();
        return 1;
    case FL_KEYUP:
        if (!readonly()) maybe_do_callback();
        return 0;
    case FL_SHORTCUT: {
        bool matches;
        if (shortcut_)
            matches = Fl::test_shortcut(unsigned(shortcut_)) != 0;
        else
            matches = (flags() & SHORTCUT_LABEL) && Fl_Widget::test_shortcut(label());
        if (!matches) return 0;
        if (Fl::visible_focus() && handle(FL_FOCUS)) {
            Fl::focus(this);
            return 1;
        }
        if (!readonly()) maybe_do_callback();
        return 0;
    }
    case FL_PASTE:
        if (readonly()) return 1;
        paste_from_clipboard(false);
        return 1;
    default:
        return 0;
    }
}

int Fl_Input_::copy(int clipboard) {
    if (position_ == mark_) return 0;
    if (clipboard) {
        const int b = std::min(position_, mark_), e = std::max(position_, mark_);
        const std::string text = secret() ? std::string() : std::string(value_ + b, size_t(e - b));
        Fl_Input_Clipboard& hooks = fl_input_clipboard();
        if (hooks.put_text) hooks.put_text(text.data(), int(text.size()));
    }
    return 1;
}

void Fl_Input_::paste_retry(void* input) {
    static_cast<Fl_Input_*>(input)->paste_from_clipboard(true);
}

void Fl_Input_::paste_from_clipboard(bool retry) {
    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    if (!hooks.state || !hooks.load_text) return;
    const int state = hooks.state();
    if (state != 0 && state != 2 && state != 3) return;
    if (!retry && state == 0 && hooks.clear) hooks.clear();
    std::string text;
    const int answer = hooks.load_text(text);
    if (answer == 2) {
        Fl::add_timeout(0.0, paste_retry, this);
        return;
    }
    if (answer > 0) paste_text(text.data(), int(text.size()));
}

void Fl_Input_::paste_text(const char* text, int len) {
    if (!text || len <= 0) return;
    std::string kept;
    kept.reserve(size_t(len));
    const bool dropBreaks = paste_single_line_ && !multiline();
    for (int i = 0; i < len; ++i) {
        const char c = text[i];
        if (dropBreaks && c >= 10 && c <= 13) continue;
        kept += c;
    }
    if (!multiline())
        while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back()))) kept.pop_back();
    if (kept.empty()) return;
    const char* b = kept.data();
    const char* e = b + kept.size();
    if (input_type() == FL_INT_INPUT) {
        if (!isIntegerText(b, e)) return;
        while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
        replace(0, size_, b, int(e - b));
        return;
    }
    if (input_type() == FL_FLOAT_INPUT) {
        if (!isFloatText(b, e)) return;
        while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
        replace(0, size_, b, int(e - b));
        return;
    }
    replace(position_, mark_, b, int(e - b));
}
