// The start screen in the main window against the loopback server: the
// start-up values of a saved connection log in with its key file and no
// password, the screen records the connection and goes; a key the server
// refuses shows the failure and leaves the user at the tiles; without
// start-up values the tiles wait; --old-launch-panel warns that the old
// panel is gone before the start screen shows.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window_hooks.h"
#include "app/start_screen_install.h"
#include "common/base64.h"
#include "gui/login_history.h"
#include "launch_panel_test_util.h"
#include "log_capture.h"
#include "main_window_test_util.h"
#include "net/connection_setup.h"
#include "ppk_public_key.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_login_window.h"
#include "syswin/launch_panel_host.h"
#include "syswin/launch_state_window.h"
#include "syswin/message_dialogs.h"
#include "ppk_public_key.h"

using mainwintest::MainWindowScene;

namespace {

const std::string kKeyFile = std::string(ORVO_TEST_DATA) + "/../crypto/keys/ppk/ed25519-v3-none.ppk";
const std::string kOtherKeyFile = std::string(ORVO_TEST_DATA) + "/../crypto/keys/ppk/ed448-v3-none.ppk";

std::string readKeyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's start screen installed for one test and taken away again
// before the main window goes.
struct StartScreenInstalled {
    StartScreenInstalled() {
        gui::resetLoginHistoryPathForTesting();
        app::installStartScreen();
    }
    ~StartScreenInstalled() {
        app::removeStartScreen();
        app::MainWindowHooks::showStartScreen = nullptr;
        app::MainWindowHooks::closeStartScreen = nullptr;
        app::MainWindowHooks::updateStartScreen = nullptr;
        gui::setLaunchPanelHost(nullptr);
        gui::setLaunchConnectionService(nullptr);
        gui::launchLoginParameters() = {};
        net::connectionSettings().keysFolder = adt::LongString();
        net::connectionSettings().authorizationKeyName = adt::LongString();
        gui::resetLoginHistoryPathForTesting();
    }
};

// The start screen of the main window, or null.
gui::LaunchPanel* startScreenOf(app::MainWindow& window) {
    for (int i = 0; i < window.layer().children(); ++i)
        if (auto* panel = dynamic_cast<gui::LaunchPanel*>(window.layer().child(i))) return panel;
    return nullptr;
}

// A main window whose start-up values name the loopback server's key user
// "erin" and the key "work"; the launch file holds that connection, and the
// keys folder the key file.
struct KeyLoginScene {
    conntest::ConnEnv env;
    conntest::Peer peer;
    launchtest::LaunchFolder folder{std::vector<launchtest::Connection>{}};
    std::unique_ptr<MainWindowScene> scene;
    std::unique_ptr<StartScreenInstalled> installed;

    // The saved connection: none, the key "work" without login window, or no
    // key and the login window (a new tile as the editor makes it).
    enum Tile { NoTile, KeyTile, PasswordTile };

    KeyLoginScene(const std::string& keyFile, bool startupValues, Tile tile = KeyTile) {
        loopback::LoginConfig config;
        loopback::TestUser erin;
        erin.name = "erin";
        erin.method = loopback::TestUser::KeyFile;
        erin.publicKey = keytest::publicKeyOf(readKeyFile(kKeyFile));
        erin.userId = 5;
        config.users.push_back(erin);
        peer.service.setLogin(config);
        const char* key = tile == PasswordTile ? "" : "work";
        if (tile != NoTile) {
            gui::LaunchConfiguration configuration;
            gui::LaunchItemPtr item(new gui::LaunchItem());
            item->setServer(peer.address().c_str());
            item->setAgent("demo");
            item->setUserName("erin");
            item->setAuthorizedKey(key);
            item->setShowLoginWindow(tile == PasswordTile);
            configuration.add(item);
            configuration.setChanged();
            configuration.setSaveOnDestroy();
        }
        const std::string keys = folder.dir.path() + "/orvo-client/keys";
        REQUIRE(::mkdir(keys.c_str(), 0700) == 0);
        std::ofstream(keys + "/work.ppk") << readKeyFile(keyFile);
        std::ofstream(keys + "/erin.ppk") << readKeyFile(keyFile);

        scene = std::make_unique<MainWindowScene>(&peer);
        app::StartupSettings& s = app::startupSettings();
        s.password = "";
        if (startupValues) {
            s.userName = "erin";
            s.authorizedKeyName = key;
        } else {
            s.serverAddress = "";
            s.databaseName = "";
            s.userName = "";
        }
        s.interactiveLogin = true;
        installed = std::make_unique<StartScreenInstalled>();
    }
    ~KeyLoginScene() {
        installed.reset();
        scene.reset();
    }
};

}  // namespace

