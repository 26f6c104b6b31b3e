// The one window in real processes: start-up on the test's X display, the
// pixel scale under an X server of 144 DPI, the hand-over between two
// instances, and real input typed and clicked through the X server.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "private_x_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool ciRun() {
    const char* ci = std::getenv("CI");
    return ci && !std::strcmp(ci, "true");
}

// A peer program the test needs: fails under CI when missing, else skips.
bool havePeer(const char* path) {
    if (access(path, X_OK) == 0) return true;
    if (ciRun()) FAIL(std::string(path) + " is missing");
    WARN(std::string(path) + " is missing; skipped");
    return false;
}

bool haveDisplay() {
    if (std::getenv("DISPLAY")) return true;
    if (ciRun()) FAIL("no X display (run the GUI tests under xvfb-run)");
    WARN("no X display; skipped");
    return false;
}

// A child process with its standard output on a pipe, read line by line.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
        int out[2];
        REQUIRE(pipe2(out, O_CLOEXEC) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const std::string& e : extraEnv) env.push_back(e);
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int rc = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        REQUIRE(rc == 0);
        _out = out[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        close(_out);
    }

    // The next line that starts with prefix, read within seconds; empty
    // when none came.
    std::string waitFor(const std::string& prefix, int seconds = 20) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            size_t nl;
            while ((nl = _buffer.find('\n')) != std::string::npos) {
                std::string line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                _lines.push_back(line);
                if (line.compare(0, prefix.size(), prefix) == 0) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return {};
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0) return {};
            char buf[4096];
            const ssize_t n = read(_out, buf, sizeof buf);
            if (n <= 0) return {};
            _buffer.append(buf, size_t(n));
        }
    }
    // The next line that holds fragment anywhere.
    std::string waitForContaining(const std::string& fragment, int seconds = 20) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - Clock::now()).count();
            if (left <= 0) return {};
            const std::string line = waitFor("", int(left));
            if (line.empty()) return {};
            if (line.find(fragment) != std::string::npos) return line;
        }
    }
    // Everything until the child ends, and its exit code.
    int finish(int seconds = 30) {
        while (!waitFor("\x01", seconds).empty()) {
        }
        int status = 0;
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (waitpid(_pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
                break;
            }
            usleep(10000);
        }
        _reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::vector<std::string>& lines() const { return _lines; }
    bool saw(const std::string& line) const {
        for (const std::string& l : _lines)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    std::string _buffer;
    std::vector<std::string> _lines;
};

// Runs a command to its end; its exit code.
int run(const std::vector<std::string>& args) {
    Child c(args);
    return c.finish();
}

const std::string kProbe = ORVO_FL_WINDOW_PROBE;

// A private runtime folder for the instances of one test.
struct RuntimeDir {
    std::string path;
    RuntimeDir() {
        char dir[] = "/tmp/orvo-probe-XXXXXX";
        REQUIRE(mkdtemp(dir));
        path = dir;
    }
    ~RuntimeDir() {
        const std::string cmd = "rm -rf '" + path + "'";
        (void)std::system(cmd.c_str());
    }
    std::string env() const { return "XDG_RUNTIME_DIR=" + path; }
};

std::vector<int> numbers(const std::string& line) {
    std::vector<int> v;
    const char* p = line.c_str();
    while (*p) {
        char* end;
        const long n = std::strtol(p, &end, 10);
        if (end != p) {
            v.push_back(int(n));
            p = end;
        } else {
            ++p;
        }
    }
    return v;
}

}  // namespace

