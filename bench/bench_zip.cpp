// Zip writing and reading of 100 MB beside raw zlib deflate and inflate of
// the same bytes: what the archive adds is CRC-32, headers and copies.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "bench_util.h"
#include "common/zip.h"

namespace {

constexpr size_t kBytes = 100u << 20;
constexpr uint32_t kPiece = 1u << 20;  // the caller writes in pieces of this size

// Text-like data that deflates to about a quarter.
const std::vector<uint8_t>& input() {
    static const std::vector<uint8_t> data = [] {
        static const char* words[] = {"alpha ",   "beta ",   "gamma ", "delta ", "record ", "архив ",
                                      "таблица ", "entry\n", "0123 ",  "x ",     "42.50 ",  "2024-01-01 "};
        std::vector<uint8_t> out;
        out.reserve(kBytes);
        uint32_t s = 1;
        while (out.size() < kBytes) {
            s = s * 1103515245u + 12345u;
            const char* w = words[(s >> 16) % 12];
            size_t n = std::min(std::strlen(w), kBytes - out.size());
            out.insert(out.end(), w, w + n);
        }
        return out;
    }();
    return data;
}

const adt::MemoryBuffer& archive() {
    static const adt::MemoryBuffer a = [] {
        adt::MemoryBuffer out;
        zip::ZipWriter w(out, "", false);
        w.addEntry("data.txt", adt::CompressionLevelDefault, 44197.5);
        const auto& in = input();
        for (size_t pos = 0; pos < in.size(); pos += kPiece) w.Write(in.data() + pos, kPiece);
        w.finish();
        return out;
    }();
    return a;
}

// The raw deflate stream of the input as zlib makes it.
const std::vector<uint8_t>& deflated() {
    static const std::vector<uint8_t> d = [] {
        const auto& in = input();
        z_stream zs{};
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> out(deflateBound(&zs, in.size()));
        zs.next_in = const_cast<uint8_t*>(in.data());
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FINISH);
        out.resize(zs.total_out);
        deflateEnd(&zs);
        return out;
    }();
    return d;
}

// Releasing the results is left out of the times: the process allocator
// fills what it frees, which is no work of the archive or of zlib.
template <class T>
void releaseUntimed(benchmark::State& state, T& holder) {
    state.PauseTiming();
    T().swap(holder);
    state.ResumeTiming();
}

void writeOurs(benchmark::State& state) {
    const auto& in = input();
    for (auto _ : state) {
        auto out = std::make_unique<adt::MemoryBuffer>();
        {
            zip::ZipWriter w(*out, "", false);
            w.addEntry("data.txt", adt::CompressionLevelDefault, 44197.5);
            for (size_t pos = 0; pos < in.size(); pos += kPiece) w.Write(in.data() + pos, kPiece);
            w.finish();
        }
        benchmark::DoNotOptimize(out->Data());
        releaseUntimed(state, out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void writePeer(benchmark::State& state) {
    const auto& in = input();
    for (auto _ : state) {
        z_stream zs{};
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> out;
        uint8_t chunk[0x8000];
        for (size_t pos = 0; pos < in.size(); pos += kPiece) {
            zs.next_in = const_cast<uint8_t*>(in.data() + pos);
            zs.avail_in = kPiece;
            int flush = pos + kPiece >= in.size() ? Z_FINISH : Z_NO_FLUSH;
            int r;
            do {
                zs.next_out = chunk;
                zs.avail_out = sizeof chunk;
                r = deflate(&zs, flush);
                out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
            } while (zs.avail_in > 0 || (flush == Z_FINISH && r != Z_STREAM_END));
        }
        deflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
        releaseUntimed(state, out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void readOurs(benchmark::State& state) {
    const adt::MemoryBuffer& a = archive();
    for (auto _ : state) {
        state.PauseTiming();
        adt::MemoryBuffer copy(a);
        state.ResumeTiming();
        auto r = std::make_unique<zip::ZipReader>(copy, "");
        auto out = std::make_unique<adt::MemoryBuffer>();
        r->getContentEntry(0, *out);
        benchmark::DoNotOptimize(out->Data());
        releaseUntimed(state, out);
        releaseUntimed(state, r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void readPeer(benchmark::State& state) {
    const auto& d = deflated();
    for (auto _ : state) {
        // Fresh memory as the reader takes it, not zero-filled.
        std::unique_ptr<uint8_t[]> out(new uint8_t[kBytes]);
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = const_cast<uint8_t*>(d.data());
        zs.avail_in = static_cast<uInt>(d.size());
        zs.next_out = out.get();
        zs.avail_out = static_cast<uInt>(kBytes);
        inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.get());
        releaseUntimed(state, out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

}  // namespace

BENCHMARK(writeOurs)->Name("zip_write_100MB_vs_deflate/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(writePeer)->Name("zip_write_100MB_vs_deflate/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(readOurs)->Name("zip_read_100MB_vs_inflate/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(readPeer)->Name("zip_read_100MB_vs_inflate/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
