// Programs started for scripts: arguments and environment as given, the
// two console pipes (with their swapped names on the script object), the
// asynchronous wait, exit codes, and no zombie after the object goes.
#include <catch2/catch.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "platform/child_reaper.h"
#include "platform/system_clock.h"
#include "sandbox_util.h"
#include "tools/client_process.h"
#include "tools/runnable_process.h"
#include "test_helpers.h"

namespace {

adt::LongString text(const std::string& s) {
    return adt::LongString(s.c_str(), static_cast<int>(s.size()));
}

// Asks wait() the way the script engine does, blocking in between on the
// program's end or the time-out, whichever comes first. Returns the final
// answer and how long it took.
core::AsyncBool waitLikeScript(tools::RunnableProcess& p, int32_t ms, uint64_t& elapsed) {
    const uint64_t start = tools::tickCount64();
    core::AsyncBool answer = p.wait(ms);
    while (answer == core::AsyncBool::Wait) {
        const uint64_t now = tools::tickCount64();
        const int64_t left = ms < 0 ? 30000 : static_cast<int64_t>(start + static_cast<uint64_t>(ms)) - static_cast<int64_t>(now);
        if (now - start > 30000) break;
        pollfd fd{p.process()->endDescriptor(), POLLIN, 0};
        ::poll(&fd, 1, left > 0 ? static_cast<int>(left) + 1 : 0);
        answer = p.wait(ms);
    }
    elapsed = tools::tickCount64() - start;
    return answer;
}

bool waitForEnd(tools::RunnableProcess& p) {
    uint64_t elapsed;
    return waitLikeScript(p, -1, elapsed) == core::AsyncBool::False;
}

}  // namespace

TEST_CASE("The process object before run", "[tools][process]") {
    tools::RunnableProcess p;
    CHECK(std::string(tools::RunnableProcess::kObjectText) == "[object RunnableProcess]");
    CHECK(&p.addArgument("a").addArgument("b") == &p);
    p.addArgument(adt::LongString());
    CHECK(p.arguments().count() == 3);
    CHECK(str(p.arguments()[1]) == "b");
    p.addEnvironmentVariable("A=1").addEnvironmentVariable("B=2");
    p.clearArguments();
    CHECK(p.arguments().count() == 0);
    CHECK(p.environment().count() == 2);
    CHECK(p.wait(100) == core::AsyncBool::False);
    CHECK_FALSE(p.isRunning());
    CHECK_THROWS_WITH(p.resultCode(), "process was not launched");
    CHECK_THROWS_AS(p.consoleOutput(), adt::Exception);
    CHECK_THROWS_AS(p.consoleError(), adt::Exception);
    CHECK_THROWS_WITH(p.addFileArgument("x"), "not implemented");
    CHECK_NOTHROW(p.terminate());
}

TEST_CASE("Standard output reads as consoleError, standard error as consoleOutput", "[tools][process]") {
    tools::RunnableProcess p;
    p.setApplication("/bin/sh");
    p.addArgument("-c").addArgument("printf x; printf y >&2; exit 7");
    p.run();
    REQUIRE(p.process());
    REQUIRE(waitForEnd(p));
    CHECK(str(p.consoleError()) == "x");
    CHECK(str(p.consoleOutput()) == "y");
    CHECK(str(p.consoleError()).empty());
    CHECK(str(p.consoleOutput()).empty());
    CHECK(p.resultCode() == 7);
    CHECK_FALSE(p.isRunning());
    // The object keeps its first process.
    CHECK_THROWS_AS(p.run(), adt::Exception);
}

TEST_CASE("wait times out on a long program and reports the end of a short one", "[tools][process]") {
    SECTION("wait(1000) on sleep 10: true after a second") {
        tools::RunnableProcess p;
        p.setApplication("sleep");
        p.addArgument("10");
        p.run();
        CHECK(p.isRunning());
        CHECK(p.resultCode() == -1);
        uint64_t elapsed = 0;
        CHECK(waitLikeScript(p, 1000, elapsed) == core::AsyncBool::True);
        CHECK(elapsed >= 1000);
        CHECK(elapsed < 5000);
        CHECK(p.isRunning());
        p.terminate();
        REQUIRE(waitForEnd(p));
        CHECK(p.resultCode() == 1);
    }
    SECTION("wait(-1) on a program that ends: false") {
        tools::RunnableProcess p;
        p.setApplication("/bin/sh");
        p.addArgument("-c").addArgument("exec sleep 0.3");
        p.run();
        uint64_t elapsed = 0;
        CHECK(waitLikeScript(p, -1, elapsed) == core::AsyncBool::False);
        CHECK(p.resultCode() == 0);
        // A new wait starts after the last one was collected.
        CHECK(p.wait(0) == core::AsyncBool::Wait);
        CHECK(p.wait(0) == core::AsyncBool::False);
    }
    SECTION("wait(0) looks once") {
        tools::RunnableProcess p;
        p.setApplication("sleep");
        p.addArgument("10");
        p.run();
        CHECK(p.wait(0) == core::AsyncBool::Wait);
        CHECK(p.wait(0) == core::AsyncBool::True);
        p.terminate();
        REQUIRE(waitForEnd(p));
    }
}

