// orvo-re as a process: the usage text on redirected output, the window on
// the test's X display with its title and class, the end by SIGTERM with
// the placement stored and the end line last, the log lines of a start,
// and the options that end the process at once.
#include <catch2/catch.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sandbox_util.h"
#include "test_peers.h"

extern char** environ;

namespace {

using ProgramClock = std::chrono::steady_clock;

std::string wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program in a private home: its settings, logs and runtime folder lie
// in the sandbox; standard output and error go to files there.
class ProgramRun {
public:
    // The program runs in folder, or in its home when none is given.
    explicit ProgramRun(const std::vector<std::string>& args, const std::string& folder = {}) {
        const std::string runtime = _home / "run";
        ::mkdir(runtime.c_str(), 0700);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0) continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + _home.path());
        env.push_back("XDG_CONFIG_HOME=" + (_home / "config"));
        env.push_back("XDG_STATE_HOME=" + (_home / "state"));
        env.push_back("XDG_DATA_HOME=" + (_home / "data"));
        env.push_back("XDG_CACHE_HOME=" + (_home / "cache"));
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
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
        posix_spawn_file_actions_addopen(&actions, 1, (_home / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (_home / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string cwd = folder.empty() ? _home.path() : folder;
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        const int rc = posix_spawn(&_pid, a[0], &actions, nullptr, a.data(), e.data());
        posix_spawn_file_actions_destroy(&actions);
        REQUIRE(rc == 0);
    }
    ~ProgramRun() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The exit code; -1 when the program did not end within the time (it is
    // then killed) or ended by a signal.
    int exitCode(int seconds = 60) {
        const auto end = ProgramClock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (ProgramClock::now() > end) {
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

    std::string out() const { return wholeFile(_home / "stdout"); }
    std::string err() const { return wholeFile(_home / "stderr"); }
    std::string log() const { return wholeFile(_home / "state/orvo-re/logs/orvo-re.log"); }
    std::string settings() const { return wholeFile(_home / "config/orvo-re/settings.ini"); }
    std::string path(const std::string& name) const { return _home / name; }

private:
    sandbox::TempDir _home;
    pid_t _pid = -1;
};

std::string commandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

bool haveTool(const char* name) {
    return !commandOutput(std::string("command -v ") + name + " 2>/dev/null").empty();
}

// The id of the top-level window titled title, waited for until the time
// is up; empty when none appeared.
std::string waitForWindow(const std::string& title, int seconds = 60) {
    const auto end = ProgramClock::now() + std::chrono::seconds(seconds);
    while (ProgramClock::now() < end) {
        const std::string tree = commandOutput("xwininfo -root -children 2>/dev/null");
        size_t at = tree.find("\"" + title + "\"");
        if (at != std::string::npos) {
            const size_t lineStart = tree.rfind('\n', at) + 1;
            size_t idStart = tree.find("0x", lineStart);
            if (idStart != std::string::npos && idStart < at)
                return tree.substr(idStart, tree.find(' ', idStart) - idStart);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

bool displayAndToolsThere() {
    if (!std::getenv("DISPLAY")) {
        ORVO_PEER_MISSING("an X display (run under xvfb-run)");
        return false;
    }
    if (!haveTool("xwininfo") || !haveTool("xprop")) {
        ORVO_PEER_MISSING("xwininfo and xprop (x11-utils)");
        return false;
    }
    return true;
}

// The program's log lines without the time and process prefix ("LEVEL
// text"); the log's own marker of a new process is left out.
std::vector<std::string> logEntries(const std::string& log) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find("\r\n", start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        const size_t bracket = line.find("] ");
        if (bracket != std::string::npos && line.size() > 4 && line[4] == '/') {
            const std::string entry = line.substr(bracket + 2);
            if (entry.rfind("Program start: ", 0) != 0) entries.push_back(entry);
        }
        start = end + 2;
    }
    return entries;
}

}  // namespace

TEST_CASE("-? prints the usage into redirected output and exits 0", "[program]") {
    ProgramRun run({"-?"});
    REQUIRE(run.exitCode() == 0);
    CHECK(run.out() == wholeFile(std::string(orvoTestDataDir()) + "/golden/usage.txt"));
    const std::vector<std::string> entries = logEntries(run.log());
    REQUIRE(entries.size() >= 3);
    CHECK(entries.front() == std::string("SEC Запуск приложения \"") + ORVO_RE_PROGRAM + "\"");
    CHECK(entries.back() == std::string("SEC Завершение приложения \"") + ORVO_RE_PROGRAM + "\"");
}

TEST_CASE("options that end the process at once", "[program]") {
    SECTION("--install") {
        ProgramRun run({"--install"});
        CHECK(run.exitCode() == 0);
    }
    SECTION("--gen-desktop writes the desktop file into the current folder") {
        ProgramRun run({"--gen-desktop"});
        CHECK(run.exitCode() == 0);
        const std::string entry = wholeFile(run.path("ОРВО-клиент (среда выполнения).desktop"));
        CHECK(entry.find("[Desktop Entry]") != std::string::npos);
        CHECK(entry.find(ORVO_RE_PROGRAM) != std::string::npos);
    }
    SECTION("--gen-desktop that cannot write its file exits 1") {
        sandbox::TempDir home;
        ::mkdir((home / "ОРВО-клиент (среда выполнения).desktop").c_str(), 0700);
        ProgramRun run({"--gen-desktop"}, home.path());
        CHECK(run.exitCode() == 1);
        CHECK(run.err().find("--gen-desktop") != std::string::npos);
    }
    SECTION("--run-unit-tests runs a Catch2 session on the arguments after it") {
        ProgramRun run({"--run-unit-tests", "--list-tests"});
        CHECK(run.exitCode() == 0);
        CHECK(run.out().find("test cases") != std::string::npos);
        ProgramRun bad({"--run-unit-tests", "--no-such-option"});
        CHECK(bad.exitCode() == 1);
    }
    SECTION("--reg-orvo-protocol makes the program the handler of orvo links and exits 0") {
        ProgramRun run({"--reg-orvo-protocol"});
        CHECK(run.exitCode() == 0);
        const std::string entry = wholeFile(run.path("data/applications/orvo-re-url.desktop"));
        CHECK(entry.find("MimeType=x-scheme-handler/orvo;") != std::string::npos);
        CHECK(entry.find(std::string("Exec=") + ORVO_RE_PROGRAM) != std::string::npos);
        // xdg-mime records the default handler in the user's own list.
        const std::string defaults = wholeFile(run.path("config/mimeapps.list"));
        CHECK(defaults.find("x-scheme-handler/orvo=orvo-re-url.desktop") != std::string::npos);
    }
    SECTION("--test= without the GUI-test framework says so and exits 1") {
        ProgramRun run({"--test=smoke"});
        CHECK(run.exitCode() == 1);
        CHECK(run.err().find("--test=") != std::string::npos);
    }
}

TEST_CASE("the window opens titled and classed, and SIGTERM ends the program in order", "[program]") {
    if (!displayAndToolsThere()) return;
    SECTION("a plain start: title ORVO, no verbose lines, secrets kept out of the log") {
        ProgramRun run({"-xsecretpw", "--jwt=tokenvalue", "--nagle-off", "-w640", "-h480"});
        const std::string id = waitForWindow("ORVO");
        REQUIRE(!id.empty());
        CHECK(commandOutput("xprop -id " + id + " WM_CLASS") == "WM_CLASS(STRING) = \"nordal.orvo-re\", \"nordal.orvo-re\"\n");
        run.signal(SIGTERM);
        REQUIRE(run.exitCode() == 0);
        const std::string log = run.log();
        CHECK(log.find("secretpw") == std::string::npos);
        CHECK(log.find("tokenvalue") == std::string::npos);
        CHECK(log.find("[verbose]") == std::string::npos);
        const std::vector<std::string> entries = logEntries(log);
        REQUIRE(entries.size() >= 3);
        CHECK(entries.front().rfind("SEC Запуск приложения \"", 0) == 0);
        CHECK(entries.back() == std::string("SEC Завершение приложения \"") + ORVO_RE_PROGRAM + "\"");
        bool argumentsSeen = false, activitySeen = false;
        for (const std::string& e : entries) {
            if (e == std::string("INFO  arguments: ") + ORVO_RE_PROGRAM + " -x --jwt= --nagle-off -w640 -h480")
                argumentsSeen = true;
            if (e == "INFO  net-activity: 2nagle-off") activitySeen = true;
        }
        CHECK(argumentsSeen);
        CHECK(activitySeen);
        // The placement was stored for the default profile before SDL went.
        const std::string settings = run.settings();
        CHECK(settings.find("[Software\\Veldor\\Orvo\\re\\window\\default]") != std::string::npos);
        CHECK(settings.find("w=640") != std::string::npos);
        CHECK(settings.find("h=480") != std::string::npos);
    }
    SECTION("the database name is the title; verbose lines with --verbose; a profile of its own") {
        ProgramRun run({"-nДемо", "--verbose", "--profile=work"});
        const std::string id = waitForWindow("Демо");
        REQUIRE(!id.empty());
        run.signal(SIGINT);
        REQUIRE(run.exitCode() == 0);
        const std::string log = run.log();
        CHECK(log.find("[verbose]command line arguments parsed") != std::string::npos);
        CHECK(log.find("[verbose]GUI system initialized") != std::string::npos);
        CHECK(run.settings().find("[Software\\Veldor\\Orvo\\re\\window\\work]") != std::string::npos);
    }
}
