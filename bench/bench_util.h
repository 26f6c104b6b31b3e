// Benchmarks name their cases "<case>/ours" and "<case>/peer"; this main
// runs them all and prints, per case, how our time compares to the peer's.
//
// With --benchmark_repetitions the table compares the medians of the
// repetitions (also when only the aggregates are reported); a single run
// compares its one time.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the table is as often kept in a file.
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            // The run's own name, without an aggregate's "_median".
            std::string name = r.run_name.str();
            auto slash = name.find("/ours");
            bool ours = slash != std::string::npos;
            if (!ours) slash = name.find("/peer");
            if (slash == std::string::npos) continue;
            std::string key = name.substr(0, slash) + name.substr(slash + 5);
            Times& t = (ours ? _ours : _peer)[key];
            double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            t.repetitions = std::max<int64_t>(t.repetitions, r.repetitions);
            if (median)
                t.median = seconds;
            else
                t.runs.push_back(seconds);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-60s %12s %12s %10s %5s\n", "case", "ours", "peer", "ours/peer", "runs");
        for (auto& [key, ours] : _ours) {
            auto p = _peer.find(key);
            if (p == _peer.end()) continue;
            double a = ours.value(), b = p->second.value();
            if (a <= 0 || b <= 0) continue;
            std::printf("%-60s %12s %12s %9.2fx %5d\n", key.c_str(), duration(a).c_str(), duration(b).c_str(),
                        a / b, int(std::max(ours.repetitions, p->second.repetitions)));
        }
    }

private:
    struct Times {
        double median = 0;          // the aggregate's, when reported
        std::vector<double> runs;   // seconds of each repetition
        int64_t repetitions = 1;
        double value() {
            if (median > 0 || runs.empty()) return median;
            std::sort(runs.begin(), runs.end());
            size_t n = runs.size();
            return n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
        }
    };

    static std::string duration(double seconds) {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
        return text;
    }

    std::map<std::string, Times> _ours, _peer;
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