TEST_CASE("Arguments and environment reach the program exactly", "[tools][process]") {
    const std::vector<std::string> args = {"b c", "\"q\"", "'s'", "$(id)", "-n", "Кириллица", "a\\b", ""};
    tools::RunnableProcess p;
    p.setApplication("/usr/bin/printf");
    p.addArgument("%s\\0");
    for (const auto& a : args) p.addArgument(text(a));
    p.run();
    REQUIRE(waitForEnd(p));
    std::vector<std::string> got;
    REQUIRE(p.resultCode() == 0);
    int pipe = p.process()->outputPipe();
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipe, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]) continue;
        got.push_back(all.substr(start, i - start));
        start = i + 1;
    }
    CHECK(got == args);

    sandbox::EnvGuard keep("ORVO_INHERITED", "yes");
    tools::RunnableProcess e;
    e.setApplication("/bin/sh");
    e.addArgument("-c").addArgument("printf '%s|%s|%s' \"$A\" \"$B\" \"$ORVO_INHERITED\"");
    e.addEnvironmentVariable("A=1").addEnvironmentVariable("A=2").addEnvironmentVariable("B");
    e.run();
    REQUIRE(waitForEnd(e));
    CHECK(str(e.consoleError()) == "2|B|yes");
}

TEST_CASE("A program that cannot start is an error naming it", "[tools][process]") {
    tools::RunnableProcess p;
    p.setApplication("/nonexistent/tool");
    CHECK_THROWS_WITH(p.run(), Catch::StartsWith("Error launching process \"/nonexistent/tool\""));
    CHECK(p.process() == nullptr);
    CHECK_THROWS_WITH(p.resultCode(), "process was not launched");
    adt::Array<adt::LongString> none;
    try {
        tools::launchClientProcess("orvo-no-such-tool", none, none);
        FAIL("started");
    } catch (const adt::LastError& e) {
        CHECK(e.errorCode() == ENOENT);
    }
}

TEST_CASE("Reading a pipe takes what waits now, up to each chunk's zero byte", "[tools][process]") {
    const adt::Array<adt::LongString> none;
    {
        adt::Array<adt::LongString> args;
        args.add("-c");
        args.add("printf 'ab\\0cd'");
        auto process = tools::launchClientProcess("/bin/sh", args, none);
        pollfd end{process->endDescriptor(), POLLIN, 0};
        REQUIRE(::poll(&end, 1, 10000) == 1);
        CHECK(str(tools::readPipeText(process->outputPipe())) == "ab");
        CHECK(str(tools::readPipeText(process->outputPipe())).empty());
    }
    adt::Array<adt::LongString> args;
    args.add("-c");
    // More than the pipe holds: the program waits for the reader.
    args.add("head -c 300000 /dev/zero | tr '\\0' z");
    auto process = tools::launchClientProcess("/bin/sh", args, none);
    std::string all;
    const uint64_t deadline = tools::tickCount64() + 20000;
    bool ended = false;
    while (tools::tickCount64() < deadline) {
        pollfd fds[2] = {{process->outputPipe(), POLLIN, 0}, {process->endDescriptor(), POLLIN, 0}};
        ::poll(fds, 2, 1000);
        all += str(tools::readPipeText(process->outputPipe()));
        if (ended) break;
        ended = !process->isRunning();
    }
    REQUIRE(ended);
    CHECK(all == std::string(300000, 'z'));
    CHECK(str(tools::readPipeText(-1)).empty());
}

TEST_CASE("No zombie stays after the process object goes", "[tools][process]") {
    const int tasks = core::asyncTaskCount();
    pid_t pid;
    {
        tools::RunnableProcess p;
        p.setApplication("sleep");
        p.addArgument("0.3");
        p.run();
        pid = static_cast<pid_t>(p.process()->processId());
    }
    // The reaper task waits on the async list while the program runs.
    CHECK(core::asyncTaskCount() == tasks + 1);
    REQUIRE(platform::waitAdoptedChildren(10000));
    core::runAsyncTasks();
    CHECK(core::asyncTaskCount() == tasks);
    CHECK(::waitpid(pid, nullptr, WNOHANG) < 0);
    CHECK_FALSE(sandbox::exists("/proc/" + std::to_string(pid)));
}
