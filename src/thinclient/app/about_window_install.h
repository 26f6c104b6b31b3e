// The About window and the diagnostics report in the program: what they
// show of the server connection, the main loop's frame rates and the SDL
// window, and the registration of the program's link protocol; and the
// connection an exported change history names.
//
// UI thread only.
#pragma once

namespace app {

// Installs the About window's, the diagnostics report's and the change
// history files' sources.
void installAboutWindow();

}  // namespace app
