// The text input's keys, events and themed drawing.
#include "gui/fltk/Fl_Input.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/fltk/gui_edit_style.h"

namespace {

const int kMiddleButton = FL_Button + 2;

bool isSetColor(Fl_Color c) {
    return c != gui::toolkit::kUnsetColor;
}

// A one-pixel outline in edge and the inside in fill.
void drawEdgedBox(int x, int y, int w, int h, Fl_Color edge, Fl_Color fill) {
    fl_color(fill);
    fl_rectf(x + 1, y + 1, w - 2, h - 2);
    fl_color(edge);
    fl_rect(x, y, w, h);
}

}  // namespace

Fl_Input::Fl_Input(int x, int y, int w, int h, const char* label) : Fl_Input_(x, y, w, h, label) {
    const gui::toolkit::EditStyle& style = gui::toolkit::EditStyle::instance();
    bg_color_ = style.color;
    edge_color_ = style.edgeColor;
    hover_edge_color_ = style.hoverEdgeColor;
    focus_edge_color_ = style.focusEdgeColor;
    inactive_color_ = gui::toolkit::kUnsetColor;
    readonly_color_ = gui::toolkit::kUnsetColor;
    box(kThemedBox);
    color(FL_BACKGROUND2_COLOR, FL_SELECTION_COLOR);
    align(FL_ALIGN_LEFT);
    set_flag(SHORTCUT_LABEL | 0x80000);
}

Fl_Input::~Fl_Input() = default;

bool Fl_Input::wants_virtual_keyboard() const {
    return virtual_keyboard_mode && !readonly();
}

std::string Fl_Input::selected_text() const {
    if (secret() || position_ == mark_) return std::string();
    const int b = std::min(position_, mark_), e = std::max(position_, mark_);
    return std::string(value_ + b, size_t(e - b));
}

int Fl_Input::moved_result(int changed) const {
    if (!Fl::option(OPTION_ARROW_FOCUS)) return 1;
    return changed;
}

int Fl_Input::extend_to(int t) {
    return position(t, Fl::event_state(FL_SHIFT) ? mark_ : t);
}

int Fl_Input::kf_delete_left() {
    if (readonly()) return 1;
    if (position_ != mark_) return cut();
    return replace(position_ - 1, position_, nullptr, 0), 1;
}

int Fl_Input::kf_delete_right() {
    if (readonly()) return 1;
    if (position_ != mark_) return cut();
    return replace(position_, position_ + 1, nullptr, 0), 1;
}

int Fl_Input::kf_cut() {
    if (readonly()) return 1;
    copy(1);
    cut();
    return 1;
}

int Fl_Input::kf_paste() {
    if (readonly()) return 1;
    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    if (hooks.has_text && hooks.has_text()) handle(FL_PASTE);
    return 1;
}

int Fl_Input::kf_lines_up(int n) {
    if (line_start(position_) == 0) return moved_result(0);
    int i = position_;
    while (n-- > 0) {
        const int s = line_start(i);
        if (s == 0) {
            i = 0;
            break;
        }
        i = s - 1;
    }
    up_down_position(line_start(i), Fl::event_state(FL_SHIFT));
    return 1;
}

int Fl_Input::kf_lines_down(int n) {
    if (line_end(position_) >= size_) return moved_result(0);
    int i = position_;
    while (n-- > 0) {
        const int e = line_end(i);
        if (e >= size_) {
            i = e;
            break;
        }
        i = e + 1;
    }
    up_down_position(i, Fl::event_state(FL_SHIFT));
    return 1;
}

