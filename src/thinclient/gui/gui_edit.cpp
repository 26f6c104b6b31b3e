// The plain text field and its height fitting.
#include "gui_edit.h"

#include "gui/fltk/fl_input_clipboard.h"

namespace gui {

template class Widget<Fl_Input>;
template class TextWidget<Fl_Input>;

namespace {

constexpr int kEditSizeKind = 5;  // 120 x 20

}  // namespace

Edit::Edit(void*) : TextWidget<Fl_Input>(nullptr, kEditSizeKind) {
    align(FL_ALIGN_LEFT);
}

Edit::~Edit() = default;

std::string Edit::selected_text() const {
    if (secret() || position_ == mark_) return std::string();
    const int b = std::min(position_, mark_), e = std::max(position_, mark_);
    return std::string(value() + b, size_t(e - b));
}

void Edit::copy_selection() {
    const std::string text = selected_text();
    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    if (hooks.put_text) hooks.put_text(text.data(), int(text.size()));
}

void fitHeightToFont(Edit& edit) {
    fl_font(edit.labelfont(), edit.labelsize());
    const int height = fl_height() + Fl::box_dh(edit.box()) + edit.padding_top() + edit.padding_bottom();
    if (height != edit.h()) edit.h(height);
}

}  // namespace gui
