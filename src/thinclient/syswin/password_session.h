// What the change-password window needs of the logged-in session beyond
// the connection seam: the user name, the password kept from the login and
// the server's demand for a new one. The program's shell installs it over
// its server connection; tests install their own.
//
// UI thread only.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

class PasswordSession {
public:
    virtual ~PasswordSession() = default;
    // The user name of the login (UTF-8).
    virtual adt::LongString userName() const = 0;
    // The password kept from the login (UTF-8).
    virtual adt::LongString keptPassword() const = 0;
    // After a change: the new password replaces the connection's kept one
    // and the program's remembered login password, and the server's demand
    // for a new password is cleared.
    virtual void passwordChanged(const adt::LongString& newPassword) = 0;
};
// Null removes it; the caller keeps it alive.
void setPasswordSession(PasswordSession* session);
PasswordSession* passwordSession();

}  // namespace gui
