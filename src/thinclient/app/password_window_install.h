// The change-password window in the program: the initialisation's
// new-password question and the session the window works on, over the
// server connection and the remembered login settings.
//
// UI thread only.
#pragma once

namespace gui {
class Window;
}

namespace app {

// The server demanded a new password at the current login: the flag the
// connection's login sets from the server's answer (and every new attempt
// clears); a password change the server took clears it.
bool& passwordChangeDemanded();

// The question the initialisation asks: the change-password window when a
// connection exists and a new password is demanded, null otherwise.
gui::Window* makeNewPasswordDialog();

// Installs the question and the session.
void installPasswordWindow();

}  // namespace app
