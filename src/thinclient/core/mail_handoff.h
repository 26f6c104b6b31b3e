// Hands one local file to the user's mail program as the attachment of a
// new message ("xdg-email --attach"). The program itself never builds or
// sends mail, and whether the mail program took the file is not known.
#pragma once

#include "adt/adt_strings.h"

namespace core {

// Every failure is logged at debug level, each line starting with a blank:
// " openFileInMailApp: GetUIObjectOfPath retured failed: 0x80004005." for a
// file that is not there, " openFileInMailApp: sendToPidl is NULL." when no
// mail program can be started.
void openFileInMailApp(const adt::LongString& path);

}  // namespace core
