// The road from a tile of the start screen to a login: the state window
// straight away or the login window first, the window that comes back after
// a failed attempt, the start-up values and their saved connection, the
// editor's login, and what a completed login records in the login history
// and the launch file. The connection is a fake whose state the test sets.
#include <catch2/catch.hpp>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gui/login_history.h"
#include "gui/modal_chain.h"
#include "launch_panel_test_util.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_item_editor.h"
#include "syswin/launch_login_window.h"
#include "syswin/launch_state_window.h"
#include "state_seam_fake.h"

using launchtest::Connection;
using launchtest::LaunchScene;
using LoginWindow = gui::LaunchItemsPanel::LoginWindowV6;

namespace {

// Records each start with the login values it was made from.
class RoadService : public gui::LaunchConnectionService {
public:
    RoadService() { gui::setLaunchConnectionService(this); }
    ~RoadService() override {
        gui::setLaunchConnectionService(nullptr);
        gui::launchLoginParameters() = {};
    }
    void startConnection() override {
        starts.push_back(gui::launchLoginParameters());
        exists = true;
    }
    void stopConnection() override { ++stops; }
    adt::LongString lastErrorText() override { return "Неверное имя пользователя или пароль"; }
    bool connectionExists() override { return exists; }
    adt::LongString loginUserName() override { return loginUser; }
    adt::MemoryBuffer applicationIcon() override { return icon; }

    std::vector<gui::LaunchLoginParameters> starts;
    int stops = 0;
    bool exists = false;
    adt::LongString loginUser;
    adt::MemoryBuffer icon;
};

// The program's host: the tiles' actions take the items panel's road.
class RoadHost : public launchtest::RecordingHost {
public:
    void connect(gui::LaunchItemsPanel& panel, gui::LaunchConfigItemPanel& tile) override {
        panel.connectSavedConnection(tile);
    }
    void changeConnection(gui::LaunchItemsPanel& panel, gui::LaunchConfigItemPanel& tile) override {
        panel.editConnection(tile);
    }
    void newConnection(gui::LaunchItemsPanel& panel) override { panel.editNewConnection(); }
    bool connectWithStartupParameters(gui::LaunchItemsPanel& panel) override {
        return panel.connectWithLoginParameters();
    }
};

adt::MemoryBuffer bufferOf(std::initializer_list<uint8_t> bytes) {
    adt::MemoryBuffer buffer;
    for (uint8_t b : bytes) buffer.Append(&b, 1);
    return buffer;
}

std::string text(const adt::LongString& s) {
    return s.c_str();
}
std::string text(adt::StringView s) {
    return std::string(s.data() ? s.data() : "", size_t(s.Length()));
}

// The start screen with the connections (server "srv"), the road's host,
// a fake connection and a login history of its own.
struct RoadScene {
    RoadHost host;
    syswintest::StateSeam seam;
    RoadService service;
    std::unique_ptr<LaunchScene> launch;

    explicit RoadScene(const std::vector<Connection>& connections, bool startup = false) {
        host.startup = startup;
        launch = std::make_unique<LaunchScene>(connections);
        gui::resetLoginHistoryPathForTesting();
    }
    ~RoadScene() {
        launch.reset();
        gui::resetLoginHistoryPathForTesting();
    }
    gui::LaunchItemsPanel& items() { return launch->items(); }
    gui::LaunchConfigItemPanel& tile(int index) { return launch->connection(index); }
    LoginWindow* loginWindow() { return dynamic_cast<LoginWindow*>(items().dialog()); }
    gui::LoginStateWindowV6* stateWindow() {
        return dynamic_cast<gui::LoginStateWindowV6*>(items().dialog());
    }
    gui::LaunchItemEditor* editor() { return dynamic_cast<gui::LaunchItemEditor*>(items().dialog()); }
    void frame() {
        guitest::DialogScene::nextFrame();
        launch->settle();
    }
    // Types the password and presses "Войти".
    void logIn(const char* password, const char* user = nullptr) {
        LoginWindow* w = loginWindow();
        REQUIRE(w);
        if (user) w->userNameField().input().copyValue(user, int(std::strlen(user)));
        w->passwordField().input().copyValue(password, int(std::strlen(password)));
        w->loginButton().do_callback();
    }
    gui::LoginHistory history() {
        gui::LoginHistory h;
        h.load();
        return h;
    }
};

}  // namespace

