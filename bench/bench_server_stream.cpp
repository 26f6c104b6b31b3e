// The server stream: a million request and result items with small payloads
// written and read, against memcpy of the same bytes; 1 GiB of large
// results read through the client's item reader, raw against memcpy and
// deflated against zlib's own inflate of the same blocks.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "adt/adt_stream.h"
#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "net/server_stream.h"

namespace {

constexpr int kSmallItems = 1000000;
constexpr uint32_t kPayload = 16;
// Item 1 (2 + 20) and item 3 (2 + 16).
constexpr uint32_t kRequestItemBytes = 22 + 2 + kPayload;
// Item 2 (2 + 44) and item 3 (2 + 16).
constexpr uint32_t kResultItemBytes = 46 + 2 + kPayload;

constexpr uint32_t kLargeContent = 1 << 20;
constexpr int kLargeItems = 1024;  // 1 GiB of content

const uint8_t kSmallPayload[kPayload] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Memory written once, so first-touch page faults do not count.
adt::MemoryBuffer touchedBuffer(uint32_t capacity) {
    adt::MemoryBuffer b;
    b.SetSize(capacity);
    b.ZeroFill();
    b.SetSize(0);
    return b;
}

void writeRequests(adt::MemoryBuffer& target) {
    adt::TaggedBufferWriter w(target);
    net::RequestHeader h;
    h.rq = 31;
    h.nodeId = 1.5;
    h.auxId = -1;
    for (int i = 0; i < kSmallItems; ++i) {
        h.id = uint32_t(i + 1);
        net::putRequestHeader(w, h);
        net::putRequestContent(w, kSmallPayload, kPayload);
    }
}

void writeResults(adt::MemoryBuffer& target) {
    adt::TaggedBufferWriter w(target);
    net::ResultHeader h;
    h.rq = 31;
    for (int i = 0; i < kSmallItems; ++i) {
        h.requestId = uint32_t(i + 1);
        net::putResultHeader(w, net::tagResult, h);
        net::putResultContent(w, kSmallPayload, kPayload);
    }
}

void countSmall(benchmark::State& state, uint64_t itemBytes) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallItems);
    state.SetBytesProcessed(int64_t(state.iterations() * kSmallItems * itemBytes));
}

void requestWriteOurs(benchmark::State& state) {
    adt::MemoryBuffer target = touchedBuffer(kSmallItems * kRequestItemBytes);
    for (auto _ : state) {
        target.SetSize(0);
        writeRequests(target);
        benchmark::DoNotOptimize(target.Data());
    }
    countSmall(state, kRequestItemBytes);
}

void requestReadOurs(benchmark::State& state) {
    adt::MemoryBuffer stream;
    writeRequests(stream);
    net::ClientItem item;
    for (auto _ : state) {
        adt::TaggedBufferReader reader(stream);
        uint64_t ids = 0;
        while (net::readClientItem(reader, item)) ids += item.header.id + item.content.Size();
        benchmark::DoNotOptimize(ids);
    }
    countSmall(state, kRequestItemBytes);
}

void resultWriteOurs(benchmark::State& state) {
    adt::MemoryBuffer target = touchedBuffer(kSmallItems * kResultItemBytes);
    for (auto _ : state) {
        target.SetSize(0);
        writeResults(target);
        benchmark::DoNotOptimize(target.Data());
    }
    countSmall(state, kResultItemBytes);
}

// Every request is known; the content is only looked at.
class Sink : public net::ServerItemHandler {
public:
    bool findRequest(uint8_t, const net::ResultHeader&) override { return true; }
    void resultContent(const net::ResultHeader& header, const adt::MemoryBuffer& content,
                       const adt::MemoryBuffer*) override {
        bytes += content.Size();
        ids += header.requestId;
    }
    void finalResult(const net::ResultHeader&) override {}
    void errorResult(const net::ResultHeader&, const net::ErrorContent&, bool) override {}
    void partialResult(const net::ResultHeader&, const uint8_t*, uint32_t) override {}
    void tableChanged(double, const uint8_t*, int32_t) override {}
    void nodeStale(double) override {}
    void allStale() override {}
    void instantMessage(adt::MemoryBuffer&) override {}
    uint64_t bytes = 0;
    uint64_t ids = 0;
};

void resultReadOurs(benchmark::State& state) {
    adt::MemoryBuffer stream;
    writeResults(stream);
    net::ServerItemReader items;
    for (auto _ : state) {
        adt::TaggedBufferReader reader(stream);
        Sink sink;
        while (items.readItem(reader, sink)) {
        }
        benchmark::DoNotOptimize(sink.ids);
    }
    countSmall(state, kResultItemBytes);
}

