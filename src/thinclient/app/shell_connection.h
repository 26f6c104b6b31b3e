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

// The login values of the start screen's current attempt (the process-wide
// launch login values) with this program's version.
net::LoginParameters loginParametersFromLaunchLogin();
// The start-up settings' login become the process-wide launch login values.
void publishStartupLogin();
// Installs the service through which the start screen's windows start and
// stop the connection from the launch login values.
void installLaunchConnectionService();

}  // namespace app
