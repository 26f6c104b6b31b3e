// The shell's own start of the server connection: the direct login of the
// command line, and every later start from the process-wide login values.
#pragma once

#include "net/login.h"

namespace app {

// The login values of the start-up settings with this program's version.
net::LoginParameters loginParametersFromStartup();
// Stops and deletes an existing connection, then creates the connection
// with the start-up login values and starts it.
void startServerConnection();
// Copies this session's login from the start-up settings into the launch
// settings, from which the relaunch after an update starts the new client.
void shareLoginWithRelaunch();
// Deletes the connection of the program, stopped first (shut-down and a
// dropped session).
void deleteServerConnection();

}  // namespace app
