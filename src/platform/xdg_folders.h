// The freedesktop.org folders that desktop files live in: the user's data
// folder and the system's, and the user's desktop.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace platform {

// $XDG_DATA_HOME, else ~/.local/share; empty without either.
adt::LongString dataHomeFolder();
// The data folder first, then each folder of $XDG_DATA_DIRS (by default
// /usr/local/share and /usr/share); only absolute paths count.
adt::Array<adt::LongString> dataFolders();
// The user's desktop as the desktop's helper names it; empty when the
// helper cannot be run or names no absolute path.
adt::LongString desktopFolder();

}  // namespace platform
