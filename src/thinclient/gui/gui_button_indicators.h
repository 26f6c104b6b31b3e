// The library's check box and radio button: toolkit indicator buttons
// drawn by their styles, with the library's interfaces and a label beside
// the indicator.
#pragma once

#include "gui/fltk/Fl_Orvo_Check_Button.h"
#include "gui/gui_widget.h"

namespace gui {

// A check box with its label on the right of the indicator.
class CheckButton : public TextWidget<Fl_Orvo_Check_Button> {
public:
    // 120 x 20 (size kind 5).
    static constexpr int kSizeKind = 5;

    // The label is copied.
    explicit CheckButton(const char* label = nullptr);
    ~CheckButton() override;
};

// A radio button: turning it on turns its radio siblings off.
class RadioButton : public TextWidget<Fl_Orvo_Radio_Button> {
public:
    static constexpr int kSizeKind = 5;

    explicit RadioButton(const char* label = nullptr);
    ~RadioButton() override;

    // On: every radio round button of the parent (this one included) is
    // cleared first, then this one set. Nothing when already so.
    void setValue(bool on);

private:
    static void putRadioValue(Fl_Button& button, bool on);
};

}  // namespace gui
