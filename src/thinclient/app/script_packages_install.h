// What the script packages ask of the program: the theme for "Theme.load",
// the dialogs, windows and processes of "System", the toolkit's current
// window and the colour conversion of script colour arguments.
//
// UI thread only.
#pragma once

namespace app {

// Installs them; part of installProgramHooks.
void installScriptPackages();

}  // namespace app
