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
// Deletes the connection of the program, stopped first (shut-down and a
// dropped session).
void deleteServerConnection();

}  // namespace app
