// The text of an input: its buffer, cursor and selection, edits with the
// process-wide undo record, and the damage they cause.
#include "gui/fltk/Fl_Input_.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_utf8.h"
#include "gui/fltk/gui_edit_style.h"

namespace {

const char kEmptyInputText[] = "";

// The undo record: the input it belongs to, where its last edit ended, the
// bytes that edit removed and how many it inserted.
Fl_Input_* undowidget = nullptr;
int undoat = 0;
int undocut = 0;
int undoinsert = 0;
char* undobuffer = nullptr;
int undobufferlength = 0;

void growUndoBuffer(int needed) {
    if (needed <= undobufferlength) return;
    int length = undobufferlength ? undobufferlength : needed + 9;
    while (length < needed) length *= 2;
    char* grown = static_cast<char*>(std::realloc(undobuffer, size_t(length)));
    if (!grown) throw std::bad_alloc();
    undobuffer = grown;
    undobufferlength = length;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters in n bytes, a stray continuation byte counting as one.
int inputCharCount(const char* p, int n) {
    int count = 0;
    for (int i = 0; i < n;) {
        const int l = fl_utf8len1(p[i]);
        i += l;
        ++count;
    }
    return count;
}

}  // namespace

Fl_Input_::Fl_Input_(int x, int y, int w, int h, const char* label)
    : Fl_Widget(x, y, w, h, label), value_(kEmptyInputText) {
    textsize_ = FL_NORMAL_SIZE;
}

Fl_Input_::~Fl_Input_() {
    Fl::remove_timeout(paste_retry, this);
    if (undowidget == this) undowidget = nullptr;
    if (dnd_save_focus == this) dnd_save_focus = nullptr;
    if (bufsize) std::free(buffer);
}

int Fl_Input_::padding_left() const {
    return gui::toolkit::EditStyle::instance().paddingLeft;
}
int Fl_Input_::padding_right() const {
    return gui::toolkit::EditStyle::instance().paddingRight;
}
int Fl_Input_::padding_top() const {
    return gui::toolkit::EditStyle::instance().paddingTop;
}
int Fl_Input_::padding_bottom() const {
    return gui::toolkit::EditStyle::instance().paddingBottom;
}

Fl_Input_* Fl_Input_::undo_owner() {
    return undowidget;
}
int Fl_Input_::undo_cut_size() {
    return undocut;
}
int Fl_Input_::undo_insert_size() {
    return undoinsert;
}
const char* Fl_Input_::undo_cut_bytes() {
    return undobuffer;
}

unsigned Fl_Input_::index(int i) const {
    if (i < 0 || i >= size_) return 0;
    int l = 1;
    return fl_utf8decode(value_ + i, value_ + size_, &l);
}

void Fl_Input_::minimal_update(int p) {
    if (damage() & FL_DAMAGE_ALL) return;
    if (damage() & FL_DAMAGE_EXPOSE) {
        if (p < mu_p) mu_p = p;
    } else {
        mu_p = p;
    }
    damage(FL_DAMAGE_EXPOSE);
    erase_cursor_only = 0;
}

void Fl_Input_::minimal_update(int p, int q) {
    minimal_update(std::min(p, q));
}

void Fl_Input_::maybe_do_callback() {
    if (changed() || (when() & FL_WHEN_NOT_CHANGED)) do_callback();
}

void Fl_Input_::put_in_buffer(int len) {
    if (value_ == buffer && len < bufsize) {
        buffer[size_] = 0;
        return;
    }
    if (!bufsize) {
        if (len > size_) len += 9;
        bufsize = len + 1;
        buffer = static_cast<char*>(std::malloc(size_t(bufsize)));
        if (!buffer) throw std::bad_alloc();
    } else if (bufsize <= len) {
        const bool inside = value_ >= buffer && value_ < buffer + bufsize;
        const ptrdiff_t offset = inside ? value_ - buffer : 0;
        if (len > size_) {
            do {
                bufsize *= 2;
            } while (bufsize <= len);
        } else {
            bufsize = len + 1;
        }
        char* grown = static_cast<char*>(std::realloc(buffer, size_t(bufsize)));
        if (!grown) throw std::bad_alloc();
        buffer = grown;
        if (inside) value_ = buffer + offset;
    }
    if (value_ != buffer) std::memmove(buffer, value_, size_t(size_));
    buffer[size_] = 0;
    value_ = buffer;
}

int Fl_Input_::position(int p, int m) {
    was_up_down = 0;
    p = std::clamp(p, 0, size_);
    m = std::clamp(m, 0, size_);
    const bool same = p == m;
    // Whole characters only: snap towards where the end came from.
    if (p < position_) {
        while (p > 0 && size_ - p > 0 && isContinuationByte(value_[p])) --p;
    }
    while (p < size_ && p > position_ && isContinuationByte(value_[p])) ++p;
    if (m < mark_) {
        while (m > 0 && size_ - m > 0 && isContinuationByte(value_[m])) --m;
    }
    while (m < size_ && m > mark_ && isContinuationByte(value_[m])) ++m;
    if (same) m = p;
    if (p == position_ && m == mark_) return 0;
    if (p != m) {
        if (p != position_) minimal_update(position_, p);
        if (m != mark_) minimal_update(mark_, m);
    } else {
        if (position_ != mark_) {
            minimal_update(position_, mark_);
        } else if (Fl::focus() == this && !(damage() & FL_DAMAGE_EXPOSE)) {
            minimal_update(position_);
            erase_cursor_only = 1;
        }
    }
    position_ = p;
    mark_ = m;
    scroll_to_cursor();
    return 1;
}

int Fl_Input_::replace(int b, int e, const char* text, int ilen) {
    was_up_down = 0;
    b = std::clamp(b, 0, size_);
    e = std::clamp(e, 0, size_);
    if (e < b) std::swap(b, e);
    // An insertion point inside a character moves to its start, so no
    // caller can split one; a range grows to whole characters.
    const bool insertion = b == e;
    while (b > 0 && size_ - b > 0 && isContinuationByte(value_[b])) --b;
    if (insertion)
        e = b;
    else
        while (e < size_ && e > 0 && isContinuationByte(value_[e])) ++e;
    if (text && !ilen) ilen = int(std::strlen(text));
    if (e <= b && !ilen) return 0;

    // The character limit cuts the insertion.
    int n = inputCharCount(value_, b) + inputCharCount(value_ + e, size_ - e);
    if (ilen) {
        int taken = 0;
        while (taken < ilen && n < maximum_size_) {
            taken += fl_utf8len1(text[taken]);
            ++n;
        }
        ilen = std::min(taken, ilen);
    }
    if (e <= b && !ilen) return 0;

    put_in_buffer(size_ + ilen);

    if (e > b) {
        const int removed = e - b;
        if (undowidget == this && b == undoat) {
            growUndoBuffer(undocut + removed);
            std::memcpy(undobuffer + undocut, value_ + b, size_t(removed));
            undocut += removed;
        } else if (undowidget == this && e == undoat && !undoinsert) {
            growUndoBuffer(undocut + removed);
            std::memmove(undobuffer + removed, undobuffer, size_t(undocut));
            std::memcpy(undobuffer, value_ + b, size_t(removed));
            undocut += removed;
        } else if (undowidget == this && e == undoat && removed < undoinsert) {
            undoinsert -= removed;
        } else {
            growUndoBuffer(removed);
            std::memcpy(undobuffer, value_ + b, size_t(removed));
            undocut = removed;
            undoinsert = 0;
        }
        std::memmove(buffer + b, buffer + e, size_t(size_ - e + 1));
        size_ -= removed;
        undowidget = this;
        undoat = b;
    }

    if (ilen) {
        if (undowidget == this && b == undoat) {
            undoinsert += ilen;
        } else {
            undocut = 0;
            undoinsert = ilen;
        }
        std::memmove(buffer + b + ilen, buffer + b, size_t(size_ - b + 1));
        std::memcpy(buffer + b, text, size_t(ilen));
        size_ += ilen;
    }
    undowidget = this;
    const int oldMark = mark_, oldPosition = position_;
    position_ = mark_ = undoat = b + ilen;

    // A wrapped line may flow differently from an earlier break on.
    if (wrap() && text) {
        if (std::memchr(text, ' ', size_t(ilen))) {
            while (b > 0 && value_[b] != '\n') --b;
        } else {
            while (b > 0 && !std::isspace(static_cast<unsigned char>(value_[b])) && value_[b] != '\n') --b;
        }
    }
    b = std::min({b, oldMark, oldPosition});
    if (!(damage() & FL_DAMAGE_ALL)) minimal_update(b);

    position_ = mark_ = undoat;
    measure_text(false);
    set_changed();
    if (when() & FL_WHEN_CHANGED) do_callback();
    return 1;
}

int Fl_Input_::undo() {
    was_up_down = 0;
    if (undowidget != this || (!undocut && !undoinsert)) return 0;
    const int ilen = undocut;
    const int xlen = undoinsert;
    int b = undoat - xlen;
    int b1 = b;
    put_in_buffer(size_ + ilen);
    if (ilen) {
        std::memmove(buffer + b + ilen, buffer + b, size_t(size_ - b + 1));
        std::memcpy(buffer + b, undobuffer, size_t(ilen));
        size_ += ilen;
        b += ilen;
    }
    if (xlen) {
        growUndoBuffer(xlen);
        std::memcpy(undobuffer, buffer + b, size_t(xlen));
        std::memmove(buffer + b, buffer + b + xlen, size_t(size_ - xlen - b + 1));
        size_ -= xlen;
    }
    undocut = xlen;
    undoinsert = ilen;
    undoat = b;
    mark_ = position_ = b;
    if (wrap())
        while (b1 > 0 && value_[b1] != '\n') --b1;
    minimal_update(b1);
    measure_text(false);
    set_changed();
    if (when() & FL_WHEN_CHANGED) do_callback();
    return 1;
}

int Fl_Input_::value(const char* str, int len) {
    clear_changed();
    if (undowidget == this) undowidget = nullptr;
    if (!str) str = kEmptyInputText;
    if (len < 0) len = 0;
    if (str == value_ && len == size_) return 0;
    if (len) {
        if (xscroll_ || yscroll_) {
            xscroll_ = yscroll_ = 0;
            minimal_update(0);
        } else {
            int i = 0;
            while (i < size_ && i < len && str[i] == value_[i]) ++i;
            if (i == size_ && i == len) return 0;
            minimal_update(i);
        }
        value_ = str;
        size_ = len;
    } else {
        if (!size_) return 0;
        size_ = 0;
        value_ = kEmptyInputText;
        xscroll_ = yscroll_ = 0;
        minimal_update(0);
    }
    // The old cursor may lie past the new text: start from a clean state.
    position_ = std::min(position_, size_);
    mark_ = std::min(mark_, size_);
    if (readonly())
        position(0);
    else
        position(size_);
    measure_text(false);
    return 1;
}

int Fl_Input_::value(const char* str) {
    return value(str, str ? int(std::strlen(str)) : 0);
}

int Fl_Input_::copy_value(const char* str, int len) {
    if (!value(str, len)) return 0;
    put_in_buffer(len);
    return 1;
}

void Fl_Input_::resize(int X, int Y, int W, int H) {
    if (W != w()) xscroll_ = 0;
    if (H != h()) yscroll_ = 0;
    Fl_Widget::resize(X, Y, W, H);
    measure_text(false);
}
