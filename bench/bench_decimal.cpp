// Decimal arithmetic and text round trips beside their peers.
//
// Arithmetic peer: GCC's decimal128 (IEEE 754 decimal, 34 digits, binary
// integer coefficient in libgcc) - the decimal arithmetic the toolchain
// brings; libmpdec is not packaged for this system. Text peer: the standard
// library's double text conversions (from_chars / to_chars), since decimal128
// has no text form. The ratio table at the end is ours / peer.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <decimal/decimal>
#include <random>
#include <string>
#include <vector>

#include "adt/adt_decimal.h"
#include "bench_util.h"

namespace {

using std::decimal::decimal128;

constexpr int kOperands = 256;

struct Operand {
    std::string text;
    long long coefficient;  // for decimal128; values keep to 18 digits
    int exponent;
};

// Amounts as the program sees them (up to 12 digits, 2 to 4 decimals) and
// larger values of up to 18 digits.
const std::vector<Operand>& operands() {
    static const std::vector<Operand> values = [] {
        std::vector<Operand> out;
        std::mt19937_64 rnd(20260611);
        for (int i = 0; i < kOperands; ++i) {
            bool amount = i % 2 == 0;
            long long c =
                static_cast<long long>(rnd() % (amount ? 1000000000000ULL : 1000000000000000000ULL)) + 1;
            int e = amount ? -static_cast<int>(2 + rnd() % 3) : static_cast<int>(rnd() % 21) - 10;
            if (rnd() % 4 == 0) c = -c;
            out.push_back({std::to_string(c) + "E" + std::to_string(e), c, e});
        }
        return out;
    }();
    return values;
}

std::vector<adt::Decimal> ours() {
    std::vector<adt::Decimal> v;
    for (const auto& o : operands()) v.emplace_back(o.text.c_str());
    return v;
}

std::vector<decimal128> peers() {
    std::vector<decimal128> v;
    for (const auto& o : operands()) v.push_back(std::decimal::make_decimal128(o.coefficient, o.exponent));
    return v;
}

template <class Op>
void runOurs(benchmark::State& state, Op op) {
    auto v = ours();
    size_t i = 0;
    for (auto _ : state) {
        adt::Decimal r = v[i % kOperands];
        op(r, v[(i + 1) % kOperands]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

template <class Op>
void runPeer(benchmark::State& state, Op op) {
    auto v = peers();
    size_t i = 0;
    for (auto _ : state) {
        decimal128 r = op(v[i % kOperands], v[(i + 1) % kOperands]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}

void textOurs(benchmark::State& state) {
    auto v = ours();
    std::vector<std::string> texts;
    for (auto& d : v) texts.push_back(d.ToString().c_str());
    adt::StringBuffer out;
    size_t i = 0;
    for (auto _ : state) {
        adt::Decimal d(texts[i++ % kOperands].c_str());
        out.Truncate(0);
        d.AppendText(out);
        benchmark::DoNotOptimize(out.data());
    }
}

void textPeer(benchmark::State& state) {
    auto v = ours();
    std::vector<std::string> texts;
    for (auto& d : v) texts.push_back(d.ToString().c_str());
    char out[64];
    size_t i = 0;
    for (auto _ : state) {
        const std::string& t = texts[i++ % kOperands];
        double value;
        std::from_chars(t.data(), t.data() + t.size(), value);
        auto r = std::to_chars(out, out + sizeof out, value);
        benchmark::DoNotOptimize(r.ptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("add vs decimal128/ours", [](benchmark::State& s) {
        runOurs(s, [](adt::Decimal& r, const adt::Decimal& b) { r += b; });
    });
    benchmark::RegisterBenchmark("add vs decimal128/peer", [](benchmark::State& s) {
        runPeer(s, [](decimal128 a, decimal128 b) { return a + b; });
    });
    benchmark::RegisterBenchmark("multiply vs decimal128/ours", [](benchmark::State& s) {
        runOurs(s, [](adt::Decimal& r, const adt::Decimal& b) { r *= b; });
    });
    benchmark::RegisterBenchmark("multiply vs decimal128/peer", [](benchmark::State& s) {
        runPeer(s, [](decimal128 a, decimal128 b) { return a * b; });
    });
    benchmark::RegisterBenchmark("divide vs decimal128/ours", [](benchmark::State& s) {
        runOurs(s, [](adt::Decimal& r, const adt::Decimal& b) { r /= b; });
    });
    benchmark::RegisterBenchmark("divide vs decimal128/peer", [](benchmark::State& s) {
        runPeer(s, [](decimal128 a, decimal128 b) { return a / b; });
    });
    benchmark::RegisterBenchmark("text vs double text/ours", textOurs);
    benchmark::RegisterBenchmark("text vs double text/peer", textPeer);

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
