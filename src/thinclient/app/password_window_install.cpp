#include "app/password_window_install.h"

#include "app/app_init_process.h"
#include "app/startup_settings.h"
#include "core/connection_seam.h"
#include "net/server_connection.h"
#include "syswin/password_change_window.h"
#include "syswin/password_session.h"

namespace app {

namespace {

// The validator's flag: the user's interface level from the server is 1.
// The connection does not learn that level yet, so it reads as another.
constexpr bool kSimpleInterfaceLevel = false;

// The session of the current server connection.
class ConnectionPasswordSession : public gui::PasswordSession {
public:
    adt::LongString userName() const override {
        const net::ServerConnection* connection = net::ServerConnection::current();
        return connection ? connection->userName : adt::LongString();
    }
    adt::LongString keptPassword() const override {
        const net::ServerConnection* connection = net::ServerConnection::current();
        return connection ? connection->password : adt::LongString();
    }
    void passwordChanged(const adt::LongString& newPassword) override {
        // A reconnection logs in with the new password.
        if (net::ServerConnection* connection = net::ServerConnection::current()) connection->password = newPassword;
        startupSettings().password = newPassword;
        passwordChangeDemanded() = false;
    }
};

}  // namespace

bool& passwordChangeDemanded() {
    // The login of the connection sets the demand; without a connection
    // nobody asks for a new password, and the flag stands alone.
    if (net::ServerConnection* connection = net::ServerConnection::current())
        return connection->passwordChangeDemanded;
    static bool withoutConnection = false;
    return withoutConnection;
}

gui::Window* makeNewPasswordDialog() {
    if (!core::connectionExists() || !passwordChangeDemanded()) return nullptr;
    return new gui::AskNewPasswordDialog(kSimpleInterfaceLevel);
}

void installPasswordWindow() {
    static ConnectionPasswordSession session;
    gui::setPasswordSession(&session);
    setNewPasswordDialogFactory(&makeNewPasswordDialog);
}

}  // namespace app
