// The shell's side of the program's own file dialog: the dialog's nested
// loop runs the main loop's network stage and the main window's frame,
// and the file-choice entry points get the dialog window.
#pragma once

namespace app {

// Installs both at start-up (UI thread).
void installOwnFileDialogShell();

}  // namespace app
