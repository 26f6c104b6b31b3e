// The hand-over between real starts of a client: the peer program stands in
// for the client, started with a link the way the desktop starts it. The
// first start of a server takes the instance name; later starts hand their
// links over and end with 0; the first opens them, newest first, once its
// main window is free. A holder killed without a chance to clean up leaves
// a socket that does not stop the next start.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/system_clock.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "tools/activation_url.h"

extern char** environ;

namespace {

constexpr int kPeerWaitMs = 15000;

// The peer program lies beside this test program.
std::string activationPeerPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string();
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/')) + "/orvo_activation_peer";
}

// One started peer: its lines of standard output and its end.
class ActivationPeerProcess {
public:
    explicit ActivationPeerProcess(const std::string& link) {
        int out[2];
        REQUIRE(::pipe2(out, O_CLOEXEC) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string program = activationPeerPath();
        std::string argument = link;
        char* argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
        const int rc = ::posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        _out = out[0];
        REQUIRE(rc == 0);
    }
    ~ActivationPeerProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            waitForExit();
        }
        if (_out >= 0) ::close(_out);
    }
    ActivationPeerProcess(const ActivationPeerProcess&) = delete;
    ActivationPeerProcess& operator=(const ActivationPeerProcess&) = delete;

    // The next line, or "" at the end of the output or the deadline.
    std::string nextLine() {
        const uint64_t deadline = tools::tickCount64() + kPeerWaitMs;
        for (;;) {
            const size_t end = _buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                return line;
            }
            const uint64_t now = tools::tickCount64();
            if (now >= deadline || _out < 0) return std::string();
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, int(deadline - now)) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(_out, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(_out);
                _out = -1;
                continue;
            }
            _buffer.append(chunk, size_t(n));
        }
    }
    // The lines up to and including the one expected (at most ten).
    std::vector<std::string> linesUntil(const std::string& last) {
        std::vector<std::string> lines;
        for (int i = 0; i < 10; ++i) {
            lines.push_back(nextLine());
            if (lines.back() == last || lines.back().empty()) break;
        }
        return lines;
    }
    void signal(int number) { REQUIRE(::kill(_pid, number) == 0); }
    // The exit code; -1 for a signal or when the process outlives the wait.
    int waitForExit() {
        const uint64_t deadline = tools::tickCount64() + kPeerWaitMs;
        int status = 0;
        pid_t done = 0;
        // The child's end is noticed through its output closing first.
        while ((done = ::waitpid(_pid, &status, WNOHANG)) == 0 && tools::tickCount64() < deadline) {
            pollfd p{_out, POLLIN, 0};
            if (_out >= 0 && ::poll(&p, 1, 50) > 0) {
                char chunk[512];
                const ssize_t n = ::read(_out, chunk, sizeof chunk);
                if (n > 0) {
                    _buffer.append(chunk, size_t(n));
                } else {
                    ::close(_out);
                    _out = -1;
                }
            } else if (_out < 0) {
                // Output closed, exit status not yet posted: wait for it.
                done = ::waitpid(_pid, &status, 0);
                break;
            }
        }
        if (done != _pid) return -1;
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
};

struct ActivationProcessEnv {
    ActivationProcessEnv()
        : config("XDG_CONFIG_HOME", dir / "config"), runtime("XDG_RUNTIME_DIR", dir / "run") {
        ::mkdir((dir / "config").c_str(), 0700);
        ::mkdir((dir / "run").c_str(), 0700);
    }
    sandbox::TempDir dir;
    sandbox::EnvGuard config;
    sandbox::EnvGuard runtime;
};

std::string instanceNameOf(const char* host) {
    return str(tools::activationInstanceName("nordal.orvo-re", tools::activationTargetHash(host, "")));
}

}  // namespace

TEST_CASE("A second start hands its link to the first and ends", "[activation][processes]") {
    REQUIRE(sandbox::exists(activationPeerPath()));
    ActivationProcessEnv env;
    const std::string name = instanceNameOf("srv:8080");

    ActivationPeerProcess first("orvo://srv:8080/runnode/1");
    CHECK(first.linesUntil("ready") ==
          std::vector<std::string>{"startup 1 -", "name " + name, "ready"});
    REQUIRE(sandbox::exists(env.dir / ("run/orvo/" + name)));

    first.signal(SIGUSR1);
    CHECK(first.nextLine() == "busy");
    const char* const later[] = {"orvo://srv:8080/runnode/2?p=1", "ORVO://srv:8080/RunNode/3?windowkey=w",
                                 "orvo://srv:8080/runnew/4"};
    for (const char* link : later) {
        INFO(link);
        ActivationPeerProcess second(link);
        CHECK(second.waitForExit() == 0);
        CHECK(second.nextLine() == "exit 0");
        CHECK(first.nextLine() == "raise");
    }
    // Busy: nothing opened yet. Free: newest first.
    first.signal(SIGUSR2);
    CHECK(first.linesUntil("open 2 - p=1") == std::vector<std::string>{"free", "open 4 -", "raise", "open 3 w",
                                                                     "raise", "open 2 - p=1"});
    CHECK(first.nextLine() == "raise");

    SECTION("a start for another server keeps its own link") {
        ActivationPeerProcess other("orvo://other/runnode/5");
        CHECK(other.linesUntil("ready") ==
              std::vector<std::string>{"startup 5 -", "name " + instanceNameOf("other"), "ready"});
        other.signal(SIGTERM);
        CHECK(other.waitForExit() == 0);
    }
    SECTION("the holder's end gives the name up") {
        first.signal(SIGTERM);
        CHECK(first.waitForExit() == 0);
        CHECK_FALSE(sandbox::exists(env.dir / ("run/orvo/" + name)));
        ActivationPeerProcess next("orvo://srv:8080/runnode/6");
        CHECK(next.linesUntil("ready") == std::vector<std::string>{"startup 6 -", "name " + name, "ready"});
    }
}

TEST_CASE("A killed holder's socket does not stop the next start", "[activation][processes]") {
    REQUIRE(sandbox::exists(activationPeerPath()));
    ActivationProcessEnv env;
    const std::string name = instanceNameOf("srv");
    {
        ActivationPeerProcess first("orvo://srv/runnode/1");
        REQUIRE(first.linesUntil("ready").back() == "ready");
        first.signal(SIGKILL);
        CHECK(first.waitForExit() == -1);
    }
    REQUIRE(sandbox::exists(env.dir / ("run/orvo/" + name)));
    ActivationPeerProcess next("orvo://srv/runnode/2");
    CHECK(next.linesUntil("ready") == std::vector<std::string>{"startup 2 -", "name " + name, "ready"});
}

TEST_CASE("A link without a node ends the start with 1", "[activation][processes]") {
    REQUIRE(sandbox::exists(activationPeerPath()));
    ActivationProcessEnv env;
    ActivationPeerProcess start("orvo://srv/runnode/12abc");
    CHECK(start.waitForExit() == 1);
    CHECK(start.nextLine() == "exit 1");
}
