#include <catch2/catch.hpp>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "adt/adt_exception.h"
#include "adt/adt_thread.h"
#include "log_capture.h"

using adt::StringBuffer;

extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line, const char* function);

namespace {

__attribute__((noinline)) void throwFromHere() {
    throw adt::Exception("boom");
    asm volatile("");
}

std::string textOf(const StringBuffer& b) { return std::string(b.data(), static_cast<size_t>(b.Length())); }

std::atomic<bool> g_parked{false};
std::atomic<bool> g_release{false};

__attribute__((noinline)) void parkedThreadBody() {
    g_parked = true;
    while (!g_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    asm volatile("");
}

// Runs body in a child process and returns its exit status and stderr.
std::pair<int, std::string> runChild(void (*body)()) {
    int fds[2];
    REQUIRE(pipe(fds) == 0);
    pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        body();
        _exit(77);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), out};
}

}  // namespace

TEST_CASE("Assertion reports name the expression, function and source", "[exception]") {
    struct Case {
        const char* file;
        const char* function;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/x/proj/src/adt/thing.cpp", "void f()", "ASSERT: a > b in void f() at src/adt/thing.cpp:12"},
        {"C:\\work\\src\\adt\\thing.cpp", nullptr, "ASSERT: a > b at src\\adt\\thing.cpp:12"},
        {"/elsewhere/thing.cpp", nullptr, "ASSERT: a > b at /elsewhere/thing.cpp:12"},
        {nullptr, nullptr, "ASSERT: a > b at :12"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        try {
            adt::RaiseAssertion("a > b", c.file, 12, c.function);
            FAIL("no throw");
        } catch (const adt::Exception& e) {
            CHECK(std::string(e.what()) == c.expected);
        }
        auto lines = log.lines();
        REQUIRE(lines.size() == 2);
        CHECK(lines[0].find(std::string(" ERR ") + c.expected + "\r\n") != std::string::npos);
        // The second line is the call stack, starting at this test.
        CHECK(lines[1].find("test_exception.cpp:") != std::string::npos);
        CHECK(lines[1].find("RaiseAssertion") == std::string::npos);
    }
}

TEST_CASE("ADT_ASSERT and ADT_CHECK", "[exception]") {
    LogCapture log;
    int n = 3;
    CHECK_THROWS_WITH(ADT_ASSERT(n == 4), Catch::Contains("ASSERT: n == 4 in ") && Catch::Contains("test_exception.cpp"));
    CHECK_THROWS_WITH(ADT_CHECK(n < 0),
                      Catch::StartsWith("Expression n < 0 in ") && Catch::EndsWith(" must be true, but it is not"));
    CHECK_NOTHROW(ADT_ASSERT(n == 3));
}

TEST_CASE("Unhandled switch value gives a three-part text", "[exception]") {
    LogCapture log;
    try {
        ADT_UNHANDLED_SWITCH(3);
        FAIL("no throw");
    } catch (const adt::DetailedException& e) {
        std::string w = e.what();
        CHECK(w.find("Unhandled value inside switch block in ") == 0);
        auto first = w.find('\n');
        REQUIRE(first != std::string::npos);
        CHECK(w.compare(first + 1, 12, "Value was 3\n") == 0);
        CHECK(w.find("test_exception.cpp", first) != std::string::npos);
        CHECK(std::string(e.what()) == w);
    }
    adt::DetailedException onlyTwo("one", "three");
    CHECK(std::string(onlyTwo.what()) == "one\nthree");
    adt::DetailedException noFirst("", "two", "three");
    CHECK(std::string(noFirst.what()) == "two\nthree");
}

TEST_CASE("System exception texts", "[exception]") {
    struct Case {
        uint32_t code;
        uintptr_t params[2];
        const char* text;
    };
    const Case cases[] = {
        {0xC0000005, {1, 0x1C}, "Access Violation(write of address 0x0000001C) [error code:  3221225477]"},
        {0xC0000005, {0, 0xDEADBEEF}, "Access Violation(read of address 0xDEADBEEF) [error code:  3221225477]"},
        {0xC0000005, {8, 0x10}, "Access Violation(?8 of address 0x00000010) [error code:  3221225477]"},
        {0xC0000094, {0, 0}, "Divide by zero (int) [error code:  3221225620]"},
        {0xC00000FD, {0, 0}, "Stack overflow [error code:  3221225725]"},
        {0x80000003, {0, 0}, "EXCEPTION_BREAKPOINT [error code:  2147483651]"},
        {0x12345678, {0, 0}, "System exception [error code:  305419896]"},
    };
    for (const Case& c : cases) {
        adt::SystemException e(c.code, 0, c.params, 2);
        CHECK(std::string(e.what()) == c.text);
        CHECK(std::string(e.what()) == c.text);
    }
    adt::SystemException none(0xC0000005, 0, nullptr, 0);
    CHECK(std::string(none.what()) == "Access Violation(read of address 0x00000000) [error code:  3221225477]");
}

TEST_CASE("System error texts", "[exception]") {
    adt::LastError e(5, "GetModuleFileNameA");
    CHECK(e.errorCode() == 5);
    CHECK(std::string(e.what()) == std::string("GetModuleFileNameA => [5]") + std::strerror(5));
    errno = ENOENT;
    adt::LastError fromErrno("open");
    CHECK(fromErrno.errorCode() == ENOENT);
    CHECK(std::string(fromErrno.what()) == std::string("open => [2]") + std::strerror(ENOENT));

    errno = ENOENT;
    CHECK_THROWS_WITH(adt::ThrowPathError(nullptr), Catch::StartsWith("\"\": ") && Catch::Contains(std::strerror(ENOENT)));
    errno = EACCES;
    CHECK_THROWS_AS(adt::ThrowPathError("/x/y"), adt::IOException);
    errno = EACCES;
    CHECK_THROWS_WITH(adt::ThrowPathError("/x/y"), std::string("\"/x/y\": ") + std::strerror(EACCES));
    errno = EEXIST;
    CHECK_THROWS_WITH(adt::ThrowLastErrorText("mkdir"), std::string("mkdir: ") + std::strerror(EEXIST));
    errno = EEXIST;
    CHECK_THROWS_WITH(adt::ThrowIOError("copy %d of %s", 2, "a"), std::string("copy 2 of a: ") + std::strerror(EEXIST));

    StringBuffer b;
    adt::AppendSystemErrorText(13, b);
    CHECK(textOf(b) == std::string("[13]") + std::strerror(13));
}

TEST_CASE("Exceptions carry a symbolised call stack", "[exception]") {
    try {
        throwFromHere();
        FAIL("no throw");
    } catch (const adt::Exception& e) {
        REQUIRE(e.callStack().FrameCount() > 2);
        StringBuffer text;
        adt::AppendExceptionText(e, text);
        std::string t = textOf(text);
        CHECK(t.find("boom\n\tat [") == 0);
        // The first printed frame is the function that threw.
        auto firstLine = t.substr(0, t.find('\n', 6));
        CHECK(firstLine.find("throwFromHere") != std::string::npos);
        CHECK(t.find("test_exception.cpp:") != std::string::npos);
        CHECK(t.find(" module: ") != std::string::npos);

        adt::Exception copy = e;
        StringBuffer copyText;
        adt::AppendExceptionText(copy, copyText);
        CHECK(textOf(copyText) == t);

        StringBuffer stackOnly;
        adt::AppendExceptionCallStack(e, stackOnly, "Stack:");
        CHECK(textOf(stackOnly).find("Stack:\n\tat [") == 0);
    }
    std::runtime_error plain("plain");
    StringBuffer b;
    adt::AppendExceptionText(plain, b);
    CHECK(textOf(b) == "plain");
    StringBuffer none;
    adt::AppendExceptionCallStack(plain, none, "Stack:");
    CHECK(none.IsEmpty());
}

TEST_CASE("Call stacks without frames print their reason or nothing", "[exception]") {
    adt::CallStack failed(adt::CallStack::NoCapture{});
    failed.SetErrorText("Failed to init DbgHelp library");
    StringBuffer b;
    failed.AppendText(0, b, "\tat ");
    CHECK(textOf(b) == "CallStackError: Failed to init DbgHelp library");
    adt::CallStack empty(adt::CallStack::NoCapture{});
    StringBuffer e;
    empty.AppendText(0, e, nullptr);
    CHECK(e.IsEmpty());
    adt::CallStack gone(adt::CallStack::NoCapture{});
    gone.Capture(0x7FFFFFF0, 0);
    StringBuffer g;
    gone.AppendText(0, g, nullptr);
    CHECK(textOf(g).find("CallStackError: Cannot open thread: ") == 0);
}

TEST_CASE("Another thread's stack can be dumped", "[exception]") {
    g_parked = false;
    g_release = false;
    std::atomic<long> tid{0};
    std::thread t([&] {
        tid = static_cast<long>(syscall(SYS_gettid));
        parkedThreadBody();
    });
    while (!g_parked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StringBuffer dump;
    adt::AppendThreadCallStack(dump, nullptr, tid);
    g_release = true;
    t.join();
    std::string d = textOf(dump);
    INFO(d);
    CHECK(d.find("parkedThreadBody") != std::string::npos);
    REQUIRE(d.size() > 2);
    CHECK(d.compare(d.size() - 2, 2, "\r\n") == 0);
    size_t lines = 0, pos = 0;
    while ((pos = d.find("\r\n", pos)) != std::string::npos) {
        ++lines;
        pos += 2;
    }
    size_t stacks = 0;
    pos = 0;
    while ((pos = d.find("Stack [", pos)) != std::string::npos) {
        ++stacks;
        pos += 7;
    }
    CHECK(lines == stacks);
}

TEST_CASE("Library assertions report and throw instead of aborting", "[exception]") {
    LogCapture log;
    CHECK_THROWS_WITH(__assert_fail("ptr != NULL", "/build/zlib/src/inflate.c", 77, "inflate"),
                      "ASSERT: ptr != NULL at src/inflate.c:77");
    CHECK(log.count("ASSERT: ptr != NULL") == 1);
}

TEST_CASE("Faults end the process with a report", "[exception]") {
    auto [code, err] = runChild([] {
        adt::InstallFaultHandler();
        volatile uintptr_t address = 0x1C;
        *reinterpret_cast<volatile int*>(address) = 1;
    });
    CHECK(code == 1);
    CHECK(err.find("Access Violation(write of address 0x0000001C) [error code:  3221225477]") != std::string::npos);
    CHECK(err.find("exception in: [") != std::string::npos);

    auto [code2, err2] = runChild([] {
        adt::InstallFaultHandler();
        // Divided in assembly: the sanitizer would report a division in C++ first.
        int a = 10, b = 0;
        asm volatile("cltd\n\tidivl %1" : "+a"(a) : "r"(b) : "edx");
    });
    CHECK(code2 == 1);
    CHECK(err2.find("Divide by zero (int)") != std::string::npos);
}

namespace {

// Runs until its thread's stack is gone.
volatile bool g_deeper = true;
__attribute__((noinline)) int recurseForever(int depth) {
    volatile char frame[512];
    frame[depth % 512] = char(depth);
    int deeper = g_deeper ? recurseForever(depth + 1) : 0;
    asm volatile("" ::: "memory");
    return deeper + frame[(depth + 1) % 512];
}

class OverflowingThread : public adt::Thread {
public:
    void Execute() override { recurseForever(0); }
};

}  // namespace

TEST_CASE("A stack overflow on a worker thread is reported from that thread's own fault stack", "[exception]") {
    auto [code, err] = runChild([] {
        adt::InstallFaultHandler();
        OverflowingThread thread;
        thread.Start();
        // The fault ends the process; this wait only outlasts it.
        for (;;) pause();
    });
    INFO(err.substr(0, 2000));
    CHECK(code == 1);
    CHECK(err.find("Fatal error: Stack overflow [error code:  3221225725]") != std::string::npos);
    // The report names the frames that ran out of stack, from the
    // thread's own chain.
    CHECK(err.find("exception in: [") != std::string::npos);
    CHECK(err.find("recurseForever") != std::string::npos);
}

TEST_CASE("A thread's fault stack is its own while it lives and the earlier one comes back", "[exception]") {
    stack_t before{};
    REQUIRE(sigaltstack(nullptr, &before) == 0);
    std::thread([] {
        stack_t outside{};
        REQUIRE(sigaltstack(nullptr, &outside) == 0);
        {
            adt::FaultStack faultStack;
            stack_t inside{};
            REQUIRE(sigaltstack(nullptr, &inside) == 0);
            CHECK_FALSE(inside.ss_flags & SS_DISABLE);
            CHECK(inside.ss_size >= 64 * 1024);
            CHECK(inside.ss_sp != outside.ss_sp);
        }
        stack_t after{};
        REQUIRE(sigaltstack(nullptr, &after) == 0);
        CHECK((after.ss_flags & SS_DISABLE) == (outside.ss_flags & SS_DISABLE));
        CHECK(after.ss_sp == outside.ss_sp);
    }).join();
    stack_t now{};
    REQUIRE(sigaltstack(nullptr, &now) == 0);
    CHECK(now.ss_sp == before.ss_sp);
}

TEST_CASE("Undefined result", "[exception]") {
    CHECK_THROWS_WITH(ADT_UNDEFINED_RESULT(), Catch::StartsWith("Result undefined in ") && Catch::Contains("test_exception.cpp:"));
}
