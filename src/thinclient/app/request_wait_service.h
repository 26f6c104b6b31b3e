// The program's wait window for a request whose result is read as a
// stream: the request shows as a task of the process-wide wait-window
// stack (the wait text as its caption, the request's state or the server's
// message as its text, the server's progress levels as further rows), and
// the program's loop runs until the request no longer waits, the user
// stops it in the window, or the program closes.
//
// UI thread only.
#pragma once

namespace app {

// Makes the service the one the request wait calls (start-up).
void installRequestWaitService();

}  // namespace app
