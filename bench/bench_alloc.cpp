// The checked allocator against the platform allocator it sits on.
#include <cstdlib>
#include <vector>

#include "adt/adt_memory.h"
#include "bench_util.h"

namespace {

struct Ours {
    static void* alloc(size_t n) { return MemoryManager::alloc(n); }
    static void free(void* p) { MemoryManager::free(p); }
};
struct Peer {
    static void* alloc(size_t n) { return std::malloc(n); }
    static void free(void* p) { std::free(p); }
};

// Small blocks freed at once.
template <typename A>
void Small(benchmark::State& state) {
    for (auto _ : state) {
        void* p = A::alloc(32);
        benchmark::DoNotOptimize(p);
        A::free(p);
    }
}

// A window of live blocks of mixed sizes, freed out of order.
template <typename A>
void Mixed(benchmark::State& state) {
    constexpr int kWindow = 256;
    std::vector<void*> live(kWindow, nullptr);
    unsigned x = 12345 + static_cast<unsigned>(state.thread_index());
    for (auto _ : state) {
        x = x * 1103515245u + 12345u;
        int slot = static_cast<int>((x >> 8) % kWindow);
        A::free(live[slot]);
        size_t size = (x >> 16) % 4 == 0 ? 256 + (x >> 20) % 4000 : 8 + (x >> 20) % 120;
        live[slot] = A::alloc(size);
        benchmark::DoNotOptimize(live[slot]);
    }
    for (void* p : live) A::free(p);
}

BENCHMARK_TEMPLATE(Small, Ours)->Name("small/ours")->Threads(1)->Threads(8);
BENCHMARK_TEMPLATE(Small, Peer)->Name("small/peer")->Threads(1)->Threads(8);
BENCHMARK_TEMPLATE(Mixed, Ours)->Name("mixed/ours")->Threads(1)->Threads(8);
BENCHMARK_TEMPLATE(Mixed, Peer)->Name("mixed/peer")->Threads(1)->Threads(8);

}  // namespace

ORVO_BENCH_MAIN()
