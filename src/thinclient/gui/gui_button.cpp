#include "gui/gui_button.h"

#include <cmath>

namespace gui {

namespace {

// ceil((a - b) / 2), truncated to an integer.
int halfOfFreeSpace(int a, int b) {
    return int(std::ceil((a - b) / 2.0));
}

}  // namespace

Button::Button(const char* label, int icon) : TextWidget<Fl_Orvo_Button>(nullptr, kSizeKind) {
    box(FL_UP_BOX);
    set_flag(SHORTCUT_LABEL);
    value_ = 0;
    oldval = 0;
    if (label) copy_label(label);
    align(FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    setPadding(kHorizontalPadding, kVerticalPadding);
    icon_ = icon;
}

Button::~Button() = default;

void ImageButton::layout_content(int X, int Y, int W, int H, int& text_x, int& text_y, int text_w, int text_h,
                                 int& icon_x, int& icon_y) const {
    const int side = icon_side();
    icon_x = X + halfOfFreeSpace(W, side);
    icon_y = Y + halfOfFreeSpace(H, side);
    text_x = X + halfOfFreeSpace(W, text_w);
    text_y = icon_y + halfOfFreeSpace(H, text_h);
}

HoldButton::~HoldButton() {
    Fl::remove_timeout(&HoldButton::repeat, this);
}

int HoldButton::handle(int event) {
    const bool left = Fl::event_button() == 1;
    switch (event) {
    case FL_PUSH:
        if (left && Fl::event_inside(this)) {
            _holding = 1;
            Fl::add_timeout(kRepeatSeconds, &HoldButton::repeat, this);
        }
        break;
    case FL_RELEASE:
        _mouseOver = 0;
        // A release anywhere ends the hold, so no repeat outlives the press.
        if (left) _holding = 0;
        break;
    case FL_DRAG:
        if (left && _holding) _holding = Fl::event_inside(this) ? 1 : 0;
        break;
    case FL_LEAVE:
        _mouseOver = 0;
        break;
    case FL_HIDE:
        _mouseOver = 0;
        _holding = 0;
        break;
    case FL_MOVE:
        _mouseOver = 1;
        break;
    default:
        break;
    }
    // The push button keeps the look, the cursor and the Enter key.
    return Fl_Orvo_Button::handle(event);
}

void HoldButton::repeat(void* self) {
    auto* button = static_cast<HoldButton*>(self);
    if (!button->_holding) return;
    button->do_callback();
    // The callback may have let go of the button (hidden it, ended the hold).
    if (button->_holding) Fl::add_timeout(kRepeatSeconds, &HoldButton::repeat, self);
}

}  // namespace gui
