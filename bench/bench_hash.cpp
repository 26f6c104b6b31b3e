// HashTab and HashTable against std::unordered_map: the same keys, inserted
// into an empty table and looked up (hits and misses) in a filled one. The
// ratio table at the end is ours / std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "adt/adt_hash.h"
#include "bench_util.h"

namespace {

struct KV {
    uint32_t key = 0;
    uint32_t value = 0;
};

struct TabTraits {
    using ValueType = KV;
    using KeyType = uint32_t;
    static uint32_t key(const KV& v) { return v.key; }
    static uint32_t hash(uint32_t k) { return k; }
    static bool equal(uint32_t a, uint32_t b) { return a == b; }
};

struct TableTraits {
    using ItemType = KV;
    using KeyType = uint32_t;
    static uint32_t Hash(uint32_t k) { return k; }
    static uint32_t GetKey(const KV& v) { return v.key; }
    static bool Equal(uint32_t a, uint32_t b) { return a == b; }
};

using Tab = adt::HashTab<TabTraits>;
using Table = adt::HashTable<TableTraits, 4>;
using Map = std::unordered_map<uint32_t, uint32_t>;

// Distinct random keys; the second half never goes into a table (misses).
const std::vector<uint32_t>& Keys(size_t n) {
    static std::vector<uint32_t> keys;
    if (keys.size() != 2 * n) {
        std::mt19937 rng(12345);
        std::unordered_map<uint32_t, bool> seen;
        keys.clear();
        while (keys.size() < 2 * n) {
            uint32_t k = rng();
            if (seen.emplace(k, true).second) keys.push_back(k);
        }
    }
    return keys;
}

void Insert(Tab& t, uint32_t k) {
    t.insert(KV{k, k});
}
void Insert(Table& t, uint32_t k) {
    t.Insert(KV{k, k});
}
void Insert(Map& m, uint32_t k) {
    m.emplace(k, k);
}
bool Find(Tab& t, uint32_t k) {
    return t.find(k) != nullptr;
}
bool Find(Table& t, uint32_t k) {
    return t.FindKey(k) != nullptr;
}
bool Find(Map& m, uint32_t k) {
    return m.find(k) != m.end();
}

template <class T>
void BM_Insert(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    const auto& keys = Keys(n);
    for (auto _ : state) {
        T table;
        for (size_t i = 0; i < n; ++i) Insert(table, keys[i]);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

template <class T>
void BM_LookupHit(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    const auto& keys = Keys(n);
    T table;
    for (size_t i = 0; i < n; ++i) Insert(table, keys[i]);
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = 0; i < n; ++i) found += Find(table, keys[i]);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

template <class T>
void BM_LookupMiss(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    const auto& keys = Keys(n);
    T table;
    for (size_t i = 0; i < n; ++i) Insert(table, keys[i]);
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = n; i < 2 * n; ++i) found += Find(table, keys[i]);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

}  // namespace

// Each table beside std::unordered_map under one case name (the map runs
// once for each), so that the ratio table covers both.
#define ORVO_HASH_CASES(op)                                                                  \
    BENCHMARK_TEMPLATE(BM_##op, Tab)->Name(#op " HashTab/ours")->Arg(1000)->Arg(100000);     \
    BENCHMARK_TEMPLATE(BM_##op, Map)->Name(#op " HashTab/peer")->Arg(1000)->Arg(100000);     \
    BENCHMARK_TEMPLATE(BM_##op, Table)->Name(#op " HashTable/ours")->Arg(1000)->Arg(100000); \
    BENCHMARK_TEMPLATE(BM_##op, Map)->Name(#op " HashTable/peer")->Arg(1000)->Arg(100000)

ORVO_HASH_CASES(Insert);
ORVO_HASH_CASES(LookupHit);
ORVO_HASH_CASES(LookupMiss);

ORVO_BENCH_MAIN()
