// Script actions on fibers beside plain protected calls on the same heap:
// an event handler run as an action (its own fiber, the action stack, the
// receiver told) against duk_pcall of the same function; and a handler
// whose native waits once and is resumed by a main-loop pass against the
// same handler whose native answers at once.
#include <memory>

#include "bench_util.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/duk_context.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_events.h"
#include "js/duktape/duk_native_call.h"
#include "js/duktape/duk_protected.h"

namespace {

// The global object: "pause(x)" answers x + 1, after one wait when asked to.
class Natives : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "pause", dukMethodTrampoline<Natives>, 1, &Natives::pause);
    }
    int pause(duk_context* ctx) {
        if (waitOnce && !waited) {
            waited = true;
            duk_async_wait(ctx);
            return 0;
        }
        waited = false;
        duk_push_number(ctx, dukArgToDouble(ctx, 0) + 1);
        return 1;
    }
    bool waitOnce = false;
    bool waited = false;
};

class Receiver : public ScriptCallback {
public:
    void scriptComplete(duk_context*, int, ScriptVar& result) override { sum += result.number; }
    double sum = 0;
};

constexpr const char kHandlers[] =
    "var clicks = 0;\n"
    "function onClick() { return 1; }\n"
    "function onChange(v) { var o = { value: v, text: 'x' + v }; clicks += o.value; return o.text.length; }\n"
    "function onWait() { return pause(clicks++); }";

struct Heap {
    Natives natives;
    duk_context* ctx = nullptr;
    Heap() {
        ctx = dukCreateRootContext(nullptr, nullptr);
        dukAttachGlobalNativeObject(ctx, &natives);
        dukLoadScript(ctx, "bench.js", adt::LongString(kHandlers));
    }
    ~Heap() { dukDestroyContext(ctx); }
};

// The plain call: the global function with the global object as 'this'.
double plainCall(duk_context* ctx, const char* name, int arg) {
    duk_get_global_string(ctx, name);
    duk_push_global_object(ctx);
    duk_push_int(ctx, arg);
    if (duk_pcall_method(ctx, 1) != DUK_EXEC_SUCCESS) std::abort();
    double result = duk_get_number(ctx, -1);
    duk_pop(ctx);
    return result;
}

void runEvent(benchmark::State& state, const char* handler, bool asAction) {
    Heap heap;
    Receiver receiver;
    ScriptVar arg(7);
    ScriptEventCall call;
    call.name = handler;
    call.source = handler;
    call.callback = &receiver;
    call.args = &arg;
    call.argCount = 1;
    double sum = 0;
    for (auto _ : state) {
        if (asAction) {
            if (dukInvokeEvent(heap.ctx, call) != 0) std::abort();
        } else {
            sum += plainCall(heap.ctx, handler, 7);
        }
    }
    benchmark::DoNotOptimize(sum + receiver.sum);
}

void eventTrivial_ours(benchmark::State& state) { runEvent(state, "onClick", true); }
void eventTrivial_peer(benchmark::State& state) { runEvent(state, "onClick", false); }
void eventSmall_ours(benchmark::State& state) { runEvent(state, "onChange", true); }
void eventSmall_peer(benchmark::State& state) { runEvent(state, "onChange", false); }

// Ours: the handler waits in its native, one pass resumes it, the native
// is called again and answers. Peer: the native answers at once.
void waitResume(benchmark::State& state, bool wait) {
    Heap heap;
    heap.natives.waitOnce = wait;
    Receiver receiver;
    ScriptEventCall call;
    call.name = "onWait";
    call.source = "onWait";
    call.callback = &receiver;
    double sum = 0;
    for (auto _ : state) {
        if (wait) {
            if (dukInvokeEvent(heap.ctx, call) != 1) std::abort();
            dukProcessAsyncJobs();
        } else {
            sum += plainCall(heap.ctx, "onWait", 0);
        }
    }
    benchmark::DoNotOptimize(sum + receiver.sum);
}

void waitAndResume_ours(benchmark::State& state) { waitResume(state, true); }
void waitAndResume_peer(benchmark::State& state) { waitResume(state, false); }

}  // namespace

BENCHMARK(eventTrivial_ours)->Name("event_trivial_on_fiber_vs_pcall/ours");
BENCHMARK(eventTrivial_peer)->Name("event_trivial_on_fiber_vs_pcall/peer");
BENCHMARK(eventSmall_ours)->Name("event_small_on_fiber_vs_pcall/ours");
BENCHMARK(eventSmall_peer)->Name("event_small_on_fiber_vs_pcall/peer");
BENCHMARK(waitAndResume_ours)->Name("wait_and_resume_vs_pcall_answering_at_once/ours");
BENCHMARK(waitAndResume_peer)->Name("wait_and_resume_vs_pcall_answering_at_once/peer");

ORVO_BENCH_MAIN()
