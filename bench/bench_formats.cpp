// Value formats beside the C library: the number format's texts (601 with
// automatic scale, 602 money) against snprintf("%.*f") asked for the same
// number of decimals, and the date-time pattern 406 against gmtime_r and
// strftime on the same instants. Ratios at the end are ours / peer.
#include <time.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/format_datetime.h"
#include "core/format_number.h"

namespace {

constexpr size_t kCount = size_t(1) << 20;  // a million values, cycled

// Amounts with two decimals, whole numbers, fractions such as 1/3, and
// reals of every magnitude the grids show.
const std::vector<double>& mixedDoubles() {
    static const std::vector<double> values = [] {
        std::vector<double> out;
        out.reserve(kCount);
        std::mt19937_64 rng(20260601);
        std::uniform_real_distribution<double> unit(0, 1);
        for (size_t i = 0; i < kCount; ++i) {
            double sign = rng() % 5 == 0 ? -1 : 1;
            switch (i % 4) {
                case 0:
                    out.push_back(sign * static_cast<double>(rng() % 100000000) / 100);
                    break;
                case 1:
                    out.push_back(sign * static_cast<double>(rng() % 1000000));
                    break;
                case 2:
                    out.push_back(sign * static_cast<double>(rng() % 1000 + 1) / static_cast<double>(rng() % 97 + 3));
                    break;
                default:
                    out.push_back(sign * unit(rng) * std::pow(10.0, static_cast<int>(rng() % 16) - 4));
                    break;
            }
        }
        return out;
    }();
    return values;
}

// The decimals our text shows for each value, so that the peer prints the same digits.
std::vector<int> decimalsShown(core::BaseFormat& format) {
    std::vector<int> out;
    out.reserve(kCount);
    for (double v : mixedDoubles()) {
        adt::LongString text = format.formatNumber(v);
        const char* point = std::strchr(text.c_str(), '.');
        out.push_back(point ? static_cast<int>(text.c_str() + text.Length() - point - 1) : 0);
    }
    return out;
}

void numberOurs(benchmark::State& state, int32_t type) {
    core::FloatFormat format(type);
    const std::vector<double>& values = mixedDoubles();
    size_t i = 0;
    for (auto _ : state) {
        adt::LongString text = format.formatNumber(values[i++ & (kCount - 1)]);
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

void numberPeer(benchmark::State& state, int32_t type) {
    core::FloatFormat format(type);
    const std::vector<double>& values = mixedDoubles();
    const std::vector<int> decimals = decimalsShown(format);
    char text[512];
    size_t i = 0;
    for (auto _ : state) {
        size_t k = i++ & (kCount - 1);
        int n = std::snprintf(text, sizeof text, "%.*f", decimals[k], values[k]);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_number601_ours(benchmark::State& state) {
    numberOurs(state, core::FloatFormat::Standard);
}
void BM_number601_peer(benchmark::State& state) {
    numberPeer(state, core::FloatFormat::Standard);
}
void BM_money602_ours(benchmark::State& state) {
    numberOurs(state, core::FloatFormat::Money);
}
void BM_money602_peer(benchmark::State& state) {
    numberPeer(state, core::FloatFormat::Money);
}

// Instants from 1970 to 2100 with seconds, as day numbers and as time_t.
const std::vector<double>& instants() {
    static const std::vector<double> values = [] {
        std::vector<double> out;
        out.reserve(kCount);
        std::mt19937_64 rng(406);
        for (size_t i = 0; i < kCount; ++i) {
            int64_t seconds = static_cast<int64_t>(rng() % (int64_t(130) * 365 * 86400));
            out.push_back(25569.0 + static_cast<double>(seconds) / 86400);
        }
        return out;
    }();
    return values;
}

void BM_date406_ours(benchmark::State& state) {
    core::DateTimeFormat format(core::DateTimeFormat::DateHourMinute);
    const std::vector<double>& values = instants();
    size_t i = 0;
    for (auto _ : state) {
        adt::LongString text = format.formatNumber(values[i++ & (kCount - 1)]);
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_date406_peer(benchmark::State& state) {
    std::vector<time_t> seconds;
    seconds.reserve(kCount);
    for (double v : instants()) seconds.push_back(static_cast<time_t>((v - 25569.0) * 86400 + 0.5));
    char text[64];
    size_t i = 0;
    for (auto _ : state) {
        tm parts;
        gmtime_r(&seconds[i++ & (kCount - 1)], &parts);
        size_t n = strftime(text, sizeof text, "%d.%m.%Y %H:%M", &parts);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_number601_ours)->Name("formatNumber601/ours");
BENCHMARK(BM_number601_peer)->Name("formatNumber601/peer");
BENCHMARK(BM_money602_ours)->Name("formatNumber602/ours");
BENCHMARK(BM_money602_peer)->Name("formatNumber602/peer");
BENCHMARK(BM_date406_ours)->Name("date406/ours");
BENCHMARK(BM_date406_peer)->Name("date406/peer");

ORVO_BENCH_MAIN()
