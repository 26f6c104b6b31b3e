// String building, copying and number printing against the standard library.
#include <charconv>
#include <string>
#include <vector>

#include "adt/adt_strings.h"
#include "bench_util.h"

namespace {

const char* kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "Привет", "мир", "x"};

void BuildOurs(benchmark::State& state) {
    for (auto _ : state) {
        adt::StringBuffer b;
        for (int i = 0; i < 1000; ++i) b.Append(kWords[i & 7]).Append(' ');
        benchmark::DoNotOptimize(b.data());
    }
}
void BuildPeer(benchmark::State& state) {
    for (auto _ : state) {
        std::string b;
        for (int i = 0; i < 1000; ++i) b.append(kWords[i & 7]).push_back(' ');
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BuildOurs)->Name("build 1000 words/ours");
BENCHMARK(BuildPeer)->Name("build 1000 words/peer");

void CopyOurs(benchmark::State& state) {
    adt::LongString s(std::string(static_cast<size_t>(state.range(0)), 'a').c_str());
    for (auto _ : state) {
        adt::LongString copy = s;
        benchmark::DoNotOptimize(copy.c_str());
    }
}
void CopyPeer(benchmark::State& state) {
    std::string s(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        std::string copy = s;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(CopyOurs)->Name("copy/ours")->Arg(8)->Arg(64)->Arg(4096);
BENCHMARK(CopyPeer)->Name("copy/peer")->Arg(8)->Arg(64)->Arg(4096);

void IntOurs(benchmark::State& state) {
    unsigned v = 0;
    for (auto _ : state) {
        adt::StringBuffer b(64);
        for (int i = 0; i < 100; ++i) b.Append(static_cast<int>(v += 7919));
        benchmark::DoNotOptimize(b.data());
    }
}
void IntPeer(benchmark::State& state) {
    unsigned v = 0;
    for (auto _ : state) {
        std::string b;
        b.reserve(64);
        char t[16];
        for (int i = 0; i < 100; ++i) {
            auto r = std::to_chars(t, t + 16, static_cast<int>(v += 7919));
            b.append(t, r.ptr);
        }
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(IntOurs)->Name("100 ints to text/ours");
BENCHMARK(IntPeer)->Name("100 ints to text/peer");

std::vector<double> doubles() {
    std::vector<double> v;
    double x = 0.1;
    for (int i = 0; i < 100; ++i) v.push_back(x = x * 1.37 + 0.011 * i);
    return v;
}
void DoubleOurs(benchmark::State& state) {
    auto v = doubles();
    for (auto _ : state) {
        adt::StringBuffer b(64);
        for (double d : v) b.Append(d);
        benchmark::DoNotOptimize(b.data());
    }
}
void DoublePeer(benchmark::State& state) {
    auto v = doubles();
    for (auto _ : state) {
        std::string b;
        char t[64];
        for (double d : v) {
            auto r = std::to_chars(t, t + 64, d);
            b.append(t, r.ptr);
        }
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(DoubleOurs)->Name("100 doubles to text/ours");
BENCHMARK(DoublePeer)->Name("100 doubles to text/peer");

}  // namespace

ORVO_BENCH_MAIN()