int Fl_Input::handle_key() {
    const char* text = Fl::event_text();
    const int length = Fl::event_length();
    // Typed text.
    if (length && text && static_cast<unsigned char>(text[0]) >= ' ' && text[0] != 0x7F) {
        const int kind = input_type();
        if (kind == FL_FLOAT_INPUT || kind == FL_INT_INPUT) {
            const int s = std::min(position_, mark_);
            const char c = text[0];
            bool accepted = false;
            if (s == 0 && (c == '+' || c == '-'))
                accepted = true;
            else if (c >= '0' && c <= '9')
                accepted = true;
            else if (s == 1 && size_ && value_[0] == '0' && (c == 'x' || c == 'X'))
                accepted = true;
            else if (s > 1 && size_ > 1 && value_[0] == '0' && (value_[1] == 'x' || value_[1] == 'X') &&
                     std::isxdigit(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
                accepted = true;
            else if (kind == FL_FLOAT_INPUT && c && std::strchr(".eE+-", c))
                accepted = true;
            if (accepted && !readonly()) replace(position_, mark_, &c, 1);
            return 1;
        }
        if (readonly()) return 1;
        replace(position_, mark_, text, length);
        return 1;
    }

    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_CTRL | FL_ALT | FL_META);
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    switch (key) {
    case FL_BackSpace:
        if (!mods) return kf_delete_left();
        if (mods == FL_CTRL) {
            if (readonly()) return 1;
            if (position_ != mark_) return cut(), 1;
            replace(word_start(position_), position_, nullptr, 0);
            return 1;
        }
        return 0;
    case FL_Delete:
        if (!mods) {
            if (shift && position_ != mark_) return kf_cut();
            return kf_delete_right();
        }
        if (mods == FL_CTRL) {
            if (readonly()) return 1;
            if (position_ != mark_) return cut(), 1;
            replace(position_, word_end(position_), nullptr, 0);
            return 1;
        }
        return 0;
    case FL_Insert:
        if (!mods) return shift ? kf_paste() : 1;
        if (mods == FL_CTRL) return copy(1), 1;
        return 0;
    case FL_Left:
    case FL_Right: {
        if (mods == FL_CTRL) {
            extend_to(key == FL_Left ? word_start(position_) : word_end(position_));
            return 1;
        }
        if (mods && mods != FL_META) return 0;
        int t;
        if (key == FL_Left) {
            t = position_ - 1;
            if (position_ >= 2 && value_[position_ - 1] == '\n' && value_[position_ - 2] == '\r') t = position_ - 2;
            // Whole characters backwards.
            while (t > 0 && (static_cast<unsigned char>(value_[t]) & 0xC0) == 0x80) --t;
        } else {
            t = position_ + 1;
            if (position_ + 1 < size_ && value_[position_] == '\r' && value_[position_ + 1] == '\n')
                t = position_ + 2;
            while (t < size_ && (static_cast<unsigned char>(value_[t]) & 0xC0) == 0x80) ++t;
        }
        return moved_result(extend_to(t));
    }
    case FL_Up:
        if (!mods) return kf_lines_up(1);
        if (mods == FL_CTRL) {
            const int s = line_start(position_);
            const int t = (s == position_ && position_ > 0) ? line_start(position_ - 1) : s;
            return moved_result(extend_to(t));
        }
        return 0;
    case FL_Down:
        if (!mods) return kf_lines_down(1);
        if (mods == FL_CTRL) {
            const int e = line_end(position_);
            const int t = (e == position_ && position_ < size_) ? line_end(position_ + 1) : e;
            return moved_result(extend_to(t));
        }
        return 0;
    case FL_Page_Up:
        if (!mods || mods == FL_CTRL || mods == FL_ALT) return kf_lines_up(linesPerPage());
        return 0;
    case FL_Page_Down:
        if (!mods || mods == FL_CTRL || mods == FL_ALT) return kf_lines_down(linesPerPage());
        return 0;
    case FL_Home:
        if (!mods) return moved_result(extend_to(line_start(position_)));
        if (mods == FL_CTRL) return extend_to(0), 1;
        return 0;
    case FL_End:
        if (!mods) return moved_result(extend_to(line_end(position_, 1)));
        if (mods == FL_CTRL) return extend_to(size_), 1;
        return 0;
    case FL_Enter:
    case FL_KP_Enter:
        if (when() & FL_WHEN_ENTER_KEY) {
            position(size_, 0);
            maybe_do_callback();
            return 1;
        }
        if (multiline() && !readonly()) return replace(position_, mark_, "\n", 1), 1;
        return 0;
    case FL_Tab:
        if (mods || shift || tab_nav_ || !multiline()) return 0;
        break;
    default:
        if (mods == FL_CTRL) {
            switch (key) {
            case 'a':
                return position(0, size_), 1;
            case 'c':
                return copy(1), 1;
            case 'v':
                return kf_paste();
            case 'x':
                return kf_cut();
            case 'z':
                if (readonly()) return 1;
                return undo(), 1;
            default:
                break;
            }
        }
        break;
    }

    // Control characters of the event text.
    const int c = length && text ? static_cast<unsigned char>(text[0]) : (key == FL_Tab ? 9 : 0);
    switch (c) {
    case 8:
        return kf_delete_left();
    case 9:
    case 10:
    case 12:
    case 13: {
        if (readonly()) return 1;
        const int kind = input_type();
        if (kind == FL_FLOAT_INPUT || kind == FL_INT_INPUT) return 0;
        const char ch = char(c);
        replace(position_, mark_, &ch, 1);
        return 1;
    }
    default:
        return 0;
    }
}

int Fl_Input::handle(int event) {
    const int X = x() + padding_left();
    const int Y = y() + padding_top();
    switch (event) {
    case FL_PUSH: {
        fl_interactive_press = true;
        if (Fl::option(OPTION_DND_TEXT)) {
            const int oldPosition = position_, oldMark = mark_;
            measuring_ = 1;
            handle_mouse(X, Y, 0);
            const int p = position_;
            position_ = oldPosition;
            mark_ = oldMark;
            measuring_ = 0;
            if (Fl::focus() == this && !Fl::event_state(FL_SHIFT) && !secret() &&
                ((mark_ <= p && p < position_) || (position_ <= p && p < mark_))) {
                drag_start = p;
                return 1;
            }
            drag_start = -1;
        }
        if (Fl::focus() != this) {
            Fl::focus(this);
            handle(FL_FOCUS);
        }
        break;
    }
    case FL_RELEASE:
        if (Fl::event_key() == kMiddleButton) {
            Fl::e_is_click = 0;
        } else if (!Fl::event_is_click()) {
            copy(0);
        } else if (drag_start >= 0 && !Fl::event_state(FL_BUTTON3)) {
            position(drag_start);
            drag_start = -1;
        } else if (Fl::event_clicks()) {
            copy(0);
        } else if (Fl::event_state(FL_BUTTON3)) {
            context_request(Fl::event_x(), Fl::event_y());
        }
        if (wants_virtual_keyboard() && open_virtual_keyboard)
            open_virtual_keyboard(this, Fl::event_x() - 20, Fl::event_y() + 10);
        return 1;
    case FL_ENTER:
    case FL_MOVE:
        hovered_ = active_r() ? 1 : 0;
        break;
    case FL_LEAVE:
        hovered_ = 0;
        break;
    case FL_DRAG:
        if (Fl::option(OPTION_DND_TEXT) && drag_start >= 0) {
            if (Fl::event_is_click()) return 1;
            dnd_save_position = position_;
            dnd_save_mark = mark_;
            dnd_save_focus = this;
            copy(0);
            return 1;
        }
        break;
    case FL_FOCUS:
        switch (Fl::event_key()) {
        case FL_Tab:
            position(size_, 0);
            break;
        case FL_Left:
            position(size_);
            break;
        case FL_Right:
            position(0);
            break;
        case FL_Up:
            up_down_position(line_start(size_), 0);
            break;
        case FL_Down:
            up_down_position(0, 0);
            break;
        default:
            position(position_, mark_);
            break;
        }
        break;
    case FL_KEYBOARD:
        if (Fl::event_key() == FL_Tab && multiline() && !tab_nav_ && !Fl::event_state(FL_SHIFT) && size_ &&
            ((position_ == 0 && mark_ == size_) || (mark_ == 0 && position_ == size_))) {
            position(size_);
            return 1;
        }
        if (active_r() && window() && Fl::belowmouse() == this) window()->cursor(255);
        return handle_key();
    case FL_DND_ENTER:
        Fl::belowmouse(this);
        if (dnd_save_focus != this) {
            dnd_save_position = position_;
            dnd_save_mark = mark_;
            dnd_save_focus = Fl::focus();
            Fl::focus(this);
            handle(FL_FOCUS);
        }
        [[fallthrough]];
    case FL_DND_DRAG:
        handle_mouse(X, Y, 0);
        return 1;
    case FL_DND_LEAVE:
        position(dnd_save_position, dnd_save_mark);
        if (dnd_save_focus && dnd_save_focus != this) {
            Fl::focus(dnd_save_focus);
            handle(FL_UNFOCUS);
        }
        dnd_save_focus = nullptr;
        return 1;
    case FL_DND_RELEASE:
        if (dnd_save_focus == this) {
            // Text dragged inside this input: the dragged range goes away
            // and the drop point shifts back over it when it lay after it.
            int old = position_;
            const int b = std::min(dnd_save_position, dnd_save_mark);
            const int e = std::max(dnd_save_position, dnd_save_mark);
            if (old > b) old = old >= e ? old - (e - b) : b;
            replace(b, e, nullptr, 0);
            position(old);
        } else if (dnd_save_focus) {
            dnd_save_focus->handle(FL_UNFOCUS);
        }
        dnd_save_focus = nullptr;
        take_focus();
        return 1;
    default:
        break;
    }
    return handletext(event, X, Y);
}

void Fl_Input::draw() {
    if (input_type() == FL_HIDDEN_INPUT) return;
    Fl_Boxtype b = box();
    if (type() != FL_NORMAL_OUTPUT && b != FL_NO_BOX && b != FL_FLAT_BOX && b != FL_THIN_UP_BOX &&
        b != FL_THIN_DOWN_BOX && b != 64 && b != 65) {
        b = hovered() ? kThemedHoverBox : kThemedBox;
        box(b);
        themed_ = true;
    }
    if (damage() & FL_DAMAGE_ALL) {
        const bool active = active_r();
        const Fl_Color c = active ? color() : fl_inactive(color());
        if (isSetColor(inactive_color_) && !active) {
            draw_box_active_look(b, x(), y(), w(), h(), inactive_color_);
        } else if (isSetColor(readonly_color_) && readonly() && active) {
            draw_box_active_look(b, x(), y(), w(), h(), readonly_color_);
        } else if (!hovered() && isSetColor(edge_color_) && b != FL_NO_BOX && b != FL_FLAT_BOX) {
            drawEdgedBox(x(), y(), w(), h(), active ? edge_color_ : fl_inactive(edge_color_), c);
        } else if (hovered() && isSetColor(hover_edge_color_) && b != FL_NO_BOX && b != FL_FLAT_BOX) {
            drawEdgedBox(x(), y(), w(), h(), active ? hover_edge_color_ : fl_inactive(hover_edge_color_), c);
        } else {
            draw_box();
        }
    }
    drawtext(x() + padding_left(), y() + padding_top(), w() - padding_left() - padding_right(),
             h() - padding_top() - padding_bottom());
    if (themed_ && (Fl::focus() == this || keeps_selection()) && Fl::visible_focus() && Fl::scheme() &&
        std::strcmp(Fl::scheme(), "orvo_theme") == 0) {
        Fl_Color frame;
        if (hovered() && isSetColor(hover_edge_color_))
            frame = hover_edge_color_;
        else if (isSetColor(focus_edge_color_))
            frame = focus_edge_color_;
        else
            frame = fl_color_average(FL_SELECTION_COLOR, FL_BLACK, 0.8f);
        fl_color(frame);
        fl_rect(x(), y(), w(), h());
    }
}
