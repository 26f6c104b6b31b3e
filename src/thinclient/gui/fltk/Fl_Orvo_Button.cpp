#include "gui/fltk/Fl_Orvo_Button.h"

#include <cmath>
#include <cstring>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"

namespace {

bool leftButton() {
    return Fl::event_button() == 1;
}

// ceil((a - b) / 2): the half of the free space, the odd pixel first.
int halfOfRest(int a, int b) {
    return int(std::ceil((a - b) * 0.5));
}

// The widest line of a label and the number of its lines.
int widestLabelLine(const char* text) {
    int widest = 0;
    while (text && *text) {
        const char* end = std::strchr(text, '\n');
        const int n = end ? int(end - text) : int(std::strlen(text));
        const int w = int(std::lround(fl_width(text, n)));
        if (w > widest) widest = w;
        text = end ? end + 1 : nullptr;
    }
    return widest;
}

}  // namespace

Fl_Orvo_Button::Fl_Orvo_Button(int x, int y, int w, int h, const char* label) : Fl_Button(x, y, w, h, label) {}

Fl_Orvo_Button::~Fl_Orvo_Button() = default;

std::shared_ptr<gui::toolkit::ButtonStyle> Fl_Orvo_Button::current_style() const {
    return style_ ? style_ : gui::toolkit::ButtonStyle::instance();
}

bool Fl_Orvo_Button::look_override(int) const {
    return false;
}

int Fl_Orvo_Button::state_flags() const {
    const bool m = look_override(0);
    const bool isPressed = (pressed_ && !m) || look_override(1);
    const bool isHover = hovered_ && !m;
    const bool isFocused = Fl::focus() == this && !m;
    int flags;
    if (!active_r())
        flags = gui::toolkit::kButtonInactive;
    else if (isPressed)
        flags = gui::toolkit::kButtonPressed;
    else if (isHover)
        flags = gui::toolkit::kButtonHover;
    else if (isFocused)
        return gui::toolkit::kButtonFocused;
    else
        flags = 0;
    if (box() == FL_NO_BOX) flags |= gui::toolkit::kButtonNoBox;
    return flags;
}

void Fl_Orvo_Button::set_window_cursor(int kind) {
    if (Fl_Window* win = window()) win->cursor(kind);
}

