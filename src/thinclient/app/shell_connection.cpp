#include "app/shell_connection.h"

#include "app/startup_settings.h"
#include "core/client_version.h"
#include "net/launch_helpers.h"
#include "net/server_connection.h"

namespace app {

namespace {

// Login-parameter bit of a login as the operating-system user.
constexpr uint32_t kCurrentUserLogin = 0x2;

}  // namespace

net::LoginParameters loginParametersFromStartup() {
    const StartupSettings& s = startupSettings();
    net::LoginParameters p;
    p.address = s.serverAddress;
    p.database = s.databaseName;
    if (s.windowsUserLogin || s.activeDirectoryLogin) {
        p.flags |= kCurrentUserLogin;
    } else {
        p.user = s.userName;
        p.password = s.password;
    }
    const core::ClientVersion& v = core::programClientVersion();
    p.clientVersion.numbers[0] = uint32_t(v.major);
    p.clientVersion.numbers[1] = uint32_t(v.minor);
    p.clientVersion.numbers[2] = uint32_t(v.build);
    p.clientVersion.numbers[3] = uint32_t(v.revision);
    return p;
}

void shareLoginWithRelaunch() {
    const StartupSettings& s = startupSettings();
    core::LaunchSettings& l = core::launchSettings();
    l.serverAddress = s.serverAddress;
    l.databaseName = s.databaseName;
    l.relaunchDatabaseName = s.databaseName;
    l.userName = s.userName;
    l.password = s.password;
    l.windowsUserLogin = s.windowsUserLogin;
    l.directoryLogin = s.activeDirectoryLogin;
    l.authorizedKeyPath = s.authorizedKeyName;
}

void deleteServerConnection() {
    net::ServerConnection* c = net::ServerConnection::current();
    if (!c) return;
    c->stop();
    c->stopIO();
    delete c;
}

void startServerConnection() {
    deleteServerConnection();
    auto* c = new net::ServerConnection();
    c->setLoginParameters(loginParametersFromStartup());
    c->start();
}

}  // namespace app
