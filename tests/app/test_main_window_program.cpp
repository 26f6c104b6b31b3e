// orvo-re logging in to a loopback server run by the test: the window's
// title becomes the database name after the login, and in batch mode a
// failed login ends the program with the code of its cause. On an X server
// of the test's own, the About window opens from the application menu and
// saves its diagnostics report, and the status button's menu saves the
// request history.
#include <catch2/catch.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/zip.h"
#include "loopback/loopback_demo.h"
#include "private_x_server.h"
#include "sandbox_util.h"
#include "test_lifecycle_util.h"
#include "test_peers.h"

extern char** environ;

namespace {

using LoginRunClock = std::chrono::steady_clock;

// orvo-re in a private home with the arguments, started in workDir when
// given, with pathPrefix before the PATH; killed when still running at the
// end.
class LoginRun {
public:
    explicit LoginRun(const std::vector<std::string>& args, const std::string& workDir = "",
                      const std::string& pathPrefix = "") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0) continue;
            if (!pathPrefix.empty() && entry.rfind("PATH=", 0) == 0) {
                env.push_back("PATH=" + pathPrefix + ":" + entry.substr(5));
                continue;
            }
            env.push_back(entry);
        }
        ::mkdir((_home / "run").c_str(), 0700);
        env.push_back("HOME=" + _home.path());
        env.push_back("XDG_CONFIG_HOME=" + (_home / "config"));
        env.push_back("XDG_STATE_HOME=" + (_home / "state"));
        env.push_back("XDG_CACHE_HOME=" + (_home / "cache"));
        env.push_back("XDG_RUNTIME_DIR=" + (_home / "run"));
        env.push_back("SDL_AUDIODRIVER=dummy");
        std::vector<std::string> argv{ORVO_RE_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (std::string& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (std::string& s : env) e.push_back(s.data());
        e.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (_home / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        const int rc = posix_spawn(&_pid, a[0], &actions, nullptr, a.data(), e.data());
        posix_spawn_file_actions_destroy(&actions);
        REQUIRE(rc == 0);
    }
    ~LoginRun() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    LoginRun(const LoginRun&) = delete;
    LoginRun& operator=(const LoginRun&) = delete;

    // The exit code; -1 when it did not end in time (then killed).
    int exitCode(int seconds = 60) {
        const auto end = LoginRunClock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (LoginRunClock::now() > end) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &status, 0);
                _pid = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void signal(int number) { ::kill(_pid, number); }
    std::string log() const {
        std::ifstream in(_home / "state/orvo-re/logs/orvo-re.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    sandbox::TempDir _home;
    pid_t _pid = -1;
};

std::string loginCommandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

// True once a top-level window with exactly this title exists.
bool windowTitled(const std::string& title, int seconds = 60) {
    const auto end = LoginRunClock::now() + std::chrono::seconds(seconds);
    while (LoginRunClock::now() < end) {
        if (loginCommandOutput("xwininfo -root -children 2>/dev/null").find("\"" + title + "\"") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The loopback server with the demo application's answers to everything
// the start-up asks, and alice: a request left unanswered would show an
// error box, and the end would wait for the user to close it.
struct StartupPeer {
    loopback::LoopbackServer server;
    loopback::DemoApplication demo{server, options()};

    explicit StartupPeer(loopback::ServerConfig config = loopback::ServerConfig()) : server(config) {
        server.start();
    }
    static loopback::DemoOptions options() {
        loopback::DemoOptions o;
        o.fixturePath = ORVO_LOOPBACK_DEMO_FIXTURE;
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        alice.userId = 17;
        o.extraUsers.push_back(alice);
        return o;
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }
};

}  // namespace

TEST_CASE("orvo-re logs in from the command line and titles its window with the database", "[program][main_window]") {
    if (!std::getenv("DISPLAY") || loginCommandOutput("command -v xwininfo").empty()) {
        ORVO_PEER_MISSING("an X display with xwininfo (x11-utils)");
        return;
    }
    StartupPeer peer;
    LoginRun run({"-s" + peer.address(), "-nАгент", "-ualice", "-xSecret-pw1"});
    REQUIRE(windowTitled("Агент"));
    const auto end = LoginRunClock::now() + std::chrono::seconds(60);
    while (run.log().find("connectToServer: client v") == std::string::npos && LoginRunClock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CHECK(run.log().find("connectToServer: client v") != std::string::npos);
    REQUIRE(peer.demo.service().logins().size() >= 1);
    CHECK(peer.demo.service().logins().front().ok);
    // One tab: the end asks nothing.
    run.signal(SIGTERM);
    CHECK(run.exitCode() == 0);
    CHECK(run.log().find("Secret-pw1") == std::string::npos);
}

TEST_CASE("orvo-re keeps its one session while it sits idle", "[program][main_window]") {
    if (!std::getenv("DISPLAY")) {
        ORVO_PEER_MISSING("an X display");
        return;
    }
    loopback::ServerConfig config;
    // The server gives up on a half-sent item after a second; an idle client
    // is no half-sent item.
    config.readTimeoutMs = 1000;
    StartupPeer peer(config);
    LoginRun run({"-s" + peer.address(), "-nАгент", "-ualice", "-xSecret-pw1"});
    const auto loggedIn = LoginRunClock::now() + std::chrono::seconds(60);
    while (run.log().find("connectToServer: client v") == std::string::npos &&
           LoginRunClock::now() < loggedIn)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    REQUIRE(run.log().find("connectToServer: client v") != std::string::npos);
    auto loggedInSessions = [&] {
        int n = 0;
        for (const loopback::LoginRecord& r : peer.demo.service().logins()) n += r.ok ? 1 : 0;
        return n;
    };
    auto ended = [&] {
        std::vector<std::string> errors;
        for (const loopback::SessionRecord& r : peer.server.sessions())
            if (!r.web && r.finished) errors.push_back(r.error);
        return errors;
    };
    REQUIRE(loggedInSessions() == 1);
    const std::vector<std::string> endedAtLogin = ended();
    // Idle for several times the server's limit for a stalled item.
    const auto idleEnd = LoginRunClock::now() + std::chrono::seconds(4);
    while (LoginRunClock::now() < idleEnd && loggedInSessions() == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CHECK(loggedInSessions() == 1);
    CHECK(ended() == endedAtLogin);
    CHECK(run.log().find("the connection was closed") == std::string::npos);
    run.signal(SIGTERM);
    CHECK(run.exitCode() == 0);
}

TEST_CASE("orvo-re ends on SIGTERM while its server is gone", "[program][main_window]") {
    if (!std::getenv("DISPLAY")) {
        ORVO_PEER_MISSING("an X display");
        return;
    }
    auto peer = std::make_unique<StartupPeer>();
    LoginRun run({"-s" + peer->address(), "-nАгент", "-ualice", "-xSecret-pw1"});
    const auto loggedIn = LoginRunClock::now() + std::chrono::seconds(60);
    while (run.log().find("connectToServer: client v") == std::string::npos && LoginRunClock::now() < loggedIn)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    REQUIRE(run.log().find("connectToServer: client v") != std::string::npos);
    // The server goes away; the client tries to connect again and shows its
    // reconnect window.
    const size_t logBefore = run.log().size();
    peer.reset();
    const auto reconnecting = LoginRunClock::now() + std::chrono::seconds(60);
    while (run.log().find("ERR", logBefore) == std::string::npos && LoginRunClock::now() < reconnecting)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    REQUIRE(run.log().find("ERR", logBefore) != std::string::npos);
    run.signal(SIGTERM);
    CHECK(run.exitCode(30) == 0);
    CHECK(run.log().find("Завершение приложения") != std::string::npos);
}

TEST_CASE("orvo-re in batch mode ends with the code of a failed login", "[program][main_window]") {
    conntest::Peer peer;
    struct Case {
        std::string address;
        const char* password;
        int code;
    };
    const Case cases[] = {{"nonexistent.invalid", "Secret-pw1", 8}, {peer.address(), "wrong", 10}};
    for (const Case& c : cases) {
        CAPTURE(c.address, c.password);
        LoginRun run({"--batch", "-s" + c.address, "-ndemo", "-ualice", std::string("-x") + c.password});
        CHECK(run.exitCode() == c.code);
    }
}

namespace {

// Where things are in the demo session's 1024 x 720 window (the program's
// own fonts, pixel scale 1, the demo user's interface level 1), in the
// window's coordinates. The About window and the save dialog are centred.
struct DemoSpot {
    int x, y;
};
constexpr DemoSpot kAppMenuButton{1009, 18};
constexpr DemoSpot kAboutEntry{666, 45};  // "О программе", the first entry
constexpr DemoSpot kAboutDiagnostics{593, 596};
constexpr DemoSpot kAboutExport{586, 596};  // takes the place of "Диагностика"
constexpr DemoSpot kAboutClose{780, 596};
constexpr DemoSpot kSaveDialogSave{634, 501};  // "Сохранить" of the program's save dialog
constexpr DemoSpot kStatusButton{93, 710};
constexpr DemoSpot kSaveRqlEntry{143, 635};  // "Сохранение rql", the third entry above the button

// A spot whose colour tells that something shows: the program draws into
// its one X window, so the screen is all a test outside it can wait on.
struct DemoSign {
    DemoSpot spot;
    int red, green, blue;
};
constexpr DemoSign kTabLineShown{{1009, 18}, 22, 160, 133};       // the application menu's green icon
constexpr DemoSign kAppMenuShown{{617, 45}, 142, 68, 173};        // the icon of "О программе"
constexpr DemoSign kAboutShown{{240, 118}, 254, 196, 137};        // the About window's logo
constexpr DemoSign kAboutReportShown{{808, 200}, 205, 205, 205};  // the memo's scroll bar, with the long report
constexpr DemoSign kStatusMenuShown{{70, 640}, 153, 153, 153};    // the menu's left edge
// The left edge of "Сохранить": the two save dialogs' titles place it one
// pixel apart.
constexpr DemoSign kSaveDialogShown[] = {{{583, 500}, 83, 83, 83}, {{584, 500}, 83, 83, 83}};

// Moves to each spot of the window in turn and clicks there, in one run of
// xdotool: the program takes the clicks in this order.
void clickDemoSpots(const std::string& window, std::initializer_list<DemoSpot> spots) {
    std::string command = "xdotool";
    for (const DemoSpot& s : spots)
        command += " mousemove --window " + window + " " + std::to_string(s.x) + " " + std::to_string(s.y) +
                   " click 1";
    REQUIRE(std::system(command.c_str()) == 0);
}

// Whether the screen shows the sign in the window whose top left is at
// (left, top); a channel may be off by 12 (the drivers round differently).
bool demoShows(int left, int top, const DemoSign& sign) {
    const std::string command = "import -window root -crop 1x1+" + std::to_string(left + sign.spot.x) + "+" +
                                std::to_string(top + sign.spot.y) + " -depth 8 rgb:- 2>/dev/null";
    const std::string bytes = loginCommandOutput(command);
    if (bytes.size() != 3) return false;
    const int wanted[3] = {sign.red, sign.green, sign.blue};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(uint8_t(bytes[size_t(i)])) - wanted[i]) > 12) return false;
    return true;
}

// True once the condition holds, false after the deadline.
bool demoEventually(const std::function<bool()>& done, int seconds = 60) {
    const auto end = LoginRunClock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (LoginRunClock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The paths of the files in the folder whose names end so (none that the
// program is still writing: those end in a random suffix).
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> paths;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                paths.push_back(folder + "/" + name);
        }
        ::closedir(d);
    }
    return paths;
}

}  // namespace

TEST_CASE("orvo-re: О программе opens the About window, which saves the diagnostics report, and the status menu "
          "saves the request history",
          "[program][main_window][menus]") {
    if (!sandbox::havePeer("xdotool") || !sandbox::havePeer("import")) {
        ORVO_PEER_MISSING("xdotool and ImageMagick's import");
        return;
    }
    PrivateXServer display;
    if (!display.active()) return;
    loopback::LoopbackServer server;
    loopback::DemoOptions options;
    options.fixturePath = ORVO_LOOPBACK_DEMO_FIXTURE;
    options.password = "Demo-pw1";
    loopback::DemoApplication demo(server, options);
    server.start();
    sandbox::TempDir work;
    REQUIRE(::mkdir((work / "bin").c_str(), 0700) == 0);
    REQUIRE(::mkdir((work / "rql").c_str(), 0700) == 0);
    // The report's folder would open in the desktop's file browser.
    sandbox::writeText(work / "bin/xdg-open", "#!/bin/sh\nexit 0\n", 0755);
    // The program's own save dialog starts in the working folder.
    LoginRun run({"-s" + setuptest::loopbackAddress(server.port()), "-ndemo", "-udemo", "-xDemo-pw1", "-w1024",
                  "-h720", "--nfd.ex", "-r" + work / "rql"},
                 work.path(), work / "bin");
    REQUIRE(windowTitled("demo"));
    const std::string window = loginCommandOutput("xdotool search --name '^demo$' | head -1");
    REQUIRE(!window.empty());
    const std::string geometry = loginCommandOutput("xdotool getwindowgeometry --shell " + window);
    int left = -1, top = -1;
    for (size_t at = 0; at < geometry.size();) {
        const size_t end = geometry.find('\n', at);
        const std::string line = geometry.substr(at, end - at);
        if (line.rfind("X=", 0) == 0) left = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) top = std::stoi(line.substr(2));
        at = end == std::string::npos ? geometry.size() : end + 1;
    }
    REQUIRE(left >= 0);
    REQUIRE(top >= 0);
    const std::string id = window.substr(0, window.find('\n'));
    auto shows = [&](const DemoSign& sign) { return demoEventually([&] { return demoShows(left, top, sign); }); };
    auto saveDialogShows = [&] {
        return demoEventually([&] {
            return demoShows(left, top, kSaveDialogShown[0]) || demoShows(left, top, kSaveDialogShown[1]);
        });
    };

    REQUIRE(shows(kTabLineShown));
    clickDemoSpots(id, {kAppMenuButton});
    REQUIRE(shows(kAppMenuShown));
    clickDemoSpots(id, {kAboutEntry});
    // The window shows once the server answered with its update details.
    REQUIRE(shows(kAboutShown));
    clickDemoSpots(id, {kAboutDiagnostics});
    REQUIRE(shows(kAboutReportShown));
    clickDemoSpots(id, {kAboutExport});
    REQUIRE(saveDialogShows());
    clickDemoSpots(id, {kSaveDialogSave});
    REQUIRE(demoEventually([&] { return !filesEndingIn(work.path(), "_orvo-re_diagnostics.txt").empty(); }));
    const std::string report = sandbox::readText(filesEndingIn(work.path(), "_orvo-re_diagnostics.txt")[0]);
    CHECK(report.rfind("orvo-loopback-server (demo)\r\nОбновлений клиента нет\r\n\r\nКлиент: ", 0) == 0);
    CHECK(report.find("\r\nПользователь: demo\r\n") != std::string::npos);
    CHECK(report.find("\r\nSelf: orvo-re v ") != std::string::npos);

    clickDemoSpots(id, {kAboutClose, kStatusButton});
    REQUIRE(shows(kStatusMenuShown));
    clickDemoSpots(id, {kSaveRqlEntry});
    REQUIRE(saveDialogShows());
    clickDemoSpots(id, {kSaveDialogSave});
    REQUIRE(demoEventually([&] { return !filesEndingIn(work / "rql", ".rql").empty(); }));
    const std::string rql = filesEndingIn(work / "rql", ".rql")[0];
    CHECK(rql.find("/demo_127.0.0.1_" + std::to_string(server.port()) + "-") != std::string::npos);
    zip::ZipReader archive(adt::LongString(rql.c_str()), adt::LongString());
    CHECK(archive.findEntry(".data") >= 0);
    CHECK(archive.findEntry(".readme.txt") >= 0);
    CHECK(archive.findEntry(".srql") < 0);
    CHECK(sandbox::modeOf(rql) == 0600);

    run.signal(SIGTERM);
    CHECK(run.exitCode() == 0);
}
