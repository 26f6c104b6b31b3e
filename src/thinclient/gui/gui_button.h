// The library's push buttons: the plain push button, the image button that
// centres its icon over its label, and the hold button that repeats its
// callback while it is held down.
#pragma once

#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/gui_widget.h"

namespace gui {

// A push button with a label and an optional image-list icon, drawn by its
// button style.
class Button : public TextWidget<Fl_Orvo_Button> {
public:
    // Push buttons are 100 x 26 (size kind 6).
    static constexpr int kSizeKind = 6;
    static constexpr int kHorizontalPadding = 10;
    static constexpr int kVerticalPadding = 2;

    // The label is copied; icon < 1 means none.
    explicit Button(const char* label = nullptr, int icon = 0);
    ~Button() override;

private:
};

// A button whose icon sits centred in it, the label centred under the
// icon's top.
class ImageButton : public Button {
public:
    explicit ImageButton(const char* label = nullptr, int icon = 0) : Button(label, icon) {}

    void layout_content(int X, int Y, int W, int H, int& text_x, int& text_y, int text_w, int text_h, int& icon_x,
                        int& icon_y) const override;
};

// A button that runs its callback again every 0.25 s while the left mouse
// button holds it down inside; dragged out, the repeats stop for good.
class HoldButton : public Button {
public:
    static constexpr double kRepeatSeconds = 0.25;

    explicit HoldButton(const char* label = nullptr, int icon = 0) : Button(label, icon) {}
    ~HoldButton() override;

    bool holding() const { return _holding; }
    bool mouseOver() const { return _mouseOver; }

    int handle(int event) override;

private:
    static void repeat(void* self);

    uchar _mouseOver = 0;
    uchar _holding = 0;
};

}  // namespace gui
