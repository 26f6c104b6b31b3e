// A script heap for tests, and helpers that run code in protected calls.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

#include "js/duktape/duk_engine.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/script_dates.h"

// An engine heap with the program's fatal handler; destroyed (finalizers
// run) when the test ends.
class ScriptHeap {
public:
    ScriptHeap() : _ctx(duk_create_heap(nullptr, nullptr, nullptr, nullptr, dukFatalHandler)) {}
    ~ScriptHeap() {
        if (_ctx) duk_destroy_heap(_ctx);
    }
    ScriptHeap(const ScriptHeap&) = delete;
    ScriptHeap& operator=(const ScriptHeap&) = delete;

    duk_context* ctx() const { return _ctx; }
    operator duk_context*() const { return _ctx; }
    // Destroys the heap now (finalizers of the remaining objects run).
    void destroy() {
        duk_destroy_heap(_ctx);
        _ctx = nullptr;
    }
    // Two rounds: the first may only run finalizers.
    void collect() {
        duk_gc(_ctx, 0);
        duk_gc(_ctx, 0);
    }

private:
    duk_context* _ctx;
};

// Evaluates code and gives the result as text, or "error: <message>".
inline std::string evalText(duk_context* ctx, const char* code) {
    std::string out;
    if (duk_peval_string(ctx, code) != 0) {
        out = std::string("error: ") + duk_safe_to_string(ctx, -1);
    } else {
        out = duk_safe_to_string(ctx, -1);
    }
    duk_pop(ctx);
    return out;
}

// Runs f inside a protected call (engine errors are caught there). Returns
// "" when f finished, else the engine error's text; a native exception
// thrown by f is handed back through *nativeError when given.
inline std::string runProtected(duk_context* ctx, const std::function<void(duk_context*)>& f,
                                std::exception_ptr* nativeError = nullptr) {
    struct Call {
        const std::function<void(duk_context*)>* f;
        std::exception_ptr error;
    } call{&f, nullptr};
    auto body = [](duk_context* c, void* udata) -> duk_ret_t {
        auto* call = static_cast<Call*>(udata);
        try {
            (*call->f)(c);
        } catch (const std::exception&) {
            call->error = std::current_exception();
        }
        return 0;
    };
    duk_int_t rc = duk_safe_call(ctx, body, &call, 0, 1);
    std::string out = rc == DUK_EXEC_SUCCESS ? "" : duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    if (nativeError) *nativeError = call.error;
    else if (call.error) std::rethrow_exception(call.error);
    return out;
}

// Sets TZ for the test's lifetime and forgets the cached script offset on
// both ends.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        _had = old != nullptr;
        if (old) _old = old;
        setenv("TZ", zone, 1);
        tzset();
        resetScriptLocalOffsetForTesting();
    }
    ~TimeZoneGuard() {
        if (_had) setenv("TZ", _old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        resetScriptLocalOffsetForTesting();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    bool _had = false;
    std::string _old;
};

// A new folder under $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-js-XXXXXX";
        if (!::mkdtemp(path.data())) path.clear();
    }
    ~TempFolder() {
        if (!path.empty())
            ::nftw(
                path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
                FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};
