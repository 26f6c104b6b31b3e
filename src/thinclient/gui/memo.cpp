#include "gui/memo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/gui_edit_style.h"
#include "gui/style_edit.h"
#include "gui/style_scrollbar.h"

namespace gui {

namespace {

bool memoColorIsSet(Fl_Color c) { return c != toolkit::kUnsetColor; }

}  // namespace

Memo::Memo(Fl_Group* parent) : Widget<Fl_Input>(parent, kSizeKind), Scrollable(this) {
    type(uchar(FL_MULTILINE_INPUT | (type() & FL_INPUT_READONLY)));
    box(Fl_Input::kThemedBox);
    const adt::SharedPtr<ScrollBarStyle>& own = Scrollable::style();
    const ScrollBarStyle& bars = own ? *own : ScrollBarStyle::instance();
    scrollbar_size_ = std::min(int(bars._width), kThinBarLimit);
    if (memoColorIsSet(bg_color_)) color(bg_color_);
    inactive_color_ = EditStyle::instance()._disabledColor;
    readonly_color_ = EditStyle::instance()._readOnlyColor;
}

Memo::~Memo() = default;

const EditStyle& Memo::style() const { return _editStyle ? *_editStyle : EditStyle::instance(); }

int Memo::cornerRoom() const {
    const int radius = style()._radius;
    return radius ? std::min(std::min(w(), h()) / 2, radius) : 0;
}

int Memo::padding_left() const {
    return Fl::box_dx(box()) + horizontalPadding() + cornerRoom() + style()._paddingLeft;
}
int Memo::padding_right() const {
    return Fl::box_dw(box()) + 2 * horizontalPadding() + cornerRoom() + style()._paddingRight;
}
int Memo::padding_top() const { return Fl::box_dy(box()) + verticalPadding() + style()._paddingTop; }
int Memo::padding_bottom() const { return Fl::box_dh(box()) + 2 * verticalPadding() + style()._paddingBottom; }

int Memo::nonClientWidth() const {
    const EditStyle& st = style();
    return Fl::box_dw(box()) + 2 * horizontalPadding() + 2 * cornerRoom() + st._paddingLeft + st._paddingRight;
}
int Memo::nonClientHeight() const {
    const EditStyle& st = style();
    return Fl::box_dh(box()) + 2 * verticalPadding() + st._paddingTop + st._paddingBottom;
}

int Memo::lineHeight() const {
    fl_font(textfont(), textsize());
    return fl_height();
}

void Memo::setPendingText(adt::LongString text) {
    _pendingText = std::move(text);
    _textPending = true;
    redraw();
}

uint32_t Memo::frameState() const {
    if (!active_r()) return EditStyle::kEditDisabled;
    uint32_t state = type() & FL_INPUT_READONLY;
    if (Fl::focus() == this || keeps_selection())
        state += EditStyle::kEditFocused;
    else if (hovered())
        state += EditStyle::kEditHovered;
    if (box() == FL_NO_BOX) state += 0x60;
    return state;
}

void Memo::draw() {
    if (_textPending) {
        // The memo keeps the text; the input shows it in place.
        value(_pendingText.c_str(), int(std::strlen(_pendingText.c_str())));
        position(size_, size_);
        _textPending = false;
    }
    if (input_type() == FL_HIDDEN_INPUT) return;
    if (damage() & FL_DAMAGE_ALL) style().drawFrame(SDL_Rect{x(), y(), w(), h()}, frameState());
    drawtext(x() + padding_left(), y() + padding_top() + 1, w() - nonClientWidth(), h() - nonClientHeight() - 2);
    updateHorzScrollState();
    updateVertScrollState();
    if ((hscroll_enabled_ && !wrap()) || vscroll_enabled_) drawScrollBars(*this, x() + w(), y() + h());
}

void Memo::updateHorzScrollState() {
    if (!hscroll_enabled_ || wrap()) {
        _horzBarNeeded = false;
        return;
    }
    // The input measures across in characters of its average width; the
    // bar takes those units.
    const bool needed = h_range_ > 0;
    _horzBarNeeded = needed;
    int pos = 0;
    if (needed && avg_char_width_ > 0) pos = int(std::ceil(xscroll_ / avg_char_width_));
    const int total = needed ? std::max(max_chars_, 0) : 0;
    const int page = needed ? std::max(visible_chars_, 0) : 0;
    if (horzPos() != pos) setHorzPos(pos);
    if (horzTotal() != total) setHorzTotal(total);
    if (horzPage() != page) setHorzPage(page);
}

void Memo::updateVertScrollState() {
    if (!vscroll_enabled_) {
        _vertBarNeeded = false;
        return;
    }
    // Down in lines, as the input counts them.
    const int lineH = lineHeight();
    const bool needed = v_range_ > 0;
    _vertBarNeeded = needed;
    const int pos = needed && lineH > 0 ? int(std::ceil(double(std::max(yscroll_, 0)) / lineH)) : 0;
    const int total = needed ? std::max(line_count_, 0) : 0;
    const int page = needed ? std::max(visible_lines_, 0) : 0;
    if (vertPos() != pos) setVertPos(pos);
    if (vertTotal() != total) setVertTotal(total);
    if (vertPage() != page) setVertPage(page);
}

void Memo::doHorzScroll(int position) {
    if (!hscroll_enabled_ || wrap()) return;
    xscroll_ = position < 1 ? 0 : std::min(h_range_, int(position * avg_char_width_));
    minimal_update(0);
    updateHorzScrollState();
}

void Memo::doVertScroll(int position) {
    if (!vscroll_enabled_) return;
    const int lineH = lineHeight();
    const int offset = std::max(std::min(v_range_, std::max(position, 0) * lineH), 0);
    first_line_ = lineH ? offset / lineH : 0;
    yscroll_ = offset;
    minimal_update(0);
    updateVertScrollState();
}

int Memo::handle(int event) {
    int used;
    if (interacting() && (handleScrollBars(*this, event) || Fl_Input::handle(event))) {
        used = 1;
    } else if (event == FL_MOUSEWHEEL && Fl::event_inside(this)) {
        const int lineH = lineHeight();
        const int target = std::min(v_range_, yscroll_ + lineH * Fl::event_dy());
        if (lineH > 0) scrollVertTo(int(std::ceil(double(std::max(target, 0)) / lineH)));
        used = 1;
    } else {
        if (event == FL_PUSH && Fl::focus() != this) Fl::focus(this);
        used = handleScrollBars(*this, event);
        if (!used) used = Fl_Input::handle(event);
    }
    switch (event) {
    case FL_ENTER:
    case FL_MOVE:
        if (active_r())
            if (Fl_Window* win = window())
                win->cursor(isOverScrollBar(*this, Fl::event_x(), Fl::event_y()) ? FL_CURSOR_DEFAULT
                                                                                 : FL_CURSOR_INSERT);
        break;
    case FL_LEAVE:
    case FL_HIDE:
        if (active_r())
            if (Fl_Window* win = window()) win->cursor(FL_CURSOR_DEFAULT);
        break;
    case FL_KEYDOWN:
        if (_passArrowKeys && (Fl::event_key() == FL_Left || Fl::event_key() == FL_Right)) return 0;
        break;
    default:
        break;
    }
    return used;
}

void Memo::setValueAndNotify(adt::StringView text) {
    if (!copy_value(text.data(), text.Length())) return;
    set_changed();
    do_callback();
}

void Memo::textInputArea(int& X, int& Y, int& W, int& H, int& caretX, int& offsetY) {
    X = x();
    Y = y();
    W = w();
    H = lineHeight();
    const int start = line_start(position_);
    fl_font(textfont(), textsize());
    caretX = int(fl_width(value_ + start, position_ - start)) - xscroll_;
    int breaks = 0;
    for (int i = 0; i < position_; ++i)
        if (value_[i] == '\n') ++breaks;
    offsetY = H * breaks - yscroll_;
}

}  // namespace gui
