// The engine additions' cost on the paths they touch: property reads (the
// native-item and resolver checks), writes, calls, object churn (the
// reference-count check), lookups that find nothing and native calls (the
// check for a native that left its script waiting). The same script
// loops run on our patched engine ("ours") and on the stock amalgamation with
// the same configuration ("peer").
#include <string>

#include "bench_util.h"
#include "duk_engine_loops.h"
#include "js/duktape/duk_engine.h"

#define ORVO_ENGINE_LOOPS_FACTORY makePatchedEngineLoops
#include "duk_engine_loops.inc"

namespace {

constexpr int kIterations = 200000;

std::string loop(const char* setup, const char* body, const char* result) {
    return std::string("(function () { ") + setup + " for (var i = 0; i < " + std::to_string(kIterations) + "; i++) { " +
           body + " } return " + result + "; })";
}

const std::string kGet = loop("var o = { a: 1, b: 2, c: 3 }; var s = 0;", "s += o.a + o.b + o.c;", "s");
const std::string kPut = loop("var o = { a: 0, b: 0, c: 0 };", "o.a = i; o.b = i; o.c = i;", "o.a");
const std::string kIndex = loop("var a = []; var s = 0;", "a[i & 255] = i; s += a[(i + 1) & 255];", "s");
const std::string kCall = loop("function f(x) { return x + 1; } var s = 0;", "s = f(s);", "s");
const std::string kMiss = loop("var o = { a: 1 }; var s = 0;", "if (o.missing === undefined) s++;", "s");
const std::string kChurn = loop("var s = 0;", "var t = { x: i, y: [i] }; s += t.y[0];", "s");
// Native calls: the path where a native may ask its script to wait.
const std::string kNative = loop("var s = 0;", "s += Math.abs(-i) + Math.max(i, 1);", "s");

void runLoop(benchmark::State& state, EngineLoops* loops, const std::string& source) {
    loops->load(source.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(loops->run());
    state.SetItemsProcessed(state.iterations() * kIterations);
}

void ours(benchmark::State& state, const std::string* source) {
    auto loops = makePatchedEngineLoops();
    runLoop(state, loops.get(), *source);
}

void peer(benchmark::State& state, const std::string* source) {
    auto loops = makeStockEngineLoops();
    runLoop(state, loops.get(), *source);
}

}  // namespace

#define ENGINE_CASE(name, source)                                                                     \
    BENCHMARK_CAPTURE(ours, name, &source)->Name("engine_" #name "_vs_stock/ours")->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(peer, name, &source)->Name("engine_" #name "_vs_stock/peer")->Unit(benchmark::kMillisecond)

ENGINE_CASE(get, kGet);
ENGINE_CASE(put, kPut);
ENGINE_CASE(index, kIndex);
ENGINE_CASE(call, kCall);
ENGINE_CASE(miss, kMiss);
ENGINE_CASE(churn, kChurn);
ENGINE_CASE(native, kNative);

ORVO_BENCH_MAIN()