void copySmall(benchmark::State& state, uint64_t itemBytes) {
    std::vector<uint8_t> source(kSmallItems * itemBytes, 1), target(kSmallItems * itemBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    countSmall(state, itemBytes);
}

// ---------------------------------------------------------------- large results

// A socket's input in short: one result item served over and over.
class RepeatStream : public adt::InputStream {
public:
    RepeatStream(const adt::MemoryBuffer& item, int times) : _item(item), _left(times) {}
    uint32_t Read(void* buffer, uint32_t size) override {
        if (_left == 0) return 0;
        uint32_t n = std::min(size, _item.Size() - _pos);
        std::memcpy(buffer, _item.Data() + _pos, n);
        _pos += n;
        if (_pos == _item.Size()) {
            _pos = 0;
            --_left;
        }
        return n;
    }

private:
    const adt::MemoryBuffer& _item;
    int _left;
    uint32_t _pos = 0;
};

// Text-like content of twenty letters; it deflates to a bit over half.
std::vector<uint8_t> largeContent() {
    std::vector<uint8_t> content(kLargeContent);
    uint32_t x = 12345;
    for (uint32_t i = 0; i < kLargeContent; ++i) {
        x = x * 1103515245 + 12345;
        content[i] = uint8_t('a' + (x >> 16) % 20);
    }
    return content;
}

adt::MemoryBuffer largeResultItem(bool compressed) {
    std::vector<uint8_t> content = largeContent();
    adt::MemoryBuffer item;
    adt::TaggedBufferWriter w(item);
    net::ResultHeader h;
    h.requestId = 7;
    h.rq = 10;
    net::putResultHeader(w, net::tagResult, h);
    net::putResultContent(w, content.data(), kLargeContent, compressed);
    return item;
}

void countLarge(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kLargeItems);
    state.SetBytesProcessed(int64_t(state.iterations()) * kLargeItems * kLargeContent);
}

void largeReadOurs(benchmark::State& state, bool compressed) {
    adt::MemoryBuffer item = largeResultItem(compressed);
    net::ServerItemReader items;
    for (auto _ : state) {
        RepeatStream input(item, kLargeItems);
        adt::StreamTaggedReader reader(&input);
        Sink sink;
        while (items.readItem(reader, sink)) {
        }
        if (sink.bytes != uint64_t(kLargeItems) * kLargeContent) state.SkipWithError("content lost");
    }
    countLarge(state);
}

void largeCopyPeer(benchmark::State& state) {
    std::vector<uint8_t> content = largeContent();
    std::vector<uint8_t> target(kLargeContent);
    for (auto _ : state) {
        for (int i = 0; i < kLargeItems; ++i) {
            std::memcpy(target.data(), content.data(), kLargeContent);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(target.data());
    }
    countLarge(state);
}

void largeInflatePeer(benchmark::State& state) {
    std::vector<uint8_t> content = largeContent();
    std::vector<uint8_t> packed(compressBound(kLargeContent));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, content.data(), kLargeContent, Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> target(kLargeContent);
    for (auto _ : state) {
        for (int i = 0; i < kLargeItems; ++i) {
            uLongf size = kLargeContent;
            if (uncompress(target.data(), &size, packed.data(), packedSize) != Z_OK || size != kLargeContent)
                state.SkipWithError("uncompress failed");
        }
        benchmark::DoNotOptimize(target.data());
    }
    countLarge(state);
}

}  // namespace

BENCHMARK(requestWriteOurs)->Name("request_items_1M_write_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copySmall, memcpy, kRequestItemBytes)
    ->Name("request_items_1M_write_vs_memcpy/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(requestReadOurs)->Name("request_items_1M_read_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copySmall, memcpy, kRequestItemBytes)
    ->Name("request_items_1M_read_vs_memcpy/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(resultWriteOurs)->Name("result_items_1M_write_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copySmall, memcpy, kResultItemBytes)
    ->Name("result_items_1M_write_vs_memcpy/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(resultReadOurs)->Name("result_items_1M_read_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copySmall, memcpy, kResultItemBytes)
    ->Name("result_items_1M_read_vs_memcpy/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeReadOurs, raw, false)
    ->Name("large_results_1GiB_read_vs_memcpy/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(largeCopyPeer)->Name("large_results_1GiB_read_vs_memcpy/peer")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeReadOurs, deflated, true)
    ->Name("large_results_1GiB_deflated_read_vs_zlib_uncompress/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(largeInflatePeer)
    ->Name("large_results_1GiB_deflated_read_vs_zlib_uncompress/peer")
    ->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
