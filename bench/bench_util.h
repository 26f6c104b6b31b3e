// Benchmarks name their cases "<case>/ours" and "<case>/peer"; this main
// runs them all and prints, per case, how our time compares to the peer's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            std::string name = r.benchmark_name();
            auto slash = name.find("/ours");
            bool ours = slash != std::string::npos;
            if (!ours) slash = name.find("/peer");
            if (slash == std::string::npos) continue;
            std::string key = name.substr(0, slash) + name.substr(slash + 5);
            (ours ? _ours : _peer)[key] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-60s %10s\n", "case", "ours/peer");
        for (const auto& [key, t] : _ours) {
            auto p = _peer.find(key);
            if (p == _peer.end() || p->second <= 0) continue;
            std::printf("%-60s %9.2fx\n", key.c_str(), t / p->second);
        }
    }

private:
    std::map<std::string, double> _ours, _peer;
};

}  // namespace bench

#define ORVO_BENCH_MAIN()                                       \
    int main(int argc, char** argv) {                           \
        benchmark::Initialize(&argc, argv);                     \
        bench::RatioReporter reporter;                          \
        benchmark::RunSpecifiedBenchmarks(&reporter);           \
        benchmark::Shutdown();                                  \
        return 0;                                               \
    }
