// The log against a plain buffered stdio file fed the same formatted lines,
// from one and from eight threads; and an uncontended adt::Mutex against
// std::recursive_mutex.
//
// The log opens, appends and closes its file for every line (nothing is
// lost in a crash) and hands lines of waiting threads to the writing one;
// the peer keeps one FILE open and lets stdio buffer.
#include <ftw.h>
#include <stdlib.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "adt/adt_log.h"
#include "adt/adt_startup.h"
#include "adt/adt_thread.h"
#include "bench_util.h"

namespace {

const char kMessage[] = "request 17 answered in 12 ms: 3 rows, 1 250 bytes";

std::FILE* g_peerFile = nullptr;

void Lines(benchmark::State& state, bool ours) {
    for (auto _ : state) {
        if (ours) {
            adt::WriteLog(adt::LogInfo, kMessage);
        } else {
            adt::StringBuffer line;
            adt::FormatLogLine(line, adt::LogInfo, kMessage);
            std::fwrite(line.c_str(), 1, static_cast<size_t>(line.Length()), g_peerFile);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void LinesOurs(benchmark::State& state) {
    Lines(state, true);
}
void LinesPeer(benchmark::State& state) {
    Lines(state, false);
}

void MutexOurs(benchmark::State& state) {
    static adt::Mutex mutex("Bench");
    for (auto _ : state) {
        mutex.Lock("bench");
        mutex.Unlock();
    }
}

void MutexPeer(benchmark::State& state) {
    static std::recursive_mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}

BENCHMARK(LinesOurs)->Name("log lines/ours")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(LinesPeer)->Name("log lines/peer")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MutexOurs)->Name("uncontended mutex/ours");
BENCHMARK(MutexPeer)->Name("uncontended mutex/peer");

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-bench-log-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    adt::setLogBasePathAtStartup(folder.c_str());
    g_peerFile = std::fopen((folder + "/peer.log").c_str(), "ab");
    if (!g_peerFile) return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fclose(g_peerFile);
    nftw(folder.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    return 0;
}
