// The tagged stream against memcpy of the same bytes and a hand-rolled
// encoder and decoder; the deflate stream against zlib's compress2; base64
// against OpenSSL's EVP_EncodeBlock.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "adt/adt_stream.h"
#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "common/base64.h"

namespace {

constexpr int kSmallItems = 1000000;
constexpr uint32_t kSmallItemBytes = 6;  // head and a 4-byte value
constexpr uint32_t kLargeItem = 64 * 1024;
constexpr int kLargeItems = 4096;  // 256 MiB of data
constexpr uint32_t kLargeItemBytes = kLargeItem + 6;

// ---------------------------------------------------------------- small items

// An empty buffer whose memory was written once, so that first-touch page
// faults do not count against the writer (the peers' vectors are touched
// when they are made).
adt::MemoryBuffer touchedBuffer(uint32_t capacity) {
    adt::MemoryBuffer b;
    b.SetSize(capacity);
    b.ZeroFill();
    b.SetSize(0);
    return b;
}

// A loop of small items goes through a cursor.
void smallWriteOurs(benchmark::State& state) {
    adt::MemoryBuffer target = touchedBuffer(kSmallItems * kSmallItemBytes);
    for (auto _ : state) {
        target.SetSize(0);
        adt::TaggedBufferWriter w(target);
        adt::TaggedWriteCursor put(w);
        for (int i = 0; i < kSmallItems; ++i) put.PutInt32(static_cast<uint8_t>(1 + (i & 63)), i);
        put.Close();
        benchmark::DoNotOptimize(target.Data());
    }
    state.SetBytesProcessed(state.iterations() * kSmallItems * kSmallItemBytes);
}

// The same items through the writer's own call, one call an item.
void smallWriteOursPerCall(benchmark::State& state) {
    adt::MemoryBuffer target = touchedBuffer(kSmallItems * kSmallItemBytes);
    for (auto _ : state) {
        target.SetSize(0);
        adt::TaggedBufferWriter w(target);
        for (int i = 0; i < kSmallItems; ++i) w.PutInt32(static_cast<uint8_t>(1 + (i & 63)), i);
        benchmark::DoNotOptimize(target.Data());
    }
    state.SetBytesProcessed(state.iterations() * kSmallItems * kSmallItemBytes);
}

// The same bytes written by hand, as a caller without the library would.
void smallWriteEncoder(benchmark::State& state) {
    std::vector<uint8_t> target(kSmallItems * kSmallItemBytes);
    for (auto _ : state) {
        uint8_t* p = target.data();
        for (int i = 0; i < kSmallItems; ++i) {
            p[0] = static_cast<uint8_t>(1 + (i & 63));
            p[1] = 4;
            std::memcpy(p + 2, &i, 4);
            p += 6;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSmallItems * kSmallItemBytes);
}

// What one call an item costs at the least, written by hand: between calls
// the write position lives in memory, where the next call finds it, so it is
// stored after every item, beside a room check whose growth call sits on a
// cold path. Only a loop that holds the position in registers (the cursor)
// goes below this; the per-call case is measured against it too, to show
// how much of that case's gap is the library's own.
struct HandRoom {
    std::vector<uint8_t>* bytes;
    uint8_t* data;
    uint32_t size;
    uint32_t capacity;
};

[[gnu::noinline, gnu::cold]] void growHandRoom(HandRoom& room) {
    room.bytes->resize(room.bytes->size() * 2 + 64);
    room.data = room.bytes->data();
    room.capacity = static_cast<uint32_t>(room.bytes->size());
}

void smallWriteEncoderPerCall(benchmark::State& state) {
    std::vector<uint8_t> target(kSmallItems * kSmallItemBytes + 8);
    for (auto _ : state) {
        HandRoom room{&target, target.data(), 0, static_cast<uint32_t>(target.size())};
        benchmark::DoNotOptimize(&room);
        uint8_t* data = room.data;
        uint32_t size = room.size;
        uint32_t capacity = room.capacity;
        for (int i = 0; i < kSmallItems; ++i) {
            if (capacity - size < 8) {
                growHandRoom(room);
                data = room.data;
                capacity = room.capacity;
            }
            uint64_t word = uint64_t(uint32_t(i)) << 16 | uint64_t(4) << 8 | uint8_t(1 + (i & 63));
            std::memcpy(data + size, &word, sizeof word);
            size += 6;
            room.size = size;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSmallItems * kSmallItemBytes);
}

void copyBytes(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> source(bytes, 1), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The sum handed over once: a variable given to DoNotOptimize lives in
// memory all along, and every item would wait on its last store.
void keepSum(int64_t sum) {
    benchmark::DoNotOptimize(sum);
}

adt::MemoryBuffer smallStream() {
    adt::MemoryBuffer b;
    adt::TaggedBufferWriter w(b);
    for (int i = 0; i < kSmallItems; ++i) w.PutInt32(static_cast<uint8_t>(1 + (i & 63)), i);
    return b;
}

void smallReadOurs(benchmark::State& state) {
    adt::MemoryBuffer bytes = smallStream();
    for (auto _ : state) {
        adt::TaggedBufferReader r(bytes);
        adt::TaggedReadCursor get(r);
        int64_t sum = 0;
        while (uint8_t tag = get.NextTag()) sum += tag + get.GetInt32();
        keepSum(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes.Size());
}

void smallReadOursPerCall(benchmark::State& state) {
    adt::MemoryBuffer bytes = smallStream();
    for (auto _ : state) {
        adt::TaggedBufferReader r(bytes);
        int64_t sum = 0;
        while (uint8_t tag = r.NextTag()) sum += tag + r.GetInt32();
        keepSum(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes.Size());
}

// Decodes the items as a reader of 4-byte values must: each head whole in
// the input, a short or long head, the size checked before the value is
// taken, the value whole in the input, a stray byte at the end refused.
void smallReadDecoder(benchmark::State& state) {
    adt::MemoryBuffer bytes = smallStream();
    for (auto _ : state) {
        const uint8_t* p = bytes.Data();
        const uint8_t* end = p + bytes.Size();
        int64_t sum = 0;
        while (end - p >= 2 && p[0] != 0) {
            uint8_t tag = p[0];
            uint32_t size = p[1];
            uint32_t head = 2;
            if (tag == adt::TAG_LONG) {
                if (end - p < 6) break;
                tag = p[1];
                std::memcpy(&size, p + 2, 4);
                head = 6;
            }
            if (size != 4 || end - p - head < 4) {
                state.SkipWithError("bad item");
                break;
            }
            int32_t v;
            std::memcpy(&v, p + head, 4);
            sum += tag + v;
            p += head + 4;
        }
        if (p != end && end - p < 2) state.SkipWithError("bad end");
        keepSum(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes.Size());
}

// ---------------------------------------------------------------- large items

void largeWriteOurs(benchmark::State& state) {
    std::vector<uint8_t> item(kLargeItem, 7);
    adt::MemoryBuffer target = touchedBuffer(uint32_t(kLargeItems) * kLargeItemBytes);
    for (auto _ : state) {
        target.SetSize(0);
        adt::TaggedBufferWriter w(target);
        for (int i = 0; i < kLargeItems; ++i) w.PutRaw(5, item.data(), kLargeItem);
        benchmark::DoNotOptimize(target.Data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kLargeItems) * kLargeItemBytes);
}

void largeReadOurs(benchmark::State& state) {
    std::vector<uint8_t> item(kLargeItem, 7), out(kLargeItem);
    adt::MemoryBuffer bytes;
    {
        bytes.Allocate(uint32_t(kLargeItems) * kLargeItemBytes);
        adt::TaggedBufferWriter w(bytes);
        for (int i = 0; i < kLargeItems; ++i) w.PutRaw(5, item.data(), kLargeItem);
    }
    for (auto _ : state) {
        adt::TaggedBufferReader r(bytes);
        while (r.NextTag()) r.GetRaw(out.data(), kLargeItem);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.Size()));
}

// The reading peer copies the same bytes out in item-sized pieces.
void largeReadMemcpy(benchmark::State& state) {
    std::vector<uint8_t> source(size_t(kLargeItems) * kLargeItemBytes, 7), out(kLargeItem);
    for (auto _ : state) {
        for (int i = 0; i < kLargeItems; ++i)
            std::memcpy(out.data(), source.data() + size_t(i) * kLargeItemBytes + 6, kLargeItem);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kLargeItems) * kLargeItemBytes);
}

// ---------------------------------------------------------------- deflate

std::vector<uint8_t> deflateInput() {
    std::vector<uint8_t> data;
    uint32_t seed = 1;
    for (int line = 0; data.size() < (4 << 20); ++line) {
        char text[96];
        seed = seed * 1103515245 + 12345;
        int n = std::snprintf(text, sizeof text, "row %d; value %u; name item-%u; flag %d\n", line, seed >> 8,
                              seed % 977, line % 3);
        data.insert(data.end(), text, text + n);
    }
    return data;
}

void deflateOurs(benchmark::State& state) {
    std::vector<uint8_t> input = deflateInput();
    adt::MemoryBuffer target;
    for (auto _ : state) {
        target.SetSize(0);
        adt::MemoryOutputStream sink(target);
        adt::CompressionStream out(sink, adt::CompressionZlib);
        for (size_t pos = 0; pos < input.size(); pos += 4096)
            out.Write(input.data() + pos, static_cast<uint32_t>(std::min<size_t>(4096, input.size() - pos)));
        out.Flush();
        benchmark::DoNotOptimize(target.Data());
    }
    state.counters["ratio"] = double(target.Size()) / input.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void deflatePeer(benchmark::State& state) {
    std::vector<uint8_t> input = deflateInput();
    std::vector<uint8_t> target(compressBound(input.size()));
    uLongf size = 0;
    for (auto _ : state) {
        size = target.size();
        compress2(target.data(), &size, input.data(), input.size(), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["ratio"] = double(size) / input.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// ---------------------------------------------------------------- base64

constexpr uint32_t kBase64Bytes = 3 << 20;

void base64Ours(benchmark::State& state) {
    adt::MemoryBuffer in;
    in.SetSize(kBase64Bytes);
    for (uint32_t i = 0; i < kBase64Bytes; ++i) in.Data()[i] = static_cast<uint8_t>(i * 31);
    adt::LongString out;
    for (auto _ : state) {
        EncodeBase64(in, out);
        benchmark::DoNotOptimize(out.c_str());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBase64Bytes));
}

void base64Peer(benchmark::State& state) {
    std::vector<uint8_t> in(kBase64Bytes), out(kBase64Bytes / 3 * 4 + 1);
    for (uint32_t i = 0; i < kBase64Bytes; ++i) in[i] = static_cast<uint8_t>(i * 31);
    for (auto _ : state) {
        EVP_EncodeBlock(out.data(), in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBase64Bytes));
}

void base64DecodeOurs(benchmark::State& state) {
    std::vector<uint8_t> in(kBase64Bytes), text(kBase64Bytes / 3 * 4 + 1);
    for (uint32_t i = 0; i < kBase64Bytes; ++i) in[i] = static_cast<uint8_t>(i * 31);
    int length = EVP_EncodeBlock(text.data(), in.data(), static_cast<int>(in.size()));
    adt::MemoryBuffer out;
    for (auto _ : state) {
        DecodeBase64(reinterpret_cast<const char*>(text.data()), length, out);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBase64Bytes));
}

void base64DecodePeer(benchmark::State& state) {
    std::vector<uint8_t> in(kBase64Bytes), text(kBase64Bytes / 3 * 4 + 1), out(kBase64Bytes + 3);
    for (uint32_t i = 0; i < kBase64Bytes; ++i) in[i] = static_cast<uint8_t>(i * 31);
    int length = EVP_EncodeBlock(text.data(), in.data(), static_cast<int>(in.size()));
    for (auto _ : state) {
        EVP_DecodeBlock(out.data(), text.data(), length);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBase64Bytes));
}

}  // namespace

// Each of our cases is measured against its peer under the same case name.
BENCHMARK(smallWriteOurs)->Name("tagged_small_write_vs_encoder/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(smallWriteEncoder)->Name("tagged_small_write_vs_encoder/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(smallWriteOursPerCall)
    ->Name("tagged_small_write_per_call_vs_encoder/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(smallWriteEncoder)
    ->Name("tagged_small_write_per_call_vs_encoder/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(smallWriteOursPerCall)
    ->Name("tagged_small_write_per_call_vs_position_store/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(smallWriteEncoderPerCall)
    ->Name("tagged_small_write_per_call_vs_position_store/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(smallWriteOurs)->Name("tagged_small_write_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyBytes, memcpy, size_t(kSmallItems) * kSmallItemBytes)
    ->Name("tagged_small_write_vs_memcpy/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(smallReadOurs)->Name("tagged_small_read_vs_decoder/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(smallReadDecoder)->Name("tagged_small_read_vs_decoder/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(smallReadOursPerCall)
    ->Name("tagged_small_read_per_call_vs_decoder/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(smallReadDecoder)
    ->Name("tagged_small_read_per_call_vs_decoder/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(largeWriteOurs)->Name("tagged_64k_write_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyBytes, memcpy, size_t(kLargeItems) * kLargeItemBytes)
    ->Name("tagged_64k_write_vs_memcpy/peer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(largeReadOurs)->Name("tagged_64k_read_vs_memcpy/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(largeReadMemcpy)->Name("tagged_64k_read_vs_memcpy/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(deflateOurs)->Name("deflate_4MiB_vs_compress2/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(deflatePeer)->Name("deflate_4MiB_vs_compress2/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(base64Ours)->Name("base64_encode_3MiB_vs_EVP_EncodeBlock/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(base64Peer)->Name("base64_encode_3MiB_vs_EVP_EncodeBlock/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(base64DecodeOurs)
    ->Name("base64_decode_3MiB_vs_EVP_DecodeBlock/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(base64DecodePeer)
    ->Name("base64_decode_3MiB_vs_EVP_DecodeBlock/peer")
    ->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
