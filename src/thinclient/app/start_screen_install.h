// The start screen in the program: the host through which its tiles reach
// the connection road and the shell's windows, and the main window's hooks
// that show it, follow the connection with it and take it down after the
// login. UI thread only.
#pragma once

namespace app {

// Installs the host, the connection service and the main window's start
// screen hooks, and publishes the start-up login values for the screen.
void installStartScreen();
// Takes a start screen still shown down (its connections are written);
// before the main window goes at shut-down.
void removeStartScreen();

}  // namespace app
