// The user's well-known folders (documents, desktop, downloads) as the
// desktop's user-dirs.dirs names them, read the way xdg-user-dir reads
// them but without running a shell over the file.
#pragma once

#include "adt/adt_strings.h"

namespace platform {

// The value of XDG_<name>_DIR in text (the contents of a user-dirs.dirs
// file), with "$HOME" replaced by home; false when the file does not set
// it in one of the two forms the format allows ("$HOME/…" or an absolute
// path, in double quotes, with \ escaping the next character). A later
// line wins over an earlier one.
bool parseUserDirsEntry(adt::StringView text, adt::StringView name, adt::StringView home, adt::LongString& out);

// The folder XDG_<name>_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (by
// default ~/.config); without an entry $HOME/Desktop for "DESKTOP" and
// $HOME for any other name, as xdg-user-dir answers. Empty without HOME.
adt::LongString userDirectory(const char* name);

}  // namespace platform
