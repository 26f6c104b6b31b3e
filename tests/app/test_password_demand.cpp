// A login whose server demands a new password: the connection keeps the
// demand from the login answer, the program's flag follows it, and the
// initialisation after the login opens the change-password window and
// holds there; a login without the demand goes through. The About window
// and the diagnostics report name the same connection.
#include <catch2/catch.hpp>

#include <string>

#include "app/about_window_install.h"
#include "app/password_window_install.h"
#include "main_window_test_util.h"
#include "syswin/about_sources.h"
#include "syswin/about_window.h"
#include "syswin/password_change_window.h"
#include "syswin/password_session.h"
#include "test_helpers.h"
#include "tools/diagnostics_report.h"

namespace {

using mainwintest::MainWindowScene;

// The password window and the About window as the program installs them,
// taken back afterwards.
struct InstallScope {
    InstallScope() {
        app::installPasswordWindow();
        app::installAboutWindow();
    }
    ~InstallScope() {
        app::passwordChangeDemanded() = false;
        gui::setPasswordSession(nullptr);
        app::setNewPasswordDialogFactory(nullptr);
        gui::setAboutSources(gui::AboutSources());
        tools::setDiagnosticsSources(tools::DiagnosticsSources());
    }
};

void demandNewPassword(conntest::Peer& peer, bool demanded) {
    loopback::LoginConfig login;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Secret-pw1";
    alice.userId = 17;
    alice.passwordChangeDemanded = demanded;
    login.users.push_back(alice);
    peer.service.setLogin(login);
}

gui::AskNewPasswordDialog* passwordDialog() {
    return dynamic_cast<gui::AskNewPasswordDialog*>(gui::Modality::top());
}

}  // namespace

TEST_CASE("A login that demands a new password opens the change-password window", "[password][loopback]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    demandNewPassword(peer, true);
    InstallScope install;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return passwordDialog() != nullptr; }));
    net::ServerConnection* connection = net::ServerConnection::current();
    REQUIRE(connection);
    CHECK(connection->connectionState == net::CS_CONNECTED);
    CHECK(connection->passwordChangeDemanded);
    CHECK(app::passwordChangeDemanded());
    // The initialisation waits for the answer.
    for (int i = 0; i < 5; ++i) scene.step();
    CHECK(scene.window->initializeProcess() != nullptr);
    CHECK(passwordDialog() != nullptr);
    // A change the server took ends the demand.
    gui::passwordSession()->passwordChanged(adt::LongString("Новый-пароль1"));
    CHECK_FALSE(connection->passwordChangeDemanded);
    CHECK(str(connection->password) == "Новый-пароль1");
}

TEST_CASE("A login without the demand goes on, and the About window names its connection", "[password][about][loopback]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    demandNewPassword(peer, false);
    InstallScope install;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    CHECK(passwordDialog() == nullptr);
    CHECK_FALSE(net::ServerConnection::current()->passwordChangeDemanded);
    CHECK_FALSE(app::passwordChangeDemanded());

    gui::AboutWindow about;
    const std::string info = str(about.infoText());
    CHECK(info.find("\r\nСервер: " + peer.address()) != std::string::npos);
    CHECK(info.find("\r\nБаза данных: demo\r\nПользователь: alice\r\n") != std::string::npos);

    adt::StringBuffer report;
    tools::diagnosticsReport(report);
    const std::string text(report.c_str(), size_t(report.Length()));
    CHECK(text.find("\r\nServerName: " + peer.address() + "\r\n") != std::string::npos);
    CHECK(text.find("\r\nAgentName: demo\r\n") != std::string::npos);
    CHECK(text.find("\r\nTrafficIn: 0 bytes") == std::string::npos);
}
