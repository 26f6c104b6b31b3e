// orvo-re logging in to a loopback server run by the test: the window's
// title becomes the database name after the login, and in batch mode a
// failed login ends the program with the code of its cause.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "loopback/loopback_demo.h"
#include "sandbox_util.h"
#include "test_lifecycle_util.h"
#include "test_peers.h"

extern char** environ;

namespace {

using LoginRunClock = std::chrono::steady_clock;

// orvo-re in a private home with the arguments; killed when still running
// at the end.
class LoginRun {
public:
    explicit LoginRun(const std::vector<std::string>& args) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0) continue;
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
