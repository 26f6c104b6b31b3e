// The authorization key files of the start screen's settings menu: the
// ".ppk" files of the per-user keys folder, added from a file the user
// chose and deleted by name.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace gui {

// The key names of one keys folder, read on first use and read again after
// every change made through it.
class AuthorizationKeys {
public:
    // folder: the keys folder; empty (no client folder) lists nothing and
    // refuses changes.
    explicit AuthorizationKeys(adt::LongString folder);
    AuthorizationKeys(const AuthorizationKeys&) = delete;
    AuthorizationKeys& operator=(const AuthorizationKeys&) = delete;

    const adt::LongString& folder() const { return _folder; }
    // The names without ".ppk", in directory order.
    const adt::Array<adt::LongString>& names();
    bool contains(const adt::LongString& name);

    // Copies the chosen file into the folder under its own file name as a
    // file only the user may read (the folder is made, 0700, when missing);
    // a key of that name is replaced. Throws adt::IOException naming the
    // file that failed; the list is dropped only after success.
    void add(const adt::LongString& sourcePath);
    // Deletes the key file of a listed name; any other name is refused, so
    // nothing outside the folder's keys can be removed. Throws
    // adt::IOException with the quoted path and the system's message.
    void remove(const adt::LongString& name);
    // Forgets the list so that the next use reads the folder again.
    void drop() { _listed = false; }

private:
    adt::LongString _folder;
    bool _listed = false;
    adt::Array<adt::LongString> _names;
};

}  // namespace gui
