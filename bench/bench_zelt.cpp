// Zelt write and read of a 10,000-node object graph ("ours") beside
// JSON.stringify and JSON.parse of the same graph in the same heap ("peer",
// the engine's own C encoder and decoder).
#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/zelt.h"

namespace {

constexpr const char kGraph[] =
    "(function () {"
    "  var root = { id: 0, name: 'node 0', weight: 0, children: [] };"
    "  var nodes = [root];"
    "  for (var i = 1; i < 10000; i++) {"
    "    var node = { id: i, name: 'node ' + i, weight: i * 0.25, flag: (i % 3) === 0, children: [] };"
    "    nodes[(i - 1) >> 2].children.push(node);"
    "    nodes.push(node);"
    "  }"
    "  return root;"
    "})()";

struct Heap {
    Heap() : ctx(duk_create_heap(nullptr, nullptr, nullptr, nullptr, dukFatalHandler)) {
        if (duk_peval_string(ctx, kGraph) != 0) std::abort();
    }
    ~Heap() { duk_destroy_heap(ctx); }
    duk_context* ctx;
};

void zeltWriteRead(benchmark::State& state) {
    Heap heap;
    adt::MemoryBuffer bytes;
    for (auto _ : state) {
        bytes.SetSize(0);
        {
            adt::TaggedBufferWriter w(bytes);
            zeltWrite(heap.ctx, -1, w);
        }
        zeltRead(heap.ctx, bytes);
        duk_pop(heap.ctx);
    }
    state.SetBytesProcessed(state.iterations() * bytes.Size());
}

void jsonStringifyParse(benchmark::State& state) {
    Heap heap;
    size_t size = 0;
    for (auto _ : state) {
        duk_dup_top(heap.ctx);
        duk_json_encode(heap.ctx, -1);
        size = duk_get_length(heap.ctx, -1);
        duk_json_decode(heap.ctx, -1);
        duk_pop(heap.ctx);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

}  // namespace

BENCHMARK(zeltWriteRead)->Name("zelt_graph_10000_vs_json/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(jsonStringifyParse)->Name("zelt_graph_10000_vs_json/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
