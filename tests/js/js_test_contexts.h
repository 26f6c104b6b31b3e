// Script contexts for tests: a root context, receivers that record what
// they are told, and natives that make their scripts wait.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/duk_context.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_events.h"
#include "js/duktape/duk_native_call.h"
#include "js/duktape/duk_protected.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/fiber.h"
#include "js/duktape/script_context.h"
#include "js_test_util.h"

// A root context, destroyed with the test (and every fiber of its waiting
// actions with it).
class RootContext {
public:
    explicit RootContext(ScriptModalCallback* modal = nullptr) : _ctx(dukCreateRootContext(nullptr, modal)) {}
    ~RootContext() { destroy(); }
    RootContext(const RootContext&) = delete;
    RootContext& operator=(const RootContext&) = delete;

    duk_context* ctx() const { return _ctx; }
    operator duk_context*() const { return _ctx; }
    ScriptContextExtension* ext() const { return dukGetContextExtension(_ctx); }
    void destroy() {
        dukDestroyContext(_ctx);
        _ctx = nullptr;
    }
    // Runs code as the module of the context.
    void load(const char* source) { dukLoadScript(_ctx, "test.js", adt::LongString(source)); }

private:
    duk_context* _ctx;
};

// Records completions and errors as texts: "complete <index> <value>",
// "error <index> <text>".
class RecordingCallback : public ScriptCallback {
public:
    void scriptComplete(duk_context* ctx, int index, ScriptVar& result) override {
        completeContexts.push_back(ctx);
        std::string value = result.type == ScriptTypeUndefined ? "undefined" : result.toString().c_str();
        events.push_back("complete " + std::to_string(index) + " " + value);
    }
    void scriptCompleteWithError(duk_context* ctx, int index, const ScriptError& error) override {
        errorContexts.push_back(ctx);
        errors.push_back(error);
        events.push_back("error " + std::to_string(index) + " " + error.text.c_str());
    }
    bool isNativeTaskComplete(duk_context* ctx, int index) override {
        ++asked;
        if (failTask) throw adt::Exception("task failed");
        return taskDone;
    }

    std::vector<std::string> events;
    std::vector<ScriptError> errors;
    std::vector<duk_context*> completeContexts;
    std::vector<duk_context*> errorContexts;
    bool taskDone = false;
    bool failTask = false;
    int asked = 0;
};

// A global object whose native "wait(x)" makes the script wait for a
// native task of its own and then answers x * 10; "waitModal(x)" does the
// same with a modal wait; "calls" counts the native calls.
class Waiter : public ScriptableObject, public ScriptCallback {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "wait", dukMethodTrampoline<Waiter>, 1, &Waiter::wait);
        dukDefineMethod(ctx, "waitModal", dukMethodTrampoline<Waiter>, 1, &Waiter::waitModal);
    }
    int wait(duk_context* ctx) { return waitFor(ctx, false); }
    int waitModal(duk_context* ctx) { return waitFor(ctx, true); }

    int waitFor(duk_context* ctx, bool modal) {
        ++calls;
        args.push_back(dukArgToDouble(ctx, 0));
        if (pending == 0 && !finished) {
            // First call: the task starts; the script waits for it.
            pending = 1;
            dukInvokeNativeTask(ctx, this, 7);
        }
        if (!finished) {
            if (modal) {
                duk_async_wait_modal(ctx);
            } else {
                duk_async_wait(ctx);
            }
            // Whatever a waiting native returns is dropped.
            duk_push_string(ctx, "dropped");
            return 1;
        }
        finished = false;
        pending = 0;
        duk_push_number(ctx, dukArgToDouble(ctx, 0) * 10);
        return 1;
    }

    void scriptComplete(duk_context* ctx, int index, ScriptVar& result) override { finished = true; }
    bool isNativeTaskComplete(duk_context* ctx, int index) override { return taskDone; }

    bool taskDone = false;
    bool finished = false;
    int pending = 0;
    int calls = 0;
    std::vector<double> args;
};

// Runs main-loop passes until done() holds or the pass limit is reached;
// the number of passes made.
inline int runPasses(const std::function<bool()>& done, int limit = 50) {
    int passes = 0;
    while (!done() && passes < limit) {
        dukProcessAsyncJobs();
        ++passes;
    }
    return passes;
}

inline ScriptEventCall eventCall(const char* name, const char* source, ScriptCallback* callback = nullptr,
                                 int index = 0) {
    ScriptEventCall call;
    call.name = name;
    call.source = source;
    call.callback = callback;
    call.callbackIndex = index;
    return call;
}

// Evaluates code in the context now (not as an action) and gives the result
// as text.
inline std::string globalText(duk_context* ctx, const char* code) {
    return evalText(ctx, code);
}

// Natives whose scripts wait exactly one pass: "pause(x)" waits, and once
// resumed answers x * 10. "value" is a getter that waits once and then
// reads 42; items obj[n] wait once and then read n * 2. Each engine thread
// (each action) waits on its own; the counters count every call.
class Pauser : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "pause", dukMethodTrampoline<Pauser>, 1, &Pauser::pause);
        dukDefineAccessor<Pauser>(ctx, "value", dukAccessorTrampoline<Pauser>, &Pauser::getValue, nullptr);
    }
    int scriptFlags() override { return kFlagItems; }

    int pause(duk_context* ctx) {
        ++calls;
        if (waitOnce(ctx, _pauseWaited)) return 0;
        duk_push_number(ctx, dukArgToDouble(ctx, 0) * 10);
        return 1;
    }
    int getValue(duk_context* ctx) {
        ++getterCalls;
        if (waitOnce(ctx, _getterWaited)) return 0;
        duk_push_int(ctx, 42);
        return 1;
    }
    int getItem(duk_context* ctx, int index) override {
        ++itemCalls;
        if (waitOnce(ctx, _itemWaited)) return 0;
        duk_push_int(ctx, index * 2);
        return 1;
    }

    // Waits that were abandoned are not resumed: forget them.
    void forgetWaits() {
        _pauseWaited.clear();
        _getterWaited.clear();
        _itemWaited.clear();
    }

    int calls = 0;
    int getterCalls = 0;
    int itemCalls = 0;

private:
    // True when the script now waits; false on the call after the wait.
    static bool waitOnce(duk_context* ctx, std::set<duk_context*>& waited) {
        if (waited.erase(ctx)) return false;
        duk_async_wait(ctx);
        waited.insert(ctx);
        return true;
    }

    std::set<duk_context*> _pauseWaited;
    std::set<duk_context*> _getterWaited;
    std::set<duk_context*> _itemWaited;
};

// Runs code in place as an event of the context (on an event thread when
// an action waits on the context thread) and gives its value as text.
inline std::string eventText(duk_context* ctx, const char* code) {
    RecordingCallback cb;
    ScriptEventCall call;
    call.name = "test";
    call.source = code;
    call.callback = &cb;
    int rc = dukInvokeEvent(ctx, call);
    // The receiver goes with this function: an action left behind forgets it.
    if (rc == 1) getRootExt(ctx)->disableActions(&cb);
    if (rc != 0 || cb.events.size() != 1) return "rc " + std::to_string(rc);
    return cb.events[0].substr(std::string("complete 0 ").size());
}