int Fl_Orvo_Button::handle(int event) {
    const unsigned styleFlags = current_style()->flags;
    switch (event) {
    case FL_PUSH:
        if (leftButton() && Fl::event_inside(this)) {
            pressed_ = 1;
            set_window_cursor((styleFlags & gui::toolkit::ButtonStyle::kHandWhilePressed) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
        }
        break;
    case FL_RELEASE:
        hovered_ = 0;
        if (leftButton() && Fl::event_inside(this)) {
            pressed_ = 0;
            set_window_cursor((styleFlags & gui::toolkit::ButtonStyle::kHandOnHover) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
        }
        break;
    case FL_ENTER:
        if (active_r())
            set_window_cursor((styleFlags & gui::toolkit::ButtonStyle::kHandOnHover) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
        break;
    case FL_LEAVE:
    case FL_HIDE:
        hovered_ = 0;
        if ((styleFlags & gui::toolkit::ButtonStyle::kHandOnHover) && active_r()) set_window_cursor(FL_CURSOR_DEFAULT);
        break;
    case FL_DRAG:
        if (leftButton()) pressed_ = Fl::event_inside(this) ? 1 : 0;
        break;
    case FL_KEYBOARD:
        if (Fl::event_key() == FL_Enter && !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT)) {
            do_callback();
            return 1;
        }
        break;
    case FL_MOVE:
        hovered_ = 1;
        return 1;
    default:
        break;
    }
    return Fl_Button::handle(event);
}

void Fl_Orvo_Button::layout_content(int X, int Y, int W, int H, int& text_x, int& text_y, int text_w, int text_h,
                                    int& icon_x, int& icon_y) const {
    const int s = icon_side();
    const bool left = align() & FL_ALIGN_LEFT, right = align() & FL_ALIGN_RIGHT;
    const int pair = text_w + s + 3;
    switch (icon_layout_) {
    case FL_ICON_BEFORE_TEXT:
        if (left) {
            icon_x = X;
            text_x = X + 3 + s;
        } else if (right) {
            icon_x = X + W - pair;
            text_x = X + W - text_w;
        } else {
            icon_x = X + halfOfRest(W, pair);
            text_x = icon_x + 3 + s;
        }
        icon_y = Y + halfOfRest(H, s);
        text_y = Y + halfOfRest(H, text_h);
        break;
    case FL_ICON_AFTER_TEXT:
        if (left) {
            text_x = X;
            icon_x = X + text_w + 3;
        } else if (right) {
            icon_x = X + W - s;
            text_x = X + W - pair;
        } else {
            text_x = X + halfOfRest(W, pair);
            icon_x = text_x + text_w + 3;
        }
        icon_y = Y + halfOfRest(H, s);
        text_y = Y + halfOfRest(H, text_h);
        break;
    case FL_ICON_ABOVE_TEXT:
        icon_x = X + halfOfRest(W, s);
        icon_y = Y + halfOfRest(H, s + text_h + 3);
        text_x = X + halfOfRest(W, text_w);
        text_y = icon_y + s + 3;
        break;
    case FL_ICON_BELOW_TEXT:
        text_x = X + halfOfRest(W, text_w);
        text_y = Y + halfOfRest(H, s + text_h + 3);
        icon_x = X + halfOfRest(W, s);
        icon_y = text_y + text_h + 3;
        break;
    default:
        break;
    }
}

void Fl_Orvo_Button::draw() {
    if (type() == FL_HIDDEN_BUTTON || w() <= 0 || h() <= 0) return;
    const std::shared_ptr<gui::toolkit::ButtonStyle> style = current_style();
    const bool valueLook = value_ && !look_override(0);
    const int flags = state_flags();
    style->drawBackground(x(), y(), w(), h(), flags);
    const Fl_Color background = style->backgroundColor(flags);

    int X = x() + Fl::box_dx(box()), W = w() - Fl::box_dw(box());
    if (W > 11 && (align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
        X += 3;
        W -= 6;
    }
    const int Y = y() + Fl::box_dy(box()), H = h() - Fl::box_dh(box());
    int tx = X, ty = Y, tw = W, th = H, ix = X, iy = Y;
    if (icon_ > 0) {
        fl_font(style->font, style->fontSize());
        tw = widestLabelLine(label());
        th = fl_height();
        layout_content(X, Y, W, H, tx, ty, tw, th, ix, iy);
    }

    Fl_Color text = style->textColor;
    const int state = gui::toolkit::ButtonStyle::colourState(flags);
    const Fl_Color byState = state == gui::toolkit::kButtonHover       ? style->hoverTextColor
                             : state == gui::toolkit::kButtonPressed   ? style->pressedTextColor
                             : state == gui::toolkit::kButtonInactive  ? style->inactiveTextColor
                             : state == gui::toolkit::kButtonFocused   ? style->focusedTextColor
                                                              : gui::toolkit::kUnsetColor;
    if (byState != gui::toolkit::kUnsetColor) text = byState;
    if (labeltype() == FL_NORMAL_LABEL && valueLook && !(style->flags & gui::toolkit::ButtonStyle::kPlainValueText))
        text = fl_contrast(text, background);
    if (align() & FL_ALIGN_INSIDE) {
        const Fl_Color saved = labelcolor();
        labelcolor(text);
        draw_label(tx, ty, tw, th);
        labelcolor(saved);
    }

    if (has_arrow_) {
        const int ax = x() + w() - 8;
        const int cy = y() + int(std::ceil((h() - 6) * 0.5)) + 3;
        fl_color(active() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
        fl_line(ax, cy - 3, ax + 4, cy - 3);
        fl_line(ax, cy, ax + 4, cy);
        fl_line(ax + 1, cy + 1, ax + 3, cy + 1);
        fl_line(ax + 2, cy + 2, ax + 2, cy + 2);
    }

    if (icon_ > 0 && icon_drawer) {
        const bool greyed = !active_r() && !(style->flags & gui::toolkit::ButtonStyle::kKeepIconColours);
        Fl_Icon_Recolor recolor;
        const bool recolored = style->flags & gui::toolkit::ButtonStyle::kRecolorIcon;
        if (recolored) {
            for (int i = 0; i < 4; ++i) recolor.colors[i] = style->iconColors[i];
            recolor.state = state == gui::toolkit::kButtonHover     ? FL_ICON_STATE_HOVER
                            : state == gui::toolkit::kButtonPressed ? FL_ICON_STATE_PRESSED
                            : state == gui::toolkit::kButtonFocused ? FL_ICON_STATE_FOCUSED
                                                           : FL_ICON_STATE_NORMAL;
        }
        icon_drawer(icon_, icon_size_, ix, iy, greyed, recolored ? &recolor : nullptr);
    }
}
