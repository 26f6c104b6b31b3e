// The node caches beside their peers: draw-info look-ups of 10,000 ids
// against std::unordered_map<double, …> doing the same work (find, copy the
// record, stamp the access time), and the node description reader over
// 10,000 records against a bare tagged-reader loop that skips them.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "core/node_drawinfo_cache.h"
#include "core/node_tasks.h"
#include "core/request.h"

namespace {

constexpr int kIds = 10000;

double idAt(int i) {
    // Ids as the server hands them out: large whole numbers, not dense.
    return 1000000.0 + double(i) * 37.0;
}

adt::MemoryBuffer drawInfoReply(int i) {
    adt::MemoryBuffer b;
    adt::TaggedBufferWriter w(b);
    w.PutInt32(2, 11);
    w.PutString(4, adt::LongString(i % 2 ? "Главная форма" : "Clients"));
    w.PutInt32(9, 4);
    return b;
}

// The process-wide cache filled once with valid items.
core::NodeDrawInfoCache& filledCache() {
    static bool filled = false;
    core::NodeDrawInfoCache& cache = core::nodeDrawInfoCache();
    if (!filled) {
        filled = true;
        for (int i = 0; i < kIds; ++i) {
            core::GetNodeInfoTask task(&cache, idAt(i), core::NodeDrawInfoCache::kOptions);
            adt::MemoryBuffer reply = drawInfoReply(i);
            task.result.Assign(reply.Data(), reply.Size());
            cache.requestComplete(&task);
        }
    }
    return cache;
}

void drawInfoOurs(benchmark::State& state) {
    core::NodeDrawInfoCache& cache = filledCache();
    core::NodeDrawInfo out;
    for (auto _ : state) {
        int valid = 0;
        for (int i = 0; i < kIds; ++i) valid += cache.getDrawInfo(idAt(i), out);
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(out.imageId);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}

struct PeerItem {
    core::NodeDrawInfo record;
    uint8_t valid = 1;
    uint32_t lastAccess = 0;
};

void drawInfoPeer(benchmark::State& state) {
    std::unordered_map<double, PeerItem> map;
    for (int i = 0; i < kIds; ++i) {
        PeerItem item;
        item.record.id = idAt(i);
        adt::MemoryBuffer reply = drawInfoReply(i);
        adt::TaggedBufferReader r(reply.Data(), reply.Size());
        core::readNodeDrawInfo(r, item.record);
        map.emplace(idAt(i), item);
    }
    core::NodeDrawInfo out;
    for (auto _ : state) {
        int valid = 0;
        for (int i = 0; i < kIds; ++i) {
            auto it = map.find(idAt(i));
            if (it == map.end()) continue;
            PeerItem& item = it->second;
            out.id = item.record.id;
            out.type = item.record.type;
            out.imageId = item.record.imageId;
            out.name = item.record.name;
            out.nestedName = item.record.nestedName;
            item.lastAccess = core::currentTicks();
            valid += item.valid;
        }
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(out.imageId);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}

// A children reply of 10,000 descriptions as the server writes them.
const adt::MemoryBuffer& descriptions() {
    static adt::MemoryBuffer b = [] {
        adt::MemoryBuffer out;
        adt::TaggedBufferWriter w(out);
        for (int i = 0; i < kIds; ++i) {
            w.PutDouble(1, idAt(i));
            w.PutInt32(2, 11 + i % 5);
            w.PutDouble(3, 1000.0);
            w.PutString(4, adt::LongString(i % 2 ? "Главная форма" : "Clients table"));
            w.PutInt32(9, 4);
            w.PutInt32(8, 0xFF0000);
            w.PutInt32(18, 7);
            w.PutString(13, adt::LongString("identifier"));
            w.PutDouble(46, 45000.25);
            w.PutDouble(47, 45001.5);
            w.PutDouble(54, 7);
            if (i % 4 == 0) w.PutTag(10);
        }
        return out;
    }();
    return b;
}

void extractInfoOurs(benchmark::State& state) {
    const adt::MemoryBuffer& data = descriptions();
    core::NodeInfo info;
    for (auto _ : state) {
        adt::TaggedBufferReader reader(data.Data(), data.Size());
        int records = 0;
        while (core::GetNodeInfoTask::extractInfo(reader, info)) ++records;
        benchmark::DoNotOptimize(records);
        benchmark::DoNotOptimize(info.imageId);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}

void extractInfoPeer(benchmark::State& state) {
    const adt::MemoryBuffer& data = descriptions();
    for (auto _ : state) {
        adt::TaggedBufferReader reader(data.Data(), data.Size());
        int records = 0;
        while (uint8_t tag = reader.NextTag()) records += tag == 1;
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}

BENCHMARK(drawInfoOurs)->Name("drawinfo_lookup_10000/ours");
BENCHMARK(drawInfoPeer)->Name("drawinfo_lookup_10000/peer");
BENCHMARK(extractInfoOurs)->Name("extract_info_10000/ours");
BENCHMARK(extractInfoPeer)->Name("extract_info_10000/peer");

}  // namespace

ORVO_BENCH_MAIN()
