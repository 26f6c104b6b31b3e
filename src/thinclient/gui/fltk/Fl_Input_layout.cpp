// Display lines of an input: expansion of stored text into what is shown,
// line and word motion, vertical moves, the multi-line metrics of the
// scroll bars and scroll following.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input_.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_utf8.h"

namespace {

const char kBullet[] = "\xE2\x80\xA2";

bool isInputSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The start of the character before byte i.
int previousCharStart(const char* text, int i) {
    if (i <= 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace

bool fl_input_word_char(const char* text, int size, int pos, int* len) {
    int l = 1;
    bool word = false;
    if (pos < size) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            word = std::isalnum(c) || std::strchr("#%-@_~", c);
        } else {
            const unsigned cp = fl_utf8decode(text + pos, text + size, &l);
            word = l == 2 && ((cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451);
        }
        if (c == 0) word = false;
    }
    if (len) *len = l;
    return word;
}

int word_begin(const char* text, int size, int pos, int kind) {
    if (kind == FL_SECRET_INPUT) return 0;
    pos = std::clamp(pos, 0, size);
    while (pos > 0) {
        const int prev = previousCharStart(text, pos);
        if (!fl_input_word_char(text, size, prev)) break;
        pos = prev;
    }
    return pos;
}

int word_finish(const char* text, int size, int pos, int kind) {
    if (kind == FL_SECRET_INPUT) return size;
    pos = std::clamp(pos, 0, size);
    int l = 1;
    while (pos < size && fl_input_word_char(text, size, pos, &l)) pos += l;
    return pos;
}

int Fl_Input_::word_end(int i) const {
    if (secret()) return size_;
    i = std::clamp(i, 0, size_);
    int l = 1;
    while (i < size_ && fl_input_word_char(value_, size_, i, &l)) i += l;
    while (i < size_ && !fl_input_word_char(value_, size_, i, &l)) i += l;
    return i;
}

int Fl_Input_::word_start(int i) const {
    if (secret()) return 0;
    i = std::clamp(i, 0, size_);
    while (i > 0 && !fl_input_word_char(value_, size_, previousCharStart(value_, i))) i = previousCharStart(value_, i);
    while (i > 0 && fl_input_word_char(value_, size_, previousCharStart(value_, i))) i = previousCharStart(value_, i);
    return i;
}

int Fl_Input_::wrap_width() const {
    return w() - Fl::box_dw(box()) - vbar_w_ - padding_left() - padding_right();
}

const char* Fl_Input_::expand(const char* p, char* buf, int skip_cr) const {
    const char* e = value_ + size_;
    char* o = buf;
    char* const limit = buf + kLineLimit;
    if (secret()) {
        while (o < limit && p < e) {
            if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
                std::memcpy(o, kBullet, 3);
                o += 3;
            }
            ++p;
        }
        *o = 0;
        return p;
    }
    const int wrapWidth = wrap() ? wrap_width() : 0;
    const bool multi = multiline();
    int widthToLastSpace = 0;
    int wordCount = 0;
    const char* lastSpace = p;
    char* lastSpaceOut = o;
    while (o < limit) {
        if (wrapWidth && (p >= e || isInputSpace(*p))) {
            widthToLastSpace += int(fl_width(lastSpaceOut, int(o - lastSpaceOut)));
            if (p > lastSpace + 1) {
                if (wordCount && widthToLastSpace > wrapWidth) {
                    p = lastSpace;
                    o = lastSpaceOut;
                    break;
                }
                ++wordCount;
            }
            lastSpace = p;
            lastSpaceOut = o;
        }
        if (p >= e) break;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0xC0 && o + fl_utf8len1(char(c)) > limit) break;  // a character is never split
        ++p;
        if (c < ' ' || c == 0x7F) {
            if (c == '\n') {
                if (multi) {
                    --p;
                    if (skip_cr && p > value_ && p[-1] == '\r') --p;
                    break;
                }
                continue;
            }
            if (c == '\r') continue;
            if (c == '\t' && multi) {
                for (int col = fl_utf_nb_char(reinterpret_cast<unsigned char*>(buf), int(o - buf)) % 8; col < 8 && o < limit;
                     ++col)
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

double Fl_Input_::expandpos(const char* p, const char* e, const char* buf, int* chars) const {
    int n = 0;
    if (secret()) {
        for (; p < e; ++p)
            if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) n += 3;
    } else {
        const bool multi = multiline();
        for (; p < e; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < ' ' || c == 0x7F) {
                if (c == '\n' || c == '\r') continue;
                if (c == '\t' && multi) {
                    n += 8 - fl_utf_nb_char(reinterpret_cast<const unsigned char*>(buf), n) % 8;
                    continue;
                }
                n += 2;
            } else {
                ++n;
            }
        }
    }
    n = std::min(n, kLineLimit + 4);
    if (chars) *chars = n;
    return fl_width(buf, n);
}

const char* Fl_Input_::next_line(const char* e) const {
    const char* end = value_ + size_;
    if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') return e + 2;
    if (e < end && (*e == '\n' || *e == ' ')) return e + 1;
    return e;
}

int Fl_Input_::line_start(int i) const {
    if (!multiline()) return 0;
    i = std::clamp(i, 0, size_);
    int j = i;
    while (j > 0 && value_[j - 1] != '\n') --j;
    if (!wrap()) return j;
    fl_font(textfont(), textsize());
    char buf[kLineBuffer];
    const char* p = value_ + j;
    for (;;) {
        const char* e = expand(p, buf, 0);
        if (e - value_ >= i) return int(p - value_);
        const char* next = next_line(e);
        if (next == p) return int(p - value_);
        p = next;
    }
}

int Fl_Input_::line_end(int i, int skip_cr) const {
    if (!multiline()) return size_;
    i = std::clamp(i, 0, size_);
    if (!wrap()) {
        const char* p = value_ + i;
        const char* end = value_ + size_;
        while (p < end && *p != '\n') ++p;
        // A line break of CR LF ends the line at the CR.
        if (skip_cr && p < end && p > value_ + i && p[-1] == '\r') --p;
        return int(p - value_);
    }
    int j = i;
    while (j > 0 && value_[j - 1] != '\n') --j;
    fl_font(textfont(), textsize());
    char buf[kLineBuffer];
    const char* p = value_ + j;
    for (;;) {
        const char* e = expand(p, buf, skip_cr);
        if (e - value_ >= i) return int(e - value_);
        const char* next = next_line(e);
        if (next == p) return int(e - value_);
        p = next;
    }
}

int Fl_Input_::linesPerPage() {
    if (!multiline()) return 1;
    fl_font(textfont(), textsize());
    const int h = fl_height();
    return h > 0 ? std::max(1, this->h() / h) : 1;
}

void Fl_Input_::up_down_position(int i, int keepmark) {
    fl_font(textfont(), textsize());
    char buf[kLineBuffer];
    const char* p = value_ + i;
    const char* e = expand(p, buf, 1);
    // Character boundaries of the line; the largest one left of the kept
    // column wins.
    int bounds[kLineBuffer + 1];
    int count = 0;
    for (const char* t = p; t <= e && count <= kLineBuffer;) {
        bounds[count++] = int(t - value_);
        if (t == e) break;
        t += std::min<int>(fl_utf8len1(*t), int(e - t));
    }
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (expandpos(p, value_ + bounds[mid], buf) <= up_down_pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const int j = count ? bounds[lo] : i;
    position(j, keepmark ? mark_ : j);
    was_up_down = 1;
}

void Fl_Input_::measure_text(bool again) {
    if (!multiline()) return;
    line_count_ = 0;
    max_chars_ = 0;
    max_width_ = 0;
    avg_char_width_ = 0;
    fl_font(textfont(), textsize());
    const int lineH = fl_height();
    if (!again) vbar_w_ = 0;
    char buf[kLineBuffer];
    for (const char* p = value_;;) {
        const char* e = expand(p, buf, 0);
        ++line_count_;
        int chars = 0;
        const double width = expandpos(p, e, buf, &chars);
        max_width_ = std::max(max_width_, int(width));
        max_chars_ = std::max(max_chars_, fl_utf_nb_char(reinterpret_cast<unsigned char*>(buf), chars));
        if (e >= value_ + size_) break;
        const char* next = next_line(e);
        if (next == p) break;
        p = next;
    }
    avg_char_width_ = max_chars_ ? double(max_width_) / max_chars_ : 0;
    int W = w() - Fl::box_dw(box()) - padding_left() - padding_right();
    int H = h() - Fl::box_dh(box()) - padding_top() - padding_bottom();
    const int T = line_count_ * lineH;
    vbar_w_ = hbar_h_ = 0;
    if (hscroll_enabled_ && !wrap()) {
        bool hbar = false;
        if (W < max_width_) {
            hbar = true;
            hbar_h_ = scrollbar_size_;
            H -= scrollbar_size_;
        }
        if (vscroll_enabled_ && H < T) {
            vbar_w_ = scrollbar_size_;
            W -= scrollbar_size_;
            if (!hbar && W < max_width_) {
                hbar_h_ = scrollbar_size_;
                H -= scrollbar_size_;
            }
        }
    } else if (vscroll_enabled_ && H < T) {
        vbar_w_ = scrollbar_size_;
        W -= scrollbar_size_;
    }
    visible_chars_ = avg_char_width_ > 0 ? int(W / avg_char_width_) : 0;
    visible_lines_ = lineH ? H / lineH : 0;
    h_range_ = max_width_ - W;
    v_range_ = T - H;
    first_line_ = 0;
    if (T <= H)
        shown_lines_ = line_count_;
    else
        shown_lines_ = visible_lines_ + (visible_lines_ * lineH < H ? 1 : 0);
    scroll_to_cursor();
    // The bar narrows wrapped lines: lay them out once more without its room.
    if (!again && vbar_w_ && wrap()) measure_text(true);
}

void Fl_Input_::scroll_to_cursor() {
    if (!multiline() || measuring_) return;
    const int W = w() - Fl::box_dw(box()) - padding_left() - padding_right() - vbar_w_;
    const int H = h() - Fl::box_dh(box()) - padding_top() - padding_bottom() - hbar_h_;
    fl_font(textfont(), textsize());
    const int lineH = fl_height();
    const int threshold = lineH / 2;
    // A scroll offset that changes repaints everything.
    if (h_range_ <= 0 && xscroll_) {
        xscroll_ = 0;
        mu_p = 0;
        erase_cursor_only = 0;
    }
    if (v_range_ <= 0 && yscroll_) {
        yscroll_ = 0;
        mu_p = 0;
        erase_cursor_only = 0;
    }
    if (h_range_ <= 0 && v_range_ <= 0) return;
    char buf[kLineBuffer];
    int y = 0, cursorY = 0;
    for (const char* p = value_;;) {
        const char* e = expand(p, buf, 0);
        if (value_ + position_ <= e || e >= value_ + size_) {
            cursorY = y;
            if (h_range_ > 0) {
                const int cx = int(std::lround(expandpos(p, value_ + position_, buf)));
                int newX = xscroll_;
                if (cx > xscroll_ + W - threshold) {
                    const int lineWidth = int(expandpos(p, e, buf));
                    newX = std::min(cx - W + threshold, lineWidth - W + 4);
                } else if (cx < xscroll_ + threshold) {
                    newX = cx - threshold;
                }
                newX = std::max(newX, 0);
                if (newX != xscroll_) {
                    xscroll_ = newX;
                    mu_p = 0;
                    erase_cursor_only = 0;
                }
            }
            break;
        }
        const char* next = next_line(e);
        if (next == p) break;
        p = next;
        y += lineH;
    }
    if (v_range_ > 0) {
        int newY = std::min(cursorY, yscroll_);
        if (cursorY + lineH > newY + H) newY = cursorY - H + lineH;
        newY = std::max(newY, -1);
        if (newY != yscroll_) {
            yscroll_ = newY;
            mu_p = 0;
            erase_cursor_only = 0;
        }
        first_line_ = lineH ? yscroll_ / lineH : 0;
    }
}
