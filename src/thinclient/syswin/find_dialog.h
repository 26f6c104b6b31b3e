// The small search-text dialog: a text field and three buttons that tell
// the owner the user wants the next or the first match.
#pragma once

#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/gui_window.h"

namespace gui {

class Button;
class Group;
class Input;
class Label;
class Spacer;

// The search-text dialog; the owner does the searching.
class FindDialog : public Window {
public:
    static constexpr uint32_t kFindDialogFlags = 0x23C;
    static constexpr int kMinWidth = 448;
    static constexpr int kMinHeight = 132;

    explicit FindDialog(const adt::LongString& caption);
    ~FindDialog() override;

    int handle(int event) override;

    // Fired with the dialog as sender; an unbound one is skipped.
    core::Callback _findNext;
    core::Callback _findFromStart;
    Label* _label = nullptr;
    Input* _input = nullptr;
    Group* _buttonRow = nullptr;
    Group* _inputRow = nullptr;
    Spacer* _rowGap = nullptr;
    Spacer* _buttonGap1 = nullptr;
    Spacer* _buttonGap2 = nullptr;
    Button* _fromStartButton = nullptr;
    Button* _nextButton = nullptr;
    Button* _closeButton = nullptr;

private:
    static void findNextClicked(Fl_Widget* button, void* dialog);
    static void findFromStartClicked(Fl_Widget* button, void* dialog);
    static void closeButtonClicked(Fl_Widget* button, void* dialog);
};

}  // namespace gui
