#include <catch2/catch.hpp>

#include <new>
#include <stdexcept>
#include <string>

#include "adt/adt_exception.h"
#include "js/duktape/duk_call_stack.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/script_callback.h"
#include "js_test_natives.h"
#include "js_test_util.h"
#include "log_capture.h"

namespace {

// Evaluates code that throws and reads the thrown value.
ScriptErrorText thrownBy(duk_context* ctx, const char* code, const char* fileName = "module.js") {
    duk_push_string(ctx, code);
    duk_push_string(ctx, fileName);
    REQUIRE(duk_pcompile(ctx, 0) == 0);
    REQUIRE(duk_pcall(ctx, 0) != 0);
    ScriptErrorText error;
    dukPopScriptError(ctx, error);
    return error;
}

std::string str(const adt::StringBuffer& b) {
    return std::string(b.c_str(), static_cast<size_t>(b.Length()));
}

}  // namespace

TEST_CASE("Thrown plain values", "[js][errors]") {
    ScriptHeap heap;
    struct Row {
        const char* code;
        const char* text;
    } rows[] = {
        {"throw 'x'", "x"},
        {"throw undefined", "undefined"},
        {"throw null", "null"},
        {"throw 1.5", "1.5"},
        {"throw true", "Да"},
        {"throw { toString: function () { return 'plain'; } }", "plain"},
        {"throw { toString: function () { throw 1; } }", ""},
    };
    for (const Row& r : rows) {
        INFO(r.code);
        ScriptErrorText e = thrownBy(heap, r.code);
        CHECK(str(e.text) == r.text);
        CHECK(e.kind == ScriptErrorPlainValue);
        CHECK(e.detail.IsEmpty());
        CHECK(e.stack.IsEmpty());
        CHECK(e.icon == -1);
    }
    CHECK(duk_get_top(heap) == 0);
}

TEST_CASE("An engine TypeError from a module", "[js][errors]") {
    ScriptHeap heap;
    LogCapture log;
    ScriptErrorText e = thrownBy(heap, "var a = 1;\nfunction f() { return null.x; }\nf();", "mod.js");
    CHECK(e.kind == ScriptErrorErrorObject);
    CHECK(str(e.text).rfind("TypeError: ", 0) == 0);
    CHECK(str(e.text).find("\nfile: mod.js\nline: 2") != std::string::npos);
    CHECK(e.detail.IsEmpty());
    CHECK(str(e.stack).rfind("    at ", 0) == 0);
    // The error hook logged the message with the script stack.
    REQUIRE(log.count("error_hook: ") == 1);
    CHECK(log.count("stacktrace:\r\n  at f mod.js:2\n") == 1);
}

TEST_CASE("Exception objects and Error objects with expressions", "[js][errors]") {
    ScriptHeap heap;
    ScriptErrorText e = thrownBy(heap, "throw { exceptionText: 'E', exceptionDetail: 'D', exceptionIcon: 3 }");
    CHECK(str(e.text) == "E");
    CHECK(str(e.detail) == "D");
    CHECK(e.icon == 3);
    CHECK(e.kind == ScriptErrorExceptionObject);

    e = thrownBy(heap, "var err = new RangeError('bad'); err.expression = 'a + b'; throw err;", "x.js");
    CHECK(str(e.text) == "RangeError: bad\nfile: x.js\nline: 1\nexpression: a + b");

    // An error object whose properties throw still reads.
    e = thrownBy(heap, "var err = new Error('m'); Object.defineProperty(err, 'name', { get: function () { throw 1; } }); throw err;");
    CHECK(str(e.text).rfind("m\nfile: ", 0) == 0);
}

TEST_CASE("Folding the stack into the detail", "[js][errors]") {
    struct Row {
        const char* detail;
        const char* stack;
        const char* folded;
    } rows[] = {{"", "S", "S"}, {"D", "S", "D\nstack:\nS"}, {"D", "", "D"}, {"", "", ""}};
    for (const Row& r : rows) {
        ScriptErrorText e;
        e.detail.Append(r.detail);
        e.stack.Append(r.stack);
        e.foldStack();
        CHECK(str(e.detail) == r.folded);
        CHECK(e.stack.IsEmpty());
    }
}

TEST_CASE("ScriptException texts", "[js][errors]") {
    CHECK(std::string(ScriptException("M", "D", -1, 1).what()) == "M\nD");
    CHECK(std::string(ScriptException("M", "", -1, 1).what()) == "M");
    CHECK(std::string(ScriptException("", "D", -1, 1).what()) == "D");
    ScriptException e("M", "D", 4, 2);
    ScriptException copy(e);
    CHECK(copy.message().c_str() == e.message().c_str());
    CHECK(copy.icon() == 4);
    CHECK(copy.kind() == 2);
    CHECK(copy.secondText().IsEmpty());

    ScriptError error;
    error.text = "T";
    error.detail = "X";
    error.icon = 7;
    error.kind = 2;
    try {
        error.raise();
        FAIL("no exception");
    } catch (const ScriptException& raised) {
        CHECK(std::string(raised.what()) == "T\nX");
        CHECK(raised.icon() == 7);
    }
    // The default of a callback raises the error.
    struct Receiver : ScriptCallback {
        void scriptComplete(duk_context*, int, ScriptVar&) override {}
    } receiver;
    CHECK_THROWS_AS(receiver.scriptCompleteWithError(nullptr, 0, error), ScriptException);
    CHECK(receiver.isNativeTaskComplete(nullptr, 0));
}