TEST_CASE("A connection without the login window logs in through the state window with its key",
          "[launch][connect]") {
    RoadScene s({{"A", "a1", "u1"}, {"B", "b1", "u2"}});
    s.tile(2).launchItem().setAuthorizedKey("k2");
    s.items().connect(s.tile(2));
    gui::LoginStateWindowV6* state = s.stateWindow();
    REQUIRE(state);
    CHECK(s.items().connecting());
    REQUIRE(s.service.starts.size() == 1);
    const gui::LaunchLoginParameters& started = s.service.starts[0];
    CHECK(text(started.userName) == "u2");
    CHECK(started.password.IsEmpty());
    CHECK(text(started.server) == "srv");
    CHECK(text(started.agent) == "b1");
    CHECK(text(started.authorizedKey) == "k2");

    SECTION("logged in: the window goes, the login records the connection") {
        s.seam.state = 5;
        s.items().updateConnectionState();
        CHECK_FALSE(s.items().dialog());
        CHECK_FALSE(s.items().connecting());
        s.service.loginUser = "u2";
        CHECK(s.items().finishConnectionEdit("b1") == &s.tile(2));
        CHECK(s.items().launchConfiguration().lastLoginItem().get() == s.tile(2).launchItemPtr().get());
        CHECK(s.items().launchConfiguration().changed());
        const gui::LoginHistory h = s.history();
        REQUIRE(h.users.count() == 1);
        CHECK(text(h.users[0]) == "u2");
        REQUIRE(h.servers.count() == 1);
        CHECK(text(h.servers[0].server) == "srv");
        CHECK(text(h.servers[0].database) == "b1");
    }
    SECTION("logged in as another user: no history, still the last connection") {
        s.seam.state = 5;
        s.frame();
        CHECK_FALSE(s.items().dialog());
        s.service.loginUser = "u2x";
        s.items().finishConnectionEdit("b1");
        CHECK(s.history().users.count() == 0);
        CHECK(s.history().servers.count() == 0);
        CHECK(s.items().launchConfiguration().lastLoginItem().get() == s.tile(2).launchItemPtr().get());
    }
    SECTION("the login reply's picture becomes the connection's; none keeps the one it has") {
        const adt::MemoryBuffer kept = bufferOf({1, 2, 3});
        const adt::MemoryBuffer sent = bufferOf({9, 8});
        s.tile(1).launchItem().setIcon(kept);
        s.seam.state = 5;
        s.frame();
        s.service.icon = sent;
        s.items().finishConnectionEdit("b1");
        CHECK(s.tile(2).launchItem().icon() == sent);
        CHECK(s.tile(2).launchItem().modified());

        // An edited connection logging in while the reply had no picture.
        s.service.icon = adt::MemoryBuffer();
        REQUIRE(s.items().sourcePanel(&s.tile(1)));
        gui::LaunchItemPtr edited(new gui::LaunchItem());
        edited->setUserName("u1");
        edited->setServer("srv");
        edited->setAgent("a1");
        edited->setIcon(kept);
        s.items().setCurrentLaunchItem(edited);
        s.items().setItemsFlag(gui::LaunchItemsPanel::kEditing, true);
        s.items().finishConnectionEdit("a1");
        CHECK(s.tile(1).launchItem().icon() == kept);
    }
    SECTION("failed: after the failure is seen the tiles are back") {
        s.seam.state = 6;
        s.frame();
        REQUIRE(state->failed());
        CHECK(s.service.stops == 1);
        state->button().do_callback();
        CHECK_FALSE(s.items().dialog());
        CHECK_FALSE(s.items().connecting());
        CHECK(s.launch->selectedAgent() == "b1");
    }
}

TEST_CASE("Through the login window; a failure reopens it with the values of the attempt",
          "[launch][connect]") {
    RoadScene s({{"A", "a1", "u1"}});
    s.tile(1).launchItem().setShowLoginWindow(true);
    s.tile(1).launchItem().setAuthorizedKey("k1");
    s.items().connect(s.tile(1));
    LoginWindow* login = s.loginWindow();
    REQUIRE(login);
    CHECK(s.service.starts.empty());
    CHECK_FALSE(s.items().connecting());
    CHECK(text(login->userName()) == "u1");
    CHECK(text(login->password()).empty());

    SECTION("cancelled: back at the tiles, nothing started") {
        login->endModal(2);
        CHECK_FALSE(s.items().dialog());
        CHECK(s.service.starts.empty());
    }
    SECTION("confirmed, failed, reopened, confirmed again") {
        s.logIn("pw1", "u9");
        REQUIRE(s.stateWindow());
        CHECK(s.items().connecting());
        REQUIRE(s.service.starts.size() == 1);
        CHECK(text(s.service.starts[0].userName) == "u9");
        CHECK(text(s.service.starts[0].password) == "pw1");
        CHECK(text(s.service.starts[0].authorizedKey) == "k1");
        CHECK(s.items().failConnectionHandler() == &gui::LaunchItemsPanel::reopenLoginWindow);

        s.seam.state = 6;
        s.frame();
        REQUIRE(s.stateWindow()->failed());
        s.stateWindow()->button().do_callback();
        LoginWindow* again = s.loginWindow();
        REQUIRE(again);
        CHECK_FALSE(s.items().connecting());
        CHECK(text(again->userName()) == "u9");
        CHECK(text(again->password()) == "pw1");
        CHECK(text(again->server()) == "srv");
        CHECK(text(again->agent()) == "a1");
        CHECK(text(again->authorizedKey()) == "k1");

        s.seam.state = 1;
        s.logIn("pw2");
        REQUIRE(s.stateWindow());
        REQUIRE(s.service.starts.size() == 2);
        CHECK(text(s.service.starts[1].password) == "pw2");
        s.seam.state = 5;
        s.frame();
        CHECK_FALSE(s.items().dialog());
        CHECK_FALSE(s.items().connecting());
    }
}

