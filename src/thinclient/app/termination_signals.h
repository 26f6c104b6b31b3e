// SIGTERM and SIGINT as against the window's close button: an end the
// session or the user's shell asks for cannot wait for someone to answer
// the windows open on the screen.
#pragma once

namespace app {

// Notes each SIGTERM and SIGINT and hands it on to the handler installed
// before (the video layer's, which turns it into a quit request). Called
// once the video layer is up.
void watchTerminationSignals();

// A termination signal has arrived since the start (or the last reset).
bool terminationSignalled();
void resetTerminationSignalled();

}  // namespace app
