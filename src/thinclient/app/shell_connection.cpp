#include "app/shell_connection.h"

#include "app/startup_settings.h"
#include "core/client_version.h"
#include "net/connection_setup.h"
#include "net/launch_helpers.h"
#include "net/server_connection.h"
#include "syswin/launch_connection_service.h"

namespace app {

namespace {

// Login-parameter bit of a login as the operating-system user.
constexpr uint32_t kCurrentUserLogin = 0x2;

void setProgramVersion(net::LoginParameters& p) {
    const core::ClientVersion& v = core::programClientVersion();
    p.clientVersion.numbers[0] = uint32_t(v.major);
    p.clientVersion.numbers[1] = uint32_t(v.minor);
    p.clientVersion.numbers[2] = uint32_t(v.build);
    p.clientVersion.numbers[3] = uint32_t(v.revision);
}

// The start screen's windows start and stop the program's connection here.
class ShellLaunchConnectionService : public gui::LaunchConnectionService {
public:
    void startConnection() override {
        deleteServerConnection();
        // The attempt's key, else (empty) the key file named after the user.
        net::connectionSettings().authorizationKeyName = gui::launchLoginParameters().authorizedKey;
        auto* c = new net::ServerConnection();
        c->setLoginParameters(loginParametersFromLaunchLogin());
        c->start();
    }
    void stopConnection() override {
        // Stopped, not deleted: the main window's frame may still hold it.
        if (net::ServerConnection* c = net::ServerConnection::current()) {
            c->stop();
            c->stopIO();
        }
    }
    adt::LongString lastErrorText() override {
        adt::LongString text, details;
        int32_t code = 0;
        if (net::ServerConnection* c = net::ServerConnection::current()) c->getLastError(text, details, code);
        return text;
    }
    bool connectionExists() override { return net::ServerConnection::current() != nullptr; }
    adt::LongString loginUserName() override {
        net::ServerConnection* c = net::ServerConnection::current();
        return c ? c->userName : adt::LongString();
    }
    adt::MemoryBuffer applicationIcon() override {
        net::ServerConnection* c = net::ServerConnection::current();
        return c ? c->applicationPicture : adt::MemoryBuffer();
    }
};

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
    setProgramVersion(p);
    return p;
}

void shareLoginWithRelaunch() {
    // The values the session logged in with: the command line's, or those of
    // the start screen's last attempt, which replace them there.
    const StartupSettings& s = startupSettings();
    const gui::LaunchLoginParameters& login = gui::launchLoginParameters();
    core::LaunchSettings& l = core::launchSettings();
    l.serverAddress = login.server;
    l.databaseName = login.agent;
    l.relaunchDatabaseName = login.agent;
    l.userName = login.userName;
    l.password = login.password;
    l.windowsUserLogin = login.domainAuthentication && s.windowsUserLogin;
    l.directoryLogin = login.domainAuthentication && !s.windowsUserLogin;
    l.authorizedKeyPath = login.authorizedKey;
}

net::LoginParameters loginParametersFromLaunchLogin() {
    const gui::LaunchLoginParameters& login = gui::launchLoginParameters();
    net::LoginParameters p;
    p.address = login.server;
    p.database = login.agent;
    if (login.domainAuthentication) {
        p.flags |= kCurrentUserLogin;
    } else {
        p.user = login.userName;
        p.password = login.password;
    }
    setProgramVersion(p);
    return p;
}

void publishStartupLogin() {
    const StartupSettings& s = startupSettings();
    gui::LaunchLoginParameters& login = gui::launchLoginParameters();
    login.server = s.serverAddress;
    login.agent = s.databaseName;
    login.userName = s.userName;
    login.password = s.password;
    login.authorizedKey = s.authorizedKeyName;
    login.domainAuthentication = s.windowsUserLogin || s.activeDirectoryLogin;
}

void installLaunchConnectionService() {
    static ShellLaunchConnectionService service;
    gui::setLaunchConnectionService(&service);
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
