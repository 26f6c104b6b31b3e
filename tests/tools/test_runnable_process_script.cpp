// The process object as scripts use it: its members in both spellings,
// chaining, texts from non-strings, the failures that reach the script,
// and started programs that the script waits for without blocking the
// loop, with their exit codes and swapped console texts.
#include <catch2/catch.hpp>

#include <poll.h>

#include <chrono>
#include <string>

#include "js/duktape/duk_protected.h"
#include "js/js_test_contexts.h"
#include "test_helpers.h"
#include "tools/runnable_process_script.h"

namespace {

// A context with a new process object as the global "p"; the object goes
// with the context.
struct ProcessContext {
    ProcessContext() {
        auto* object = static_cast<tools::RunnableProcessScript*>(
            tools::createScriptProcess(adt::LongString(), adt::Array<adt::LongString>()));
        process = object;
        dukRunProtected(root, [&](duk_context* c) {
            dukPushNewNativeObject(c, object);
            duk_put_global_string(c, "p");
        });
    }
    // The result as text; an error as "error: " and the native message.
    std::string eval(const char* code) {
        const std::string out = evalText(root, code);
        const std::string native = "c++ std::exception ";
        const size_t at = out.find(native);
        return out.rfind("error: ", 0) == 0 && at != std::string::npos
                   ? "error: " + out.substr(at + native.size())
                   : out;
    }
    tools::RunnableProcess& native() { return process->process(); }

    // Runs the code as an event and keeps the loop going until it is done;
    // between passes it blocks on the program's end, at most a short while,
    // so that a time-out of the script's own still comes round.
    std::string run(const char* code) {
        RecordingCallback cb;
        dukInvokeEvent(root, eventCall("test", code, &cb));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (cb.events.empty() && std::chrono::steady_clock::now() < deadline) {
            dukProcessAsyncJobs();
            if (tools::ClientProcess* started = native().process()) {
                pollfd fd{started->endDescriptor(), POLLIN, 0};
                ::poll(&fd, 1, 10);
            }
        }
        getRootExt(root)->disableActions(&cb);
        return cb.events.empty() ? "still waiting" : cb.events[0].substr(std::string("complete 0 ").size());
    }

    RootContext root;
    tools::RunnableProcessScript* process = nullptr;
};

}  // namespace

TEST_CASE("The process object before it runs", "[tools][process][js]") {
    ProcessContext c;
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"p.toString() + '|' + String(p) + '|' + p.ToString()",
         "[object RunnableProcess]|[object RunnableProcess]|[object RunnableProcess]"},
        {"String(p.addArgument('a').AddArgument('b') === p)", "true"},
        {"String(p.addArgument(5) === p)", "true"},
        {"String(p.addEnvironmentVariable('A=1').AddEnvironmentVariable({}) === p)", "true"},
        {"String(p.isRunning) + p.IsRunning", "falsefalse"},
        {"String(p.wait(100))", "false"},
        {"String(p.terminate())", "undefined"},
        {"p.resultCode", "error: process was not launched"},
        {"p.addFileArgument('f')", "error: not implemented"},
        {"p.AddFileToArgument('f')", "error: not implemented"},
        {"'[' + p.application + ']'", "[]"},
        {"p.application = '/bin/true'; p.Application", "/bin/true"},
        {"p.application = 12; '[' + p.application + ']'", "[]"},
    };
    for (const Case& k : cases) {
        INFO(k.code);
        CHECK(c.eval(k.code) == k.result);
    }
    CHECK(c.eval("p.consoleOutput").find("error:") == 0);
    CHECK(c.eval("p.consoleError").find("error:") == 0);
    REQUIRE(c.native().arguments().count() == 3);
    CHECK(str(c.native().arguments()[0]) == "a");
    CHECK(str(c.native().arguments()[1]) == "b");
    CHECK(str(c.native().arguments()[2]).empty());
    // Arguments go, the environment additions stay.
    CHECK(c.eval("String(p.clearArguments())") == "undefined");
    CHECK(c.native().arguments().count() == 0);
    REQUIRE(c.native().environment().count() == 2);
    CHECK(str(c.native().environment()[0]) == "A=1");
    CHECK(str(c.native().environment()[1]).empty());
    CHECK(c.native().process() == nullptr);
}

TEST_CASE("A script waits for its program and reads the exit code and the swapped console texts",
          "[tools][process][js]") {
    ProcessContext c;
    c.eval("p.application = '/bin/sh'; p.addArgument('-c').addArgument('printf x; printf y >&2; exit 7');");
    CHECK(c.run("p.run(); var ended = p.wait(-1); "
                "[ended, p.isRunning, p.resultCode, p.consoleError, p.consoleOutput, "
                "p.consoleError].join('|')") == "false|false|7|x|y|");
    // The object keeps its first process.
    CHECK(c.eval("p.run()").find("error:") == 0);
}

TEST_CASE("A wait that runs out answers true; terminate ends the program with code 1",
          "[tools][process][js]") {
    ProcessContext c;
    c.eval("p.application = 'sleep'; p.addArgument('30'); p.run();");
    CHECK(c.eval("String(p.isRunning) + '|' + p.resultCode") == "true|-1");
    const auto start = std::chrono::steady_clock::now();
    CHECK(c.run("String(p.Wait(150))") == "true");
    CHECK(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(150));
    CHECK(c.eval("String(p.isRunning)") == "true");
    CHECK(c.run("p.terminate(); String(p.wait(-1)) + '|' + p.resultCode") == "false|1");
}

TEST_CASE("A program that cannot start reaches the script as an error and leaves no process",
          "[tools][process][js]") {
    ProcessContext c;
    c.eval("p.application = '/nonexistent/program';");
    const std::string error = c.eval("p.run()");
    CHECK(error.find("Error launching process \"/nonexistent/program\"") != std::string::npos);
    CHECK(c.native().process() == nullptr);
    CHECK(c.eval("String(p.isRunning)") == "false");
    CHECK(c.eval("p.resultCode") == "error: process was not launched");
}

TEST_CASE("The wait argument as a 32-bit number of milliseconds", "[tools][process][js]") {
    ScriptHeap heap;
    struct Case {
        const char* value;
        int32_t ms;
    };
    const Case cases[] = {
        {"1000", 1000}, {"-1", -1},   {"2.9", 2}, {"-2.9", -2},     {"1e12", INT32_MAX}, {"-1e12", INT32_MIN},
        {"'250'", 250}, {"'abc'", 0}, {"NaN", 0}, {"undefined", 0}, {"true", 1},         {"null", 0},
    };
    for (const Case& k : cases) {
        INFO(k.value);
        int32_t ms = -7;
        runProtected(heap, [&](duk_context* ctx) {
            duk_eval_string(ctx, ("(" + std::string(k.value) + ")").c_str());
            ms = tools::processWaitArgument(ctx, -1);
            duk_pop(ctx);
        });
        CHECK(ms == k.ms);
    }
}
