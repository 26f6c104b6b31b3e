#include "gui/gui_button_indicators.h"

#include "gui/fltk/Fl_Group.h"

namespace gui {

namespace {

// What the indicator buttons set after the mix-ins' defaults.
void settleIndicatorButton(Fl_Button& button, const char* label, Fl_Boxtype downBox) {
    button.box(FL_NO_BOX);
    button.down_box(downBox);
    button.selection_color(0);
    if (label) button.copy_label(label);
    button.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
}

}  // namespace

CheckButton::CheckButton(const char* label) : TextWidget<Fl_Orvo_Check_Button>(nullptr, kSizeKind) {
    settleIndicatorButton(*this, label, FL_DOWN_BOX);
}

CheckButton::~CheckButton() = default;

RadioButton::RadioButton(const char* label) : TextWidget<Fl_Orvo_Radio_Button>(nullptr, kSizeKind) {
    settleIndicatorButton(*this, label, FL_ROUND_DOWN_BOX);
    type(FL_RADIO_BUTTON);
}

RadioButton::~RadioButton() = default;

void RadioButton::putRadioValue(Fl_Button& button, bool on) {
    // value() clears the changed flag, sets the previous value and redraws
    // a button with a box; a boxless indicator repaints too, or its dot
    // would stay.
    if (button.value(on ? 1 : 0) && !button.box()) button.redraw_label();
}

void RadioButton::setValue(bool on) {
    if (on == (value() == 1)) return;
    if (on) {
        if (Fl_Group* group = parent()) {
            for (int i = 0; i < group->children(); ++i)
                if (auto* radio = dynamic_cast<Fl_Radio_Round_Button*>(group->child(i))) putRadioValue(*radio, false);
        }
    }
    putRadioValue(*this, on);
}

}  // namespace gui
