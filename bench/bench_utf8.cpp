// UTF-8 to UTF-16 of 1 MiB of mixed Russian and Latin text: the toolkit's
// fl_utf8toUtf16 beside glibc's iconv (UTF-8 to UTF-16LE) on the same bytes.
#include <iconv.h>

#include <string>
#include <vector>

#include "bench_util.h"
#include "gui/fltk/fl_utf8.h"

namespace {

// Sentences alternating between the two scripts, as forms and grids show
// them, repeated to 1 MiB.
const std::string& mixedText() {
    static const std::string text = [] {
        const std::string piece =
            "Счёт-фактура № 1024 от 17.12.2026, Customer: ACME Trading Ltd., "
            "сумма 15 430,50 руб., status: approved; примечание: доставка до склада. ";
        std::string s;
        while (s.size() < (1u << 20)) s += piece;
        s.resize(1u << 20);
        // Do not end inside a character.
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
        if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0) s.pop_back();
        return s;
    }();
    return text;
}

void BM_utf16_ours(benchmark::State& state) {
    const std::string& text = mixedText();
    std::vector<unsigned short> out(text.size() + 1);
    for (auto _ : state) {
        const unsigned n = fl_utf8toUtf16(text.data(), unsigned(text.size()), out.data(), unsigned(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_utf16_peer(benchmark::State& state) {
    const std::string& text = mixedText();
    std::vector<unsigned short> out(text.size() + 1);
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == iconv_t(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state) {
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* o = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * sizeof(unsigned short);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_utf16_ours)->Name("utf8toUtf16_1MiB/ours");
BENCHMARK(BM_utf16_peer)->Name("utf8toUtf16_1MiB/peer");

ORVO_BENCH_MAIN()
