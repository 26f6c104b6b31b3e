// Office-type detection over 16 MiB that holds no stream or file name it
// looks for, beside glibc's memmem searching the same bytes for the same
// names: what detection adds is the reading of the signature and the zip
// end records.
#include <string.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench_util.h"
#include "tools/ext_def.h"

namespace {

constexpr size_t kBytes = 16u << 20;

// Random bytes: no name to find, as in a large picture or archive.
std::vector<uint8_t> randomBytes() {
    std::vector<uint8_t> data(kBytes);
    std::mt19937_64 random(16);
    for (size_t i = 0; i < kBytes; i += 8) {
        uint64_t v = random();
        std::memcpy(data.data() + i, &v, 8);
    }
    return data;
}

// A compound document's signature in front of the bytes.
const std::vector<uint8_t>& compound() {
    static const std::vector<uint8_t> data = [] {
        auto d = randomBytes();
        const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::memcpy(d.data(), signature, 8);
        return d;
    }();
    return data;
}

// A zip whose central directory (all of it but the first byte) holds
// neither name.
const std::vector<uint8_t>& zip() {
    static const std::vector<uint8_t> data = [] {
        auto d = randomBytes();
        std::memcpy(d.data(), "PK\3\4", 4);
        uint8_t end[22] = {'P', 'K', 5, 6, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
        std::memcpy(d.data() + d.size() - 22, end, 22);
        return d;
    }();
    return data;
}

const char kWorkbookStream[] = "W\0o\0r\0k\0b\0o\0o\0k\0";
const char kWordStream[] = "W\0o\0r\0d\0";

void compound_16MiB_ours(benchmark::State& state) {
    const auto& d = compound();
    for (auto _ : state) {
        auto type = tools::detectOfficeType(d.data(), d.size());
        benchmark::DoNotOptimize(type);
        if (type != tools::OfficeUnknown) state.SkipWithError("a name was found");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void compound_16MiB_peer(benchmark::State& state) {
    const auto& d = compound();
    for (auto _ : state) {
        const void* a = ::memmem(d.data(), d.size(), kWorkbookStream, 16);
        const void* b = ::memmem(d.data(), d.size(), kWordStream, 8);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void zip_16MiB_ours(benchmark::State& state) {
    const auto& d = zip();
    for (auto _ : state) {
        auto type = tools::detectOfficeType(d.data(), d.size());
        benchmark::DoNotOptimize(type);
        if (type != tools::OfficeUnknown) state.SkipWithError("a name was found");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void zip_16MiB_peer(benchmark::State& state) {
    const auto& d = zip();
    for (auto _ : state) {
        const void* a = ::memmem(d.data() + 1, d.size() - 1, "workbook", 8);
        const void* b = ::memmem(d.data() + 1, d.size() - 1, "\0word", 5);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

}  // namespace

BENCHMARK(compound_16MiB_ours)->Name("detect_compound_16MiB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(compound_16MiB_peer)->Name("detect_compound_16MiB/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(zip_16MiB_ours)->Name("detect_zip_16MiB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(zip_16MiB_peer)->Name("detect_zip_16MiB/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
