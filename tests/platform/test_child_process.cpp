// Child processes: the argument vector arrives element by element, output
// and error pipes, the end seen through the pidfd, exit codes and signals,
// no inherited descriptors, and no zombie after a record is dropped.
#include <catch2/catch.hpp>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adt/adt_array.h"
#include "log_capture.h"
#include "platform/child_process.h"
#include "platform/child_reaper.h"
#include "platform/environment_block.h"
#include "platform/system_clock.h"
#include "sandbox_util.h"

namespace {

// argv with argv[0] = program, kept alive with the strings.
struct Argv {
    explicit Argv(std::vector<std::string> args) : texts(std::move(args)) {
        for (auto& t : texts) pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
    char* const* get() { return pointers.data(); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

int start(platform::ChildProcess& child, std::vector<std::string> args, bool capture = true,
          char* const* envp = nullptr) {
    // The spawn copies what it needs before it returns.
    Argv argv(std::move(args));
    platform::SpawnOptions o;
    o.program = argv.texts[0].c_str();
    o.argv = argv.get();
    o.envp = envp;
    o.capture = capture;
    return child.start(o);
}

// Waits on the pidfd until the child has ended; false at the deadline.
bool waitForEnd(platform::ChildProcess& child, int timeoutMs = 10000) {
    const uint64_t deadline = tools::tickCount64() + static_cast<uint64_t>(timeoutMs);
    while (child.isRunning()) {
        const uint64_t now = tools::tickCount64();
        if (now >= deadline) return false;
        pollfd p{child.pidfd(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(deadline - now));
    }
    return true;
}

std::string drain(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    return text;
}

int openDescriptorCount() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
}

std::vector<std::string> splitZero(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i]) continue;
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

}  // namespace

TEST_CASE("Arguments reach the child byte for byte, never through a shell", "[platform][process]") {
    const std::vector<std::string> args = {
        "b c", "\"quoted\" 'single'", "$(touch /tmp/orvo_never)", "-rf", "--x=1", "`id`", "a;b|c&d",
        "Привет, мир", "", "back\\slash", "*?[]", "~",
    };
    std::vector<std::string> argv = {"/usr/bin/printf", "%s\\0"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ChildProcess child;
    REQUIRE(start(child, argv) == 0);
    REQUIRE(waitForEnd(child));
    CHECK(child.exitCode() == 0);
    CHECK(splitZero(drain(child.outputPipe())) == args);
    CHECK_FALSE(sandbox::exists("/tmp/orvo_never"));
}

TEST_CASE("Output and error arrive in their own pipes; input reads nothing", "[platform][process]") {
    platform::ChildProcess child;
    // cat of standard input ends at once: it reads /dev/null.
    REQUIRE(start(child, {"/bin/sh", "-c", "cat; printf x; printf y >&2; exit 7"}) == 0);
    REQUIRE(waitForEnd(child));
    CHECK(drain(child.outputPipe()) == "x");
    CHECK(drain(child.errorPipe()) == "y");
    CHECK(child.exitCode() == 7);
    // Reaped once, answered again from what was kept.
    CHECK(child.exitCode() == 7);
    CHECK_FALSE(child.isRunning());
}

TEST_CASE("Exit codes: running, ended, terminated, ended by another signal", "[platform][process]") {
    SECTION("running, then SIGKILL through terminate reads 1") {
        platform::ChildProcess child;
        REQUIRE(start(child, {"sleep", "30"}) == 0);
        CHECK(child.isRunning());
        CHECK(platform::isProcessRunning(child.pidfd()));
        CHECK(child.exitCode() == -1);
        CHECK(child.terminate());
        REQUIRE(waitForEnd(child));
        CHECK_FALSE(platform::isProcessRunning(child.pidfd()));
        CHECK(child.exitCode() == 1);
        CHECK_FALSE(child.terminate());
    }
    SECTION("another signal n reads 128 + n") {
        platform::ChildProcess child;
        REQUIRE(start(child, {"sleep", "30"}) == 0);
        REQUIRE(::kill(child.pid(), SIGTERM) == 0);
        REQUIRE(waitForEnd(child));
        CHECK(child.exitCode() == 128 + SIGTERM);
    }
    SECTION("a missing program is an error of the start") {
        platform::ChildProcess child;
        CHECK(start(child, {"/nonexistent/program"}) == ENOENT);
        CHECK(start(child, {"orvo-no-such-program-anywhere"}) == ENOENT);
        CHECK_FALSE(child.started());
        CHECK_FALSE(child.isRunning());
    }
}

TEST_CASE("A child's signal settings do not come from ours", "[platform][process]") {
    // An ignored SIGPIPE here must not make `yes` run on forever.
    struct sigaction old;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    platform::ChildProcess child;
    int rc = start(child, {"/bin/sh", "-c", "yes | head -c 1 >/dev/null; exit 0"});
    ::sigaction(SIGPIPE, &old, nullptr);
    REQUIRE(rc == 0);
    CHECK(waitForEnd(child));
    CHECK(child.exitCode() == 0);
}

TEST_CASE("The child leads its own session", "[platform][process]") {
    platform::ChildProcess child;
    REQUIRE(start(child, {"/bin/sh", "-c", "set -- $(cat /proc/$$/stat); echo $6; echo $$"}) == 0);
    REQUIRE(waitForEnd(child));
    std::string out = drain(child.outputPipe());
    auto nl = out.find('\n');
    REQUIRE(nl != std::string::npos);
    CHECK(std::stoi(out.substr(0, nl)) == std::stoi(out.substr(nl + 1)));
}

TEST_CASE("No descriptor leaks into the child or stays behind", "[platform][process]") {
    // A descriptor opened without O_CLOEXEC, as other code may do.
    int stray = ::open("/dev/null", O_RDONLY);
    REQUIRE(stray >= 0);
    REQUIRE(::dup2(stray, 57) == 57);
    ::close(stray);
    const int before = openDescriptorCount();
    {
        platform::ChildProcess child;
        REQUIRE(start(child, {"/bin/sh", "-c", "test -e /proc/self/fd/57 && exit 3; ls /proc/self/fd"}) == 0);
        REQUIRE(waitForEnd(child));
        CHECK(child.exitCode() == 0);
        // 0, 1, 2 and the folder ls reads: nothing of ours.
        std::string listed = drain(child.outputPipe());
        CHECK(listed == "0\n1\n2\n3\n");
    }
    CHECK(openDescriptorCount() == before);
    ::close(57);
}

TEST_CASE("A dropped record's child is reaped when it ends, not left a zombie", "[platform][process]") {
    pid_t pid;
    {
        platform::ChildProcess child;
        REQUIRE(start(child, {"/bin/sh", "-c", "read x < /dev/null; exec sleep 0.2"}) == 0);
        pid = child.pid();
        CHECK(child.release());
    }
    CHECK(platform::adoptedChildCount() >= 1);
    REQUIRE(platform::waitAdoptedChildren(10000));
    // Gone entirely: not ours to wait for any more, and no /proc entry.
    CHECK(::waitpid(pid, nullptr, WNOHANG) < 0);
    CHECK(errno == ECHILD);
    CHECK_FALSE(sandbox::exists("/proc/" + std::to_string(pid)));
}

TEST_CASE("A child that has ended when its record goes is reaped at once", "[platform][process]") {
    platform::ChildProcess child;
    REQUIRE(start(child, {"true"}, false) == 0);
    const pid_t pid = child.pid();
    pollfd p{child.pidfd(), POLLIN, 0};
    REQUIRE(::poll(&p, 1, 10000) == 1);
    const int adopted = platform::adoptedChildCount();
    CHECK_FALSE(child.release());
    CHECK(platform::adoptedChildCount() == adopted);
    CHECK(::waitpid(pid, nullptr, WNOHANG) < 0);
}

TEST_CASE("A failed look at a pidfd is logged and reads as running", "[platform][process]") {
    LogCapture log;
    CHECK(platform::isProcessRunning(987654));
    CHECK(log.count("WaitForSingleObject failed: ") == 1);
}

TEST_CASE("Run for output collects standard output and the exit code", "[platform][process]") {
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                    const_cast<char*>("printf '/home/x/Рабочий стол\\n'; printf noise >&2; exit 4"), nullptr};
    adt::StringBuffer out;
    int32_t code = 0;
    REQUIRE(platform::runForOutput("/bin/sh", argv, 10000, out, code) == 0);
    CHECK(std::string(out.c_str()) == "/home/x/Рабочий стол\n");
    CHECK(code == 4);
    char* hang[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    adt::StringBuffer none;
    const uint64_t t0 = tools::tickCount64();
    CHECK(platform::runForOutput("sleep", hang, 200, none, code) == ETIMEDOUT);
    CHECK(tools::tickCount64() - t0 < 5000);
    REQUIRE(platform::waitAdoptedChildren(10000));
}

TEST_CASE("Environment additions lay over this process's variables", "[platform][process]") {
    char a[] = "A=old";
    char b[] = "KEEP=1";
    char c[] = "=C:=weird";
    char* base[] = {a, b, c, nullptr};
    SECTION("later additions win, a bare name is its own value") {
        adt::Array<adt::LongString> additions;
        additions.add("A=1");
        additions.add("A=2");
        additions.add("B");
        additions.add("X=y=z");
        platform::EnvironmentBlock block;
        block.build(additions, base);
        std::vector<std::string> entries;
        for (char* const* e = block.envp(); *e; ++e) entries.push_back(*e);
        std::sort(entries.begin(), entries.end());
        CHECK(entries == std::vector<std::string>{"=C:=weird", "A=2", "B=B", "KEEP=1", "X=y=z"});
    }
    SECTION("no additions: the child inherits everything") {
        platform::EnvironmentBlock block;
        block.build(adt::Array<adt::LongString>(), base);
        CHECK(block.envp() == nullptr);
    }
    SECTION("no size limit drops additions") {
        adt::Array<adt::LongString> additions;
        std::string big(40000, 'v');
        additions.add(adt::LongString(("BIG=" + big).c_str()));
        platform::EnvironmentBlock block;
        block.build(additions, base);
        REQUIRE(block.envp() != nullptr);
        platform::ChildProcess child;
        REQUIRE(start(child, {"/bin/sh", "-c", "printf %s \"$BIG\" | wc -c; printf %s \"$KEEP\""}, true,
                      block.envp()) == 0);
        REQUIRE(waitForEnd(child));
        CHECK(drain(child.outputPipe()) == "40000\n1");
    }
}

TEST_CASE("A status someone else took reads as 0, logged", "[platform][process]") {
    platform::ChildProcess child;
    REQUIRE(start(child, {"/bin/sh", "-c", "exit 5"}, false) == 0);
    // Another part of the program reaps it first.
    int status = 0;
    REQUIRE(::waitpid(child.pid(), &status, 0) == child.pid());
    CHECK(WEXITSTATUS(status) == 5);
    LogCapture log;
    CHECK_FALSE(child.isRunning());
    CHECK(child.exitCode() == 0);
    CHECK(log.count("WaitForSingleObject failed: ") == 1);
    CHECK_FALSE(child.release());
}

TEST_CASE("A passed descriptor reaches the child as descriptor 3, and only it", "[platform][process]") {
    int stray = ::open("/dev/null", O_RDONLY);
    REQUIRE(stray >= 0);
    REQUIRE(::dup2(stray, 57) == 57);
    ::close(stray);
    int ends[2];
    REQUIRE(::pipe2(ends, O_CLOEXEC) == 0);
    REQUIRE(::write(ends[1], "secret", 6) == 6);
    ::close(ends[1]);
    {
        Argv argv({"/bin/sh", "-c", "test -e /proc/self/fd/57 && exit 3; test -e /proc/self/fd/4 && exit 4; cat <&3"});
        platform::ChildProcess child;
        platform::SpawnOptions o;
        o.program = argv.texts[0].c_str();
        o.argv = argv.get();
        o.capture = true;
        o.passedDescriptor = ends[0];
        REQUIRE(child.start(o) == 0);
        REQUIRE(waitForEnd(child));
        CHECK(child.exitCode() == 0);
        CHECK(drain(child.outputPipe()) == "secret");
    }
    ::close(ends[0]);
    ::close(57);
}

TEST_CASE("A child starts in the folder it is given; a missing one fails the start", "[platform][process]") {
    sandbox::TempDir dir;
    Argv argv({"/bin/sh", "-c", "pwd"});
    platform::SpawnOptions o;
    o.program = argv.texts[0].c_str();
    o.argv = argv.get();
    o.capture = true;
    o.workingFolder = dir.path().c_str();
    {
        platform::ChildProcess child;
        REQUIRE(child.start(o) == 0);
        REQUIRE(waitForEnd(child));
        CHECK(drain(child.outputPipe()) == dir.path() + "\n");
    }
    const std::string missing = dir / "missing";
    o.workingFolder = missing.c_str();
    platform::ChildProcess child;
    CHECK(child.start(o) == ENOENT);
}
