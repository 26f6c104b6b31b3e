// A file path field: an input group and a "..." button that picks a file
// with the open dialog (or the test file of a test run) and checks what is
// typed: a missing file or an extension outside the list turns the frame
// red with a tooltip saying why. UI thread only.
#pragma once

#include <memory>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/input_group.h"

namespace gui {

// An input group with a file-choosing button.
class InputFileSelection : public Group {
public:
    static constexpr int kHeight = 25;
    static constexpr int kButtonWidth = 40;
    // Edge colours of a good and of a rejected path.
    static constexpr uint32_t kGoodEdgeColor = 0xCBCBCB00;
    static constexpr uint32_t kGoodFocusEdgeColor = 0x3484C400;
    static constexpr uint32_t kBadEdgeColor = 88;

    explicit InputFileSelection(Fl_Group* parent = nullptr);
    ~InputFileSelection() override;

    // The "..." button's work: the open dialog, then the chosen file's
    // check. A dialog error is logged and thrown as adt::Exception.
    void chooseFile();
    // Checks the field's text (its callback on every change).
    void checkText();

    InputGroup& group() { return *_group; }
    Button& button() { return *_button; }
    bool valid() const { return _valid; }

    // Comma-separated allowed extensions, also the dialog's filter.
    adt::LongString _extensions;
    // Names of the filter groups of _extensions.
    adt::Array<adt::LongString> _filterNames;
    // Deleted with the widget.
    std::unique_ptr<core::CallbackReceiver> _owned;
    Fl_Callback* _changeCallback = nullptr;
    void* _changeUserData = nullptr;

private:
    static void onButton(Fl_Widget*, void* self);
    static void onTextChanged(Fl_Widget*, void* self);
    void setEdgeColors(uint32_t edge, uint32_t focusEdge);
    void runChangeCallback();
    bool extensionAllowed(const char* text) const;

    InputGroup* _group;
    Button* _button;
    bool _valid = false;
};

// Whether a file or folder exists at the UTF-8 path; errors count as no.
bool inputFileExists(const char* path);

}  // namespace gui
