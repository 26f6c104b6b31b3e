// The core's save dialog (core::saveFile asks it where to save) shown as
// the program's file dialog: the desktop's chooser or the program's own
// dialog window, whichever the file dialogs use.
//
// UI thread only.
#pragma once

#include "core/save_dialog.h"

namespace gui {

// The core's save request as a save dialog of the program.
class FileSaveDialog : public core::SaveDialog {
public:
    core::SaveDialogResult show(const core::SaveDialogRequest& request, adt::LongString& path,
                                adt::LongString& error) override;
};

// The shell's start-up: the program's save dialog becomes the core's.
void installFileSaveDialog();

}  // namespace gui
