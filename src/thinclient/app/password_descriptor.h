// The password a starting program receives through an inherited pipe
// ("--password-fd=N"), as the relaunch after an update and the launchers
// hand it over: a command line can be read by every user, a pipe cannot.
#pragma once

#include "adt/adt_strings.h"

namespace app {

// Reads the whole pipe named by the decimal text (a descriptor above the
// standard three) and closes it. False, with password unchanged, when the
// text names no pipe or the pipe holds more than a password can be.
bool readPasswordDescriptor(const char* descriptorText, adt::LongString& password);

}  // namespace app