TEST_CASE("Start screen: the start-up values log in with the saved connection's key, no password",
          "[main_window][start_screen]") {
    KeyLoginScene k(kKeyFile, true);
    MainWindowScene& scene = *k.scene;
    scene.step();
    gui::LaunchPanel* panel = startScreenOf(*scene.window);
    REQUIRE(panel);
    REQUIRE(dynamic_cast<gui::LoginStateWindowV6*>(panel->itemsPanel().dialog()));
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    CHECK_FALSE(startScreenOf(*scene.window));
    REQUIRE(k.peer.service.logins().size() == 1);
    CHECK(k.peer.service.logins()[0].method == "key");
    CHECK(k.peer.service.logins()[0].user == "erin");
    // The login is recorded: last connection and history.
    gui::LaunchConfiguration configuration;
    REQUIRE(configuration.count() == 1);
    CHECK(configuration.lastLoginItem().get() == configuration[0].get());
    gui::LoginHistory history;
    history.load();
    REQUIRE(history.users.count() == 1);
    CHECK(std::string(history.users[0].c_str()) == "erin");
    REQUIRE(history.servers.count() == 1);
    CHECK(std::string(history.servers[0].database.c_str()) == "demo");
}

TEST_CASE(
    "Start screen: a key named at start-up for a server without a tile logs in with it, no password asked",
    "[main_window][start_screen]") {
    KeyLoginScene k(kKeyFile, true, KeyLoginScene::NoTile);
    MainWindowScene& scene = *k.scene;
    scene.step();
    gui::LaunchPanel* panel = startScreenOf(*scene.window);
    REQUIRE(panel);
    REQUIRE(dynamic_cast<gui::LoginStateWindowV6*>(panel->itemsPanel().dialog()));
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    REQUIRE(k.peer.service.logins().size() == 1);
    CHECK(k.peer.service.logins()[0].method == "key");
    CHECK(k.peer.service.logins()[0].user == "erin");
    // Start-up values are not saved as a connection.
    gui::LaunchConfiguration configuration;
    CHECK(configuration.count() == 0);
}

TEST_CASE("Start screen: a password typed for a key server is refused, not covered by the user's key file",
          "[main_window][start_screen]") {
    KeyLoginScene k(kKeyFile, true, KeyLoginScene::PasswordTile);
    MainWindowScene& scene = *k.scene;
    scene.step();
    gui::LaunchPanel* panel = startScreenOf(*scene.window);
    REQUIRE(panel);
    gui::LaunchItemsPanel& items = panel->itemsPanel();
    auto* login = dynamic_cast<gui::LaunchItemsPanel::LoginWindowV6*>(items.dialog());
    REQUIRE(login);
    login->passwordField().input().copyValue("typo", 4);
    login->loginButton().do_callback();
    auto* state = dynamic_cast<gui::LoginStateWindowV6*>(items.dialog());
    REQUIRE(state);
    REQUIRE(scene.until([&] { return state->failed(); }));
    CHECK(std::string(state->errorText().c_str()) ==
          "Сервер требует вход по ключу авторизации, а выбран вход по паролю");
    CHECK_FALSE(scene.window->sessionEstablished());
    REQUIRE(scene.until([&] { return k.peer.service.logins().size() == 1; }));
    CHECK(k.peer.service.logins()[0].gaveUp);
    CHECK_FALSE(k.peer.service.logins()[0].ok);
}

