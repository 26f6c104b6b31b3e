#include "syswin/launch_dialog_window.h"

#include "adt/adt_assert.h"

namespace gui {

Window* setDialogStyle(Window* dialog, const adt::SharedPtr<WindowStyle>& style) {
    ADT_ASSERT_TEXT(dialog, "dialog");
    dialog->setStyle(style);
    dialog->resizeToPreferred();
    dialog->layout_damage(FL_LAYOUT_ALL);
    return dialog;
}

}  // namespace gui
