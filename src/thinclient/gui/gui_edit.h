// The plain single-line text field of dialogs and panels: the toolkit's
// input joined with the library's widget interfaces, without a value
// format, list or hint of its own (gui::Input has those).
#pragma once

#include "gui/fltk/Fl_Input.h"
#include "gui_widget.h"

namespace gui {

// The toolkit input as a library widget: 120 x 20 at (0, 0), no parent,
// the label left of the box, text padded by 2.
class Edit : public TextWidget<Fl_Input> {
public:
    // The pointer is the owner some callers pass; the edit places itself
    // nowhere.
    explicit Edit(void* unused = nullptr);
    ~Edit() override;

    // ICopyable: a secret field reports its selection but gives no text.
    bool can_copy() const override { return true; }
    bool has_selection() const override { return position_ != mark_; }
    std::string selected_text() const override;
    // Puts the selected text (empty without a selection or in a secret
    // field) on the clipboard.
    void copy_selection() override;

private:
    friend void fitHeightToFont(Edit& edit);
};

extern template class Widget<Fl_Input>;
extern template class TextWidget<Fl_Input>;

// Sets the edit's label font and size in the toolkit and makes the edit
// exactly one text line high (font height + box and text insets). The
// height changes in place: no resize reaches the widget, its width and
// position stay.
void fitHeightToFont(Edit& edit);

}  // namespace gui
