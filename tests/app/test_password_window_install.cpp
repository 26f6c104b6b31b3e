// The change-password window in the program: asked only with a connection
// and a demanded new password, and a change the server took becomes the
// password the connection and the login settings keep, clearing the demand.
#include <catch2/catch.hpp>

#include "app/app_init_process.h"
#include "app/password_window_install.h"
#include "app/startup_settings.h"
#include "dialog_test_util.h"
#include "font_test_util.h"
#include "net/server_connection.h"
#include "syswin/password_change_window.h"
#include "syswin/password_session.h"
#include "test_helpers.h"

namespace {

// The demand, the login settings' password and the installed session are
// put back afterwards.
struct PasswordInstallScope {
    PasswordInstallScope() : savedPassword(app::startupSettings().password) { app::installPasswordWindow(); }
    ~PasswordInstallScope() {
        app::passwordChangeDemanded() = false;
        app::startupSettings().password = savedPassword;
        gui::setPasswordSession(nullptr);
        app::setNewPasswordDialogFactory(nullptr);
    }
    adt::LongString savedPassword;
};

}  // namespace

TEST_CASE("The change-password window is asked only when the server demands it", "[password]") {
    // The program's standard fonts, whatever an earlier test left.
    fonttest::FontWorld fonts;
    gui::startFonts(fonttest::programFolder().c_str());
    guitest::DialogScene scene;
    PasswordInstallScope scope;
    CHECK(app::makeNewPasswordDialog() == nullptr);
    app::passwordChangeDemanded() = true;
    CHECK(app::makeNewPasswordDialog() == nullptr);
    guitest::VersionSeam seam(0x050207FB);
    gui::Window* window = app::makeNewPasswordDialog();
    REQUIRE(window);
    CHECK(dynamic_cast<gui::AskNewPasswordDialog*>(window));
    delete window;
}

TEST_CASE("A password change replaces the kept passwords and clears the demand", "[password]") {
    PasswordInstallScope scope;
    net::ServerConnection connection;
    connection.userName = "Пётр";
    connection.password = "Secret-pw1";
    app::startupSettings().password = "Secret-pw1";
    app::passwordChangeDemanded() = true;
    gui::PasswordSession* session = gui::passwordSession();
    REQUIRE(session);
    CHECK(str(session->userName()) == "Пётр");
    CHECK(str(session->keptPassword()) == "Secret-pw1");
    session->passwordChanged(adt::LongString("Новый-пароль1"));
    CHECK(str(connection.password) == "Новый-пароль1");
    CHECK(str(app::startupSettings().password) == "Новый-пароль1");
    CHECK_FALSE(app::passwordChangeDemanded());
}