TEST_CASE("Start-up opens the window by its placement on the display", "[fltk][startup][process]") {
    if (!haveDisplay()) return;
    struct Case {
        std::vector<std::string> args;
        std::vector<int> window;  // x, y, w, h
        int minSize;
        bool maximized;
    } cases[] = {
        {{"0", "0", "0", "640", "480", "0"}, {320, 272, 640, 480}, 200, false},
        {{"1", "100", "50", "640", "480", "0"}, {100, 50, 640, 480}, 200, false},
        // Off every display: centred on the first, cut to three quarters.
        {{"1", "5000", "50", "2000", "700", "0"}, {160, 162, 960, 700}, 200, false},
        {{"2", "0", "0", "640", "480", "0"}, {}, 200, true},
        {{"0", "0", "0", "640", "480", "2"}, {320, 272, 640, 480}, 400, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{kProbe, "startup"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child probe(args);
        INFO("placement " << c.args[0] << " " << c.args[1] << " " << c.args[2]);
        CHECK(probe.waitFor("INIT") == "INIT 1");
        CHECK(probe.waitFor("HINT") == "HINT 0");
        const std::vector<int> w = numbers(probe.waitFor("WINDOW"));
        REQUIRE(w.size() == 5);
        if (!c.window.empty()) CHECK(std::vector<int>(w.begin(), w.begin() + 4) == c.window);
        CHECK(((w[4] & 0x80) != 0) == c.maximized);
        // OpenGL and resizable, always.
        CHECK((w[4] & 0x22) == 0x22);
        CHECK(numbers(probe.waitFor("MIN")) == std::vector<int>{c.minSize, c.minSize});
        // GLES 2.0 with depth 24 and stencil 8.
        CHECK(probe.waitFor("GL") == "GL 24 8 2 0 4");
        CHECK(probe.finish() == 0);
    }
}

TEST_CASE("Start-up without video, without GL, and in batch mode", "[fltk][startup][process]") {
    SECTION("no video: the SDL error on standard output, no window") {
        Child probe({kProbe, "startup", "0", "0", "0", "640", "480", "0"}, {"SDL_VIDEODRIVER=nonexistent"});
        CHECK(probe.waitFor("Error: ").find("not available") != std::string::npos);
        CHECK(probe.waitFor("INIT") == "INIT 0");
        CHECK(probe.finish() == 0);
    }
    SECTION("no GL: both failures logged, then the start-up error") {
        Child probe({kProbe, "startup", "0", "0", "0", "640", "480", "0"}, {"SDL_VIDEODRIVER=dummy"});
        CHECK(probe.waitFor("LOG 3").find("ERR SDL error SDL_CreateWindow ") != std::string::npos);
        CHECK(probe.waitFor("LOG 3").find("ERR GLError sdl_gl_context is null") != std::string::npos);
        CHECK(probe.waitFor("EXCEPTION") == "EXCEPTION OpenGL init error");
        probe.finish();
    }
    SECTION("batch: events only, no window") {
        Child probe({kProbe, "startup", "0", "0", "0", "640", "480", "0", "batch"}, {"SDL_VIDEODRIVER=dummy"});
        CHECK(probe.waitFor("INIT") == "INIT 1");
        CHECK(probe.waitFor("WINDOW") == "WINDOW none");
        CHECK(probe.finish() == 0);
    }
}

TEST_CASE("A display of 144 DPI gives pixel scale 2", "[fltk][startup][process]") {
    if (!havePeer("/usr/bin/xvfb-run") || !havePeer("/usr/bin/xauth")) return;
    // Xvfb's RandR output has no physical size; SDL's plain Xlib path
    // reads the screen's millimetres that -dpi sets.
    Child probe({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -dpi 144", kProbe, "scale"},
                {"SDL_VIDEO_X11_XRANDR=0"});
    const std::vector<int> dpi = numbers(probe.waitFor("DPI", 60));
    REQUIRE(dpi.size() == 3);
    CHECK(dpi[0] >= 143);
    CHECK(probe.waitFor("SCALE") == "SCALE 2 96");
    CHECK(probe.finish() == 0);
}

TEST_CASE("A second start with a node hands it to the running instance", "[fltk][handover][process]") {
    if (!haveDisplay()) return;
    RuntimeDir runtime;
    Child first({kProbe, "first", "probe-class", "srv:5001", "8080", "30"}, {runtime.env()});
    REQUIRE(first.waitFor("READY") == "READY");

    SECTION("same server, program and port: handed over") {
        Child second({kProbe, "second", "probe-class", "srv:5001", "8080", "4242.5"}, {runtime.env()});
        CHECK(second.waitFor("HANDED") == "HANDED OVER without window");
        CHECK(second.finish() == 0);
        CHECK(first.waitFor("NODE") == "NODE 4242.500000");
        CHECK(first.finish() == 0);
    }
    SECTION("another server: the second starts on its own") {
        Child second({kProbe, "second", "probe-class", "srv:5002", "8080", "7"}, {runtime.env()});
        CHECK(second.waitFor("STARTED") == "STARTED");
        second.finish();
        CHECK(first.waitFor("NODE", 1).empty());
    }
}

TEST_CASE("Real clicks and keys through the X server reach a widget", "[fltk][smoke][process]") {
    if (!haveDisplay() || !havePeer("/usr/bin/xdotool")) return;
    PrivateXServer server;
    if (!server.active()) return;
    RuntimeDir runtime;
    Child probe({kProbe, "smoke", "60"}, {runtime.env()});
    REQUIRE(probe.waitFor("READY") == "READY");
    Child search({"/usr/bin/xdotool", "search", "--sync", "--name", "fl-probe-smoke"});
    const std::string id = search.waitFor("");
    search.finish();
    REQUIRE(!id.empty());
    const std::string xdotool = "/usr/bin/xdotool";
    REQUIRE(run({xdotool, "mousemove", "--window", id, "50", "60"}) == 0);
    REQUIRE(run({xdotool, "windowfocus", "--sync", id}) == 0);

    // A double click: push, release, push, push with clicks 1, release.
    REQUIRE(run({xdotool, "click", "--repeat", "2", "--delay", "80", "1"}) == 0);
    CHECK(probe.waitFor("EVENT PUSH") == "EVENT PUSH 50 60 0 1");
    CHECK(probe.waitFor("EVENT RELEASE") == "EVENT RELEASE 1");
    CHECK(probe.waitFor("EVENT PUSH") == "EVENT PUSH 50 60 0 1");
    CHECK(probe.waitFor("EVENT PUSH") == "EVENT PUSH 50 60 1 1");
    CHECK(probe.waitFor("EVENT RELEASE") == "EVENT RELEASE 1");
    // Then one click on its own.
    REQUIRE(run({xdotool, "click", "1"}) == 0);
    CHECK(probe.waitFor("EVENT PUSH") == "EVENT PUSH 50 60 0 1");
    CHECK(probe.waitFor("EVENT RELEASE") == "EVENT RELEASE 1");

    // Ctrl+V: one Ctrl press, V pressed with Ctrl held, and one release of
    // each (xdotool lets go of Ctrl first).
    REQUIRE(run({xdotool, "key", "ctrl+v"}) == 0);
    CHECK(probe.waitFor("EVENT KEY") == "EVENT KEY 65507 40000 []");
    CHECK(probe.waitFor("EVENT KEY") == "EVENT KEY 118 40000 []");
    const std::string up1 = probe.waitFor("EVENT KEYUP"), up2 = probe.waitFor("EVENT KEYUP");
    CHECK(((up1 == "EVENT KEYUP 118" && up2 == "EVENT KEYUP 65507") ||
           (up1 == "EVENT KEYUP 65507" && up2 == "EVENT KEYUP 118")));

    // Typed text: the key, then its text.
    REQUIRE(run({xdotool, "type", "--delay", "50", "ab"}) == 0);
    CHECK(!probe.waitForContaining("EVENT KEY 97 0 [a]").empty());
    CHECK(!probe.waitForContaining("EVENT KEY 98 0 [b]").empty());
    // Letters outside the keymap: xdotool borrows a key code for each and
    // gives it back right after the key, and a window that reads the
    // mapping after that never sees the letter. That race is xdotool's, so
    // a letter that does not arrive is typed again, within a deadline.
    const auto typeUntilSeen = [&](const char* letter) {
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            REQUIRE(run({xdotool, "type", "--delay", "50", letter}) == 0);
            if (!probe.waitForContaining(std::string("[") + letter + "]", 3).empty()) return true;
        }
        return false;
    };
    const bool gotZhe = typeUntilSeen("ж");
    const bool gotYa = typeUntilSeen("Я");
    std::string seen;
    for (const std::string& l : probe.lines()) seen += l + "\n";
    INFO("the probe said:\n" << seen);
    CHECK(gotZhe);
    CHECK(gotYa);

    REQUIRE(run({xdotool, "key", "Escape"}) == 0);
    CHECK(probe.waitFor("DONE") == "DONE");
    CHECK(probe.finish() == 0);
}
