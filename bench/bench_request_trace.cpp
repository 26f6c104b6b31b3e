// Recording finished requests in the request inspector, trimmed at its
// default 8096 records, beside a std::deque of the same records with the same
// bound.
#include <cstdint>
#include <deque>
#include <string>

#include "bench_util.h"
#include "net/request_trace.h"

namespace {

constexpr int kRequests = 100000;
constexpr size_t kBound = 8096;

core::RequestInfo benchInfo(uint32_t n) {
    core::RequestInfo info{};
    info.id = n;
    info.no = n;
    info.rq = 31;
    info.createdAt = n;
    info.lastStepAt = n + 5;
    info.recordCount = n & 0xFF;
    return info;
}

void recordOurs(benchmark::State& state) {
    const adt::LongString note("node content");
    // The recorder lives as long as the program: each pass records into a
    // full history.
    net::RequestInspector inspector;
    uint32_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            ++n;
            inspector.finishRecord(benchInfo(n), double(n), nullptr, nullptr, &note, nullptr);
        }
        benchmark::DoNotOptimize(inspector.historyCharge());
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

// The same record kept in a bounded deque, newest first.
struct DequeRecord {
    core::RequestInfo info;
    double nodeId;
    std::string note;
};

void recordPeer(benchmark::State& state) {
    const std::string note("node content");
    std::deque<DequeRecord> history;
    uint64_t charge = 0;
    uint32_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            ++n;
            history.push_front(DequeRecord{benchInfo(n), double(n), note});
            charge += 248 + note.size();
            while (history.size() > kBound) {
                charge -= 248 + history.back().note.size();
                history.pop_back();
            }
        }
        benchmark::DoNotOptimize(charge);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(recordOurs)->Name("record_100000_trim_8096/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(recordPeer)->Name("record_100000_trim_8096/peer")->Unit(benchmark::kMillisecond);

}  // namespace

ORVO_BENCH_MAIN()