TEST_CASE("Native exceptions as script errors", "[js][errors]") {
    struct Row {
        std::exception_ptr exception;
        const char* text;
        const char* detail;
    } rows[] = {
        {std::make_exception_ptr(adt::DetailedException("M", "D")), "M", "D"},
        {std::make_exception_ptr(std::bad_alloc()), "Недостаточно памяти для выполнения операции", ""},
        {std::make_exception_ptr(std::runtime_error("plain")), "plain", ""},
    };
    for (const Row& r : rows) {
        try {
            std::rethrow_exception(r.exception);
        } catch (const std::exception& e) {
            ScriptError error = scriptErrorFromException(e);
            CHECK(error.text == r.text);
            CHECK(error.detail == r.detail);
            CHECK(error.icon == -1);
            CHECK(error.kind == 1);
        }
    }
}

TEST_CASE("A detailed exception's round trip through a script", "[js][errors]") {
    ScriptHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    duk_put_global_string(heap, "p");
    duk_push_string(heap, "function g() { p.failDetailed(); }\ng();");
    duk_push_string(heap, "trip.js");
    REQUIRE(duk_pcompile(heap, 0) == 0);
    REQUIRE(duk_pcall(heap, 0) != 0);
    try {
        dukThrowError(heap);
        FAIL("no exception");
    } catch (const adt::DetailedException& e) {
        CHECK(std::string(e.part1().c_str()) == "M");
        std::string detail = e.part3().c_str();
        CHECK(detail.rfind("D\nfile: trip.js\nline: 1\nstack:\n    at ", 0) == 0);
        INFO(detail);
        auto native = detail.find("\nnative stack:");
        REQUIRE(native != std::string::npos);
        CHECK(detail.find("\tat [", native) != std::string::npos);
        CHECK(detail.find("Probe::failDetailed", native) != std::string::npos);
    }
    CHECK(duk_get_top(heap) == 0);

    // Kinds other than 1 come back as ScriptException.
    REQUIRE(duk_peval_string(heap, "({ exceptionText: 'E', exceptionIcon: '2' })") == 0);
    try {
        dukThrowError(heap);
        FAIL("no exception");
    } catch (const ScriptException& e) {
        CHECK(std::string(e.what()) == "E");
        CHECK(e.icon() == 2);
        CHECK(e.kind() == 2);
    }
    // An empty stack gives empty texts.
    CHECK_THROWS_WITH(dukThrowError(heap), "");
}

TEST_CASE("The error hook guards against re-entry", "[js][errors]") {
    ScriptHeap heap;
    static duk_context* nestedContext;
    static std::string seen;
    nestedContext = heap;
    seen.clear();
    // A log observer that raises an engine error while the hook writes, and
    // keeps every line for the check below.
    adt::SetLogObserver([](int, const char* line, int length) {
        seen.append(line, size_t(length));
        if (std::string(line, size_t(length)).find("error_hook: ") != std::string::npos && nestedContext) {
            duk_context* ctx = nestedContext;
            nestedContext = nullptr;
            duk_peval_string(ctx, "null.y");
            duk_pop(ctx);
        }
    });
    CHECK(evalText(heap, "null.x").rfind("error: TypeError", 0) == 0);
    adt::SetLogObserver(nullptr);
    CHECK(seen.find("error_hook recursion") != std::string::npos);
}

TEST_CASE("The critical error logs and throws unless a hook runs", "[js][errors]") {
    ScriptHeap heap;
    LogCapture log;
    try {
        dukCriticalError(heap, "duk_async_wait current_call");
        FAIL("no exception");
    } catch (const adt::Exception& e) {
        CHECK(std::string(e.what()) == "javascript critical error: duk_async_wait current_call");
    }
    CHECK(log.count("critical_error: duk_async_wait current_call\r\nstacktrace:\r\n") == 1);

    static duk_context* criticalContext;
    static bool returned;
    criticalContext = heap;
    returned = false;
    adt::SetLogObserver([](int, const char* line, int) {
        if (std::string(line).find("error_hook: ") != std::string::npos && criticalContext) {
            duk_context* ctx = criticalContext;
            criticalContext = nullptr;
            dukCriticalError(ctx, "inside");
            returned = true;
        }
    });
    evalText(heap, "null.x");
    adt::SetLogObserver(nullptr);
    CHECK(returned);
    adt::StringBuffer tail;
    adt::ReadLogTail(tail);
    CHECK(std::string(tail.c_str()).find("critical_error recursion") != std::string::npos);
}

TEST_CASE("The fatal handler throws the engine's message", "[js][errors]") {
    ScriptHeap heap;
    CHECK_THROWS_WITH(duk_fatal(heap, "fatal text"), "fatal text");
}

TEST_CASE("The script call stack", "[js][errors]") {
    ScriptHeap heap;
    static std::string text;
    duk_push_c_function(heap, [](duk_context* ctx) -> duk_ret_t {
        adt::StringBuffer b;
        dukAppendCallStack(ctx, b);
        text = b.c_str();
        return 0;
    }, 0);
    duk_put_global_string(heap, "trace");
    duk_push_string(heap, "function outer() {\n  inner();\n}\nfunction inner() {\n  trace();\n}\nouter();");
    duk_push_string(heap, "stack.js");
    REQUIRE(duk_pcompile(heap, 0) == 0);
    REQUIRE(duk_pcall(heap, 0) == 0);
    duk_pop(heap);
    CHECK(text.rfind("  at  :0\n  at inner stack.js:5\n  at outer stack.js:2\n", 0) == 0);
    adt::StringBuffer none;
    dukAppendCallStack(nullptr, none);
    CHECK(none.IsEmpty());
}