TEST_CASE("A connection is found by its values; no key also matches a key named after the user",
          "[launch][connect]") {
    RoadScene s({{"A", "a1", "u1"}, {"B", "a1", "u2"}, {"C", "a1", "u2"}});
    s.tile(3).launchItem().setAuthorizedKey("work");
    struct Case {
        const char* server;
        const char* agent;
        const char* user;
        const char* key;
        int tile;  // 0: none
    } cases[] = {
        {"srv", "a1", "u1", "", 1},     {"srv", "a1", "u1", "u1", 1},   {"srv", "a1", "u2", "", 2},
        {"srv", "a1", "u2", "work", 3}, {"srv", "a1", "u1", "work", 0}, {"srv", "a1", "U1", "", 0},
        {"srv", "A1", "u1", "", 0},     {"srv2", "a1", "u1", "", 0},    {"srv", "", "u1", "", 0},
        {"srv", "a1", "", "", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.server, c.agent, c.user, c.key);
        gui::LaunchConfigItemPanel* found =
            s.items().tryFindSuitableConnection(c.server, c.agent, c.user, c.key);
        CHECK(found == (c.tile ? &s.tile(c.tile) : nullptr));
    }
}

TEST_CASE("Start-up values connect their saved connection, else with their key, else fill the login window",
          "[launch][connect]") {
    enum Road {
        BySavedConnection,  // the saved connection was found
        ByKey,              // none was, but a key was named: it is the way in
        ByLoginWindow,
    };
    struct Case {
        const char* user;
        const char* key;
        Road road;
    } cases[] = {{"u2", "k2", BySavedConnection}, {"u2", "", ByLoginWindow}, {"u3", "k2", ByKey}};
    // The screen is built by hand: its launch file gets the key first.
    for (const Case& c : cases) {
        CAPTURE(c.user, c.key);
        RoadHost host;
        syswintest::StateSeam seam;
        RoadService service;
        launchtest::LaunchFolder folder({{"A", "a1", "u1"}, {"B", "b1", "u2"}});
        {
            gui::LaunchConfiguration configuration;
            configuration[1]->setAuthorizedKey("k2");
            configuration.setChanged();
            configuration.setSaveOnDestroy();
        }
        gui::LaunchLoginParameters& login = gui::launchLoginParameters();
        login = {};
        login.server = "srv";
        login.agent = "b1";
        login.userName = c.user;
        login.authorizedKey = c.key;
        host.startup = true;
        guitest::DialogScene scene(1280, 720, 1);
        fl_xfocus = &scene.top;
        auto panel = std::make_unique<gui::LaunchPanel>();
        panel->resize(0, 0, 1280, 720);
        scene.top.add(*panel);
        gui::LaunchItemsPanel& items = panel->itemsPanel();
        if (c.road != ByLoginWindow) {
            auto* state = dynamic_cast<gui::LoginStateWindowV6*>(items.dialog());
            REQUIRE(state);
            REQUIRE(service.starts.size() == 1);
            CHECK(text(service.starts[0].userName) == c.user);
            CHECK(text(service.starts[0].authorizedKey) == "k2");
            CHECK(service.starts[0].password.IsEmpty());
            if (c.road == BySavedConnection) {
                CHECK(items.currentLaunchItem().get() == items.connectionTileAt(2)->launchItemPtr().get());
            } else {
                CHECK_FALSE(items.currentLaunchItem());
                // Logged in: nothing is saved.
                seam.state = 5;
                guitest::DialogScene::nextFrame();
                CHECK_FALSE(items.dialog());
                service.loginUser = c.user;
                items.finishConnectionEdit("b1");
                CHECK(items.launchConfiguration().count() == 2);
                CHECK_FALSE(items.launchConfiguration().lastLoginItem());
            }
        } else {
            auto* w = dynamic_cast<LoginWindow*>(items.dialog());
            REQUIRE(w);
            CHECK(service.starts.empty());
            CHECK(text(w->userName()) == c.user);
            CHECK(text(w->server()) == "srv");
            CHECK(text(w->agent()) == "b1");
            CHECK(text(w->authorizedKey()) == c.key);
            // Logged in with the values typed: nothing is saved.
            w->passwordField().input().copyValue("pw", 2);
            w->loginButton().do_callback();
            REQUIRE(service.starts.size() == 1);
            seam.state = 5;
            guitest::DialogScene::nextFrame();
            CHECK_FALSE(items.dialog());
            service.loginUser = c.user;
            items.finishConnectionEdit("b1");
            CHECK(items.launchConfiguration().count() == 2);
            CHECK_FALSE(items.launchConfiguration().lastLoginItem());
        }
        while (gui::Window* t = gui::Modality::top()) t->closeModal();
        scene.top.remove(*panel);
        panel.reset();
        gui::launchLoginParameters() = {};
    }
}