TEST_CASE("Start screen: a key the server refuses shows the failure; Ok leads back to the tiles",
          "[main_window][start_screen]") {
    KeyLoginScene k(kOtherKeyFile, true);
    MainWindowScene& scene = *k.scene;
    scene.step();
    gui::LaunchPanel* panel = startScreenOf(*scene.window);
    REQUIRE(panel);
    gui::LaunchItemsPanel& items = panel->itemsPanel();
    auto* state = dynamic_cast<gui::LoginStateWindowV6*>(items.dialog());
    REQUIRE(state);
    REQUIRE(scene.until([&] { return state->failed(); }));
    CHECK(std::string(state->errorText().c_str()) == "Неверное имя пользователя или пароль");
    state->button().do_callback();
    CHECK_FALSE(items.dialog());
    CHECK_FALSE(items.connecting());
    scene.step();
    CHECK(startScreenOf(*scene.window) == panel);
    CHECK_FALSE(scene.window->sessionEstablished());
    gui::LoginHistory history;
    history.load();
    CHECK(history.users.count() == 0);
}

TEST_CASE("Start screen: without start-up values the tiles wait", "[main_window][start_screen]") {
    KeyLoginScene k(kKeyFile, false);
    MainWindowScene& scene = *k.scene;
    for (int i = 0; i < 5; ++i) scene.step();
    gui::LaunchPanel* panel = startScreenOf(*scene.window);
    REQUIRE(panel);
    CHECK_FALSE(panel->itemsPanel().dialog());
    CHECK_FALSE(net::ServerConnection::current());
    CHECK(k.peer.service.logins().empty());
}

TEST_CASE("Start screen: a failed direct login of the command line still shows its error",
          "[main_window][start_screen]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    launchtest::LaunchFolder folder{std::vector<launchtest::Connection>{}};
    MainWindowScene scene(&peer);
    app::startupSettings().password = "wrong";
    StartScreenInstalled installed;
    REQUIRE(scene.until([&] { return gui::Modality::top() != nullptr; }, 100));
    // The error box says why; the start screen is not there to say it.
    CHECK(dynamic_cast<gui::Window*>(gui::Modality::top()) != nullptr);
    CHECK_FALSE(startScreenOf(*scene.window));
    CHECK_FALSE(scene.window->sessionEstablished());
}

TEST_CASE("Start screen: --old-launch-panel warns that the old panel is gone, then the start screen follows",
          "[main_window][start_screen]") {
    for (const bool startupValues : {false, true}) {
        DYNAMIC_SECTION((startupValues ? "with" : "without") << " start-up values") {
            KeyLoginScene k(kKeyFile, startupValues);
            MainWindowScene& scene = *k.scene;
            app::startupSettings().newLaunchPanel = false;
            LogCapture log;
            for (int i = 0; i < 5; ++i) scene.step();
            // The warning first, alone: nothing logs in meanwhile.
            auto* warning = dynamic_cast<gui::MessageDialog*>(gui::Modality::top());
            REQUIRE(warning);
            CHECK(std::string(warning->caption().c_str()) == "Предупреждение");
            CHECK(std::string(warning->text().c_str()) == app::MainWindow::kOldLaunchPanelWarning);
            CHECK(log.count("--old-launch-panel: the old login panel is no longer available") == 1);
            CHECK_FALSE(startScreenOf(*scene.window));
            CHECK(k.peer.service.logins().empty());

            warning->endModal(gui::kDialogResultOk);
            scene.step();
            gui::LaunchPanel* panel = startScreenOf(*scene.window);
            REQUIRE(panel);
            CHECK(scene.window->tabs().visible());
            if (startupValues) {
                REQUIRE(scene.until([&] { return scene.loggedIn(); }));
                CHECK(k.peer.service.logins().size() == 1);
            } else {
                for (int i = 0; i < 5; ++i) scene.step();
                CHECK_FALSE(panel->itemsPanel().dialog());
            }
            // Once is enough.
            CHECK(log.count("--old-launch-panel: the old login panel is no longer available") == 1);
            CHECK(gui::Modality::top() == nullptr);
        }
    }
}
