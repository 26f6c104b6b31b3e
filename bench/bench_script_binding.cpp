// Native calls from scripts: a method of a native object through the method
// trampoline ("ours": native 'this', method pointer, class check) beside a
// plain light function on the same prototype doing the same work ("peer").
// The script loop and the call itself are in both.
#include "bench_util.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/duk_push.h"

namespace {

constexpr int kCalls = 100000;

class Counter : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "add", dukMethodTrampoline<Counter>, 1, &Counter::add);
        dukDefineFunction(ctx, duk_get_top_index(ctx), "plainAdd", plainAdd, 1);
    }
    int add(duk_context* ctx) {
        total += duk_get_number(ctx, 0);
        duk_push_number(ctx, total);
        return 1;
    }
    static duk_ret_t plainAdd(duk_context* ctx) {
        plainTotal += duk_get_number(ctx, 0);
        duk_push_number(ctx, plainTotal);
        return 1;
    }
    double total = 0;
    static inline double plainTotal = 0;
};

struct Heap {
    Heap() : ctx(duk_create_heap(nullptr, nullptr, nullptr, nullptr, dukFatalHandler)) {
        dukPushNativeObject(ctx, &counter);
        duk_put_global_string(ctx, "counter");
    }
    ~Heap() { duk_destroy_heap(ctx); }
    // Compiles a loop over kCalls calls into a function kept on the stack.
    void compile(const char* call) {
        std::string source = "(function () { var s = 0; for (var i = 0; i < " + std::to_string(kCalls) + "; i++) s = " +
                             call + "; return s; })";
        if (duk_peval_string(ctx, source.c_str()) != 0) std::abort();
    }
    double run() {
        duk_dup_top(ctx);
        if (duk_pcall(ctx, 0) != 0) std::abort();
        double s = duk_get_number(ctx, -1);
        duk_pop(ctx);
        return s;
    }
    duk_context* ctx;
    Counter counter;
};

void methodTrampoline(benchmark::State& state) {
    Heap heap;
    heap.compile("counter.add(i)");
    for (auto _ : state) benchmark::DoNotOptimize(heap.run());
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void plainLightFunction(benchmark::State& state) {
    Heap heap;
    heap.compile("counter.plainAdd(i)");
    for (auto _ : state) benchmark::DoNotOptimize(heap.run());
    state.SetItemsProcessed(state.iterations() * kCalls);
}

}  // namespace

BENCHMARK(methodTrampoline)->Name("script_method_call_vs_light_function/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(plainLightFunction)->Name("script_method_call_vs_light_function/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
