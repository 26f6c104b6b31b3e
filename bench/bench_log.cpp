// The log against a plain buffered stdio file fed the same formatted lines,
// from one and from eight threads; and an uncontended adt::Mutex against
// std::recursive_mutex, in a process of one thread and beside another.
//
// The log opens, appends and closes its file for every line (nothing is
// lost in a crash) and hands lines of waiting threads to the writing one;
// the peer keeps one FILE open and lets stdio buffer.
#include <ftw.h>
#include <stdlib.h>

#include <sys/single_threaded.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "adt/adt_log.h"
#include "adt/adt_startup.h"
#include "adt/adt_thread.h"
#include "bench_util.h"

namespace {

const char kMessage[] = "request 17 answered in 12 ms: 3 rows, 1 250 bytes";

std::FILE* g_peerFile = nullptr;

std::mutex g_idleMutex;
std::condition_variable g_idleWake;
bool g_idleStop = false;
std::thread g_idle;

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

// The C library locks without an atomic instruction while the process has
// one thread, and so does adt::Mutex: the case is measured as the process
// starts (before any other thread exists) and again beside a second thread.
template <class Lock>
void Uncontended(benchmark::State& state, Lock& mutex, bool singleThread) {
    if (singleThread != bool(__libc_single_threaded)) {
        state.SkipWithError(singleThread ? "another thread already ran in this process"
                                         : "the process has one thread");
        return;
    }
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}

// adt::Mutex under the names std::recursive_mutex has.
struct OurMutex {
    adt::Mutex mutex{"Bench"};
    void lock() { mutex.Lock("bench"); }
    void unlock() { mutex.Unlock(); }
};

void MutexOurs(benchmark::State& state, bool singleThread) {
    static OurMutex mutex;
    Uncontended(state, mutex, singleThread);
}

void MutexPeer(benchmark::State& state, bool singleThread) {
    static std::recursive_mutex mutex;
    Uncontended(state, mutex, singleThread);
}

// Starts, once, a thread that waits until the program ends.
void StartSecondThread(const benchmark::State&) {
    if (g_idle.joinable()) return;
    g_idle = std::thread([] {
        std::unique_lock<std::mutex> lock(g_idleMutex);
        g_idleWake.wait(lock, [] { return g_idleStop; });
    });
}

BENCHMARK_CAPTURE(MutexOurs, single, true)->Name("uncontended mutex, one thread/ours");
BENCHMARK_CAPTURE(MutexPeer, single, true)->Name("uncontended mutex, one thread/peer");
BENCHMARK_CAPTURE(MutexOurs, beside, false)
    ->Name("uncontended mutex, beside another thread/ours")
    ->Setup(StartSecondThread);
BENCHMARK_CAPTURE(MutexPeer, beside, false)
    ->Name("uncontended mutex, beside another thread/peer")
    ->Setup(StartSecondThread);
BENCHMARK(LinesOurs)->Name("log lines/ours")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(LinesPeer)->Name("log lines/peer")->Threads(1)->Threads(8)->UseRealTime();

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
    {
        std::lock_guard<std::mutex> lock(g_idleMutex);
        g_idleStop = true;
    }
    g_idleWake.notify_all();
    if (g_idle.joinable()) g_idle.join();

    std::fclose(g_peerFile);
    nftw(folder.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    return 0;
}