TEST_CASE("Login from the editor: a cancelled login window returns to the editor with the typed user",
          "[launch][connect]") {
    RoadScene s({{"A", "a1", "u1"}});
    s.items().changeConnection(s.tile(1));
    gui::LaunchItemEditor* editor = s.editor();
    REQUIRE(editor);
    editor->loginWindowOption().value(1);
    editor->loginButton().do_callback();
    LoginWindow* login = s.loginWindow();
    REQUIRE(login);
    CHECK(s.items().hasItemsFlag(gui::LaunchItemsPanel::kEditing));
    CHECK(s.items().failConnectionHandler() == &gui::LaunchItemsPanel::reopenLoginWindowFromEditor);
    login->userNameField().input().copyValue("u7", 2);
    login->endModal(2);
    gui::LaunchItemEditor* back = s.editor();
    REQUIRE(back);
    CHECK_FALSE(s.items().connecting());
    CHECK(text(back->userName().input().currentText()) == "u7");

    SECTION("then logged in: the tile takes the edited connection") {
        back->loginWindowOption().value(0);
        back->loginButton().do_callback();
        REQUIRE(s.stateWindow());
        CHECK(s.items().failConnectionHandler() == &gui::LaunchItemsPanel::reopenEditor);
        s.seam.state = 5;
        s.frame();
        CHECK_FALSE(s.items().dialog());
        s.service.loginUser = "u7";
        CHECK(s.items().finishConnectionEdit("a1") == &s.tile(1));
        CHECK(text(s.tile(1).launchItem().userName()) == "u7");
        CHECK(s.items().launchConfiguration().lastLoginItem().get() == s.tile(1).launchItemPtr().get());
        CHECK(s.items().launchConfiguration().count() == 1);
        CHECK(text(s.history().users[0]) == "u7");
    }
    SECTION("then failed without the login window: the editor comes back") {
        back->loginWindowOption().value(0);
        back->loginButton().do_callback();
        REQUIRE(s.stateWindow());
        s.seam.state = 6;
        s.frame();
        REQUIRE(s.stateWindow()->failed());
        s.stateWindow()->button().do_callback();
        REQUIRE(s.editor());
        CHECK(text(s.editor()->userName().input().currentText()) == "u7");
    }
}

TEST_CASE("A new connection saved in the editor gets its tile and the selection", "[launch][connect]") {
    RoadScene s({{"A", "a1", "u1"}});
    s.items().newConnection();
    gui::LaunchItemEditor* editor = s.editor();
    REQUIRE(editor);
    editor->userName().input().copyValue("u5", 2);
    editor->server().input().copyValue("srv5", 4);
    editor->agent().input().copyValue("a5", 2);
    editor->updateButtons();
    editor->saveButton().do_callback();
    CHECK_FALSE(s.items().dialog());
    REQUIRE(s.items().launchConfiguration().count() == 2);
    CHECK(s.launch->tileAgents() == std::vector<std::string>{"a1", "a5"});
    CHECK(s.launch->selectedAgent() == "a5");
    CHECK(text(s.history().users[0]) == "u5");
    s.launch->close();
    CHECK(s.launch->folder.agentsOnDisk() == std::vector<std::string>{"a1", "a5"});
}
