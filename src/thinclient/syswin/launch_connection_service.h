// The connection road of the start screen as its windows see it: the
// login values of this process and the service that starts and stops the
// server connection from them. The shell installs the service; without
// one the state window starts nothing and shows the state it reads.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/client_version.h"

namespace gui {

// The values the next connection is made from.
struct LaunchLoginParameters {
    adt::LongString userName;
    adt::LongString password;
    adt::LongString server;
    adt::LongString agent;
    adt::LongString authorizedKey;
    // The operating-system user logs in: the service takes that user's
    // name and an empty password.
    bool domainAuthentication = false;
};

// The process's login values; the state window writes them before it
// starts a connection.
LaunchLoginParameters& launchLoginParameters();

// Starts and stops the server connection for the start screen's windows.
class LaunchConnectionService {
public:
    virtual ~LaunchConnectionService() = default;
    // Replaces any server connection by a new one made from
    // launchLoginParameters() and starts it.
    virtual void startConnection() = 0;
    // Stops the server connection, if any.
    virtual void stopConnection() = 0;
    // The connection's last error message, worded by the connection.
    virtual adt::LongString lastErrorText() = 0;
    // The client version the server offers for self-update.
    virtual core::ClientVersion offeredClientVersion() { return {}; }
    // A server connection object exists (connecting, logged in or stopped).
    virtual bool connectionExists() { return false; }
    // The user name the connection logged in with; empty before a login.
    virtual adt::LongString loginUserName() { return adt::LongString(); }
    // The application picture of the login reply; empty when none came.
    virtual adt::MemoryBuffer applicationIcon() { return adt::MemoryBuffer(); }
};

LaunchConnectionService* launchConnectionService();
// The service outlives every window that uses it; null removes it.
void setLaunchConnectionService(LaunchConnectionService* service);

}  // namespace gui
