// Unpacking a 50 MB client package the way the self-update does (entries
// checked whole, then written in 50 ms slices) beside `unzip -q` writing
// the same archive from its file.
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "bench_util.h"
#include "common/zip.h"
#include "core/update_package.h"
#include "core/update_unpack.h"
#include "platform/child_process.h"

namespace {

constexpr size_t kPackageBytes = 50u << 20;
constexpr uint32_t kSliceMs = 50;

// Program-like files: 40 libraries of about 1 MB in a folder, the rest in
// smaller files beside them, text-like so that they deflate as code does.
const adt::MemoryBuffer& package() {
    static const adt::MemoryBuffer a = [] {
        adt::MemoryBuffer out;
        zip::ZipWriter w(out, "", true);
        static const char* words[] = {"mov ",    "call ",  "ret\n", "push ", "pop ", "rax ",
                                      "0x7f3a ", "orvo::", "lea ",  "jmp ",  "cmp ", "\x90\x90 "};
        uint32_t s = 1;
        size_t written = 0;
        std::vector<uint8_t> data;
        for (int file = 0; written < kPackageBytes; ++file) {
            const size_t size = file < 40 ? (1u << 20) : (64u << 10);
            data.clear();
            while (data.size() < size) {
                s = s * 1103515245u + 12345u;
                const char* word = words[(s >> 16) % 12];
                data.insert(data.end(), word, word + std::strlen(word));
            }
            data.resize(size);
            std::string name =
                file < 40 ? "lib/part" + std::to_string(file) + ".so" : "share/file" + std::to_string(file);
            w.addEntry(adt::LongString(name.c_str(), int(name.size())), adt::CompressionLevelDefault,
                       44197.5);
            w.Write(data.data(), uint32_t(data.size()));
            written += size;
        }
        w.finish();
        return out;
    }();
    return a;
}

int removeBenchEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// A fresh folder for each run, removed afterwards.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = "/tmp/orvo_bench_unpack_XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchFolder() {
        if (!path.empty()) ::nftw(path.c_str(), removeBenchEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string path;
};

void BM_UnpackPackage_ours(benchmark::State& state) {
    const adt::MemoryBuffer& bytes = package();
    std::unique_ptr<BenchFolder> folder(new BenchFolder);
    adt::MemoryBuffer copy = bytes;
    for (auto _ : state) {
        zip::ZipReader reader(copy, "");
        core::UpdatePlan plan;
        std::string error;
        if (!core::planUpdatePackage(reader.entries, folder->path.size(), plan, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        core::UpdateUnpacker unpacker(reader, plan, folder->path);
        core::UpdateUnpacker::Result result;
        while ((result = unpacker.step(kSliceMs)) == core::UpdateUnpacker::UnpackMore) {
        }
        if (result != core::UpdateUnpacker::UnpackDone) {
            state.SkipWithError("unpacking failed");
            break;
        }
        state.PauseTiming();
        folder.reset(new BenchFolder);
        copy = bytes;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPackageBytes));
}

void BM_UnpackPackage_peer(benchmark::State& state) {
    BenchFolder source;
    const std::string file = source.path + "/package.zip";
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(package().Data(), 1, package().Size(), out);
        std::fclose(out);
    }
    std::unique_ptr<BenchFolder> folder(new BenchFolder);
    for (auto _ : state) {
        const char* argv[] = {"unzip", "-q", "-o", file.c_str(), "-d", folder->path.c_str(), nullptr};
        adt::StringBuffer output;
        int32_t exitCode = -1;
        int rc = platform::runForOutput("unzip", const_cast<char* const*>(argv), 60000, output, exitCode);
        if (rc != 0 || exitCode != 0) {
            state.SkipWithError("unzip failed or is missing");
            break;
        }
        state.PauseTiming();
        folder.reset(new BenchFolder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPackageBytes));
}

}  // namespace

BENCHMARK(BM_UnpackPackage_ours)
    ->Name("UnpackPackage50MB/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UnpackPackage_peer)
    ->Name("UnpackPackage50MB/peer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

ORVO_BENCH_MAIN()
