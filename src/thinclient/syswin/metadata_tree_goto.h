// The small window in which the user of a metadata tree types the id of the
// node to jump to.
#pragma once

#include "adt/adt_strings.h"
#include "gui/gui_window.h"

namespace gui {

class Input;
class Label;
class Button;

// "Переход к узлу": a label, a one-line input and the "Перейти" button.
class GotoNodeDlg : public Window {
public:
    // Fitted to its children, centred on first show, close button.
    static constexpr uint32_t kWindowFlags = SIZE_TO_CONTENT | CENTERED | CLOSE_BUTTON;

    GotoNodeDlg();
    ~GotoNodeDlg() override;

    // Empties the input, shows the window as a popup whose result goes to
    // the receiver, and gives the input the keyboard focus.
    void open(core::CallbackReceiver* receiver, core::Callback::Function handler);
    // The typed text.
    adt::LongString enteredText() const;

    Input& input() { return *_input; }
    Button& gotoButton() { return *_go; }

    int handle(int event) override;

private:
    static void gotoClicked(Fl_Widget* button, void* window);

    Label* _label = nullptr;
    Input* _input = nullptr;
    Button* _go = nullptr;
};

}  // namespace gui
