// Case-insensitive comparison and search over a million Russian words: the
// client's folding (UTF-8, Russian and ASCII letters) against ICU's full case
// folding on its own UTF-16 strings.
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <random>
#include <string>
#include <vector>

#include "adt/adt_conv.h"
#include "adt/adt_strings.h"
#include "bench_util.h"
#include "core/core_strings.h"

namespace {

constexpr int kWordCount = 1000000;

struct Words {
    // Each word, the same word in other letter case, and the UTF-16 copies
    // ICU works on.
    std::vector<adt::LongString> words, others;
    std::vector<std::u16string> words16, others16;
    adt::LongString needle;
    std::u16string needle16;

    Words() {
        static const char16_t lower[] = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
        static const char16_t upper[] = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
        constexpr int letters = sizeof lower / sizeof lower[0] - 1;
        std::mt19937 random(12345);
        words.reserve(kWordCount);
        others.reserve(kWordCount);
        for (int i = 0; i < kWordCount; ++i) {
            std::u16string w, o;
            int length = 3 + static_cast<int>(random() % 10);
            for (int k = 0; k < length; ++k) {
                int letter = static_cast<int>(random() % letters);
                bool capital = random() % 4 == 0;
                w += capital ? upper[letter] : lower[letter];
                o += capital ? lower[letter] : upper[letter];
            }
            // Every eighth pair differs in its last letter.
            if (i % 8 == 0) o.back() = o.back() == u'я' ? u'а' : u'я';
            words.push_back(adt::UnicodeString(w.c_str(), static_cast<int>(w.size())).ToUtf8());
            others.push_back(adt::UnicodeString(o.c_str(), static_cast<int>(o.size())).ToUtf8());
            words16.push_back(std::move(w));
            others16.push_back(std::move(o));
        }
        needle = "ОР";
        needle16 = u"ор";  // ICU searches folded text with a folded needle
    }
};

const Words& data() {
    static const Words w;
    return w;
}

void CompareOurs(benchmark::State& state) {
    const Words& d = data();
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < kWordCount; ++i) equal += core::compareTextNoCase(d.words[i], d.others[i]) == 0;
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * kWordCount);
}

void ComparePeer(benchmark::State& state) {
    const Words& d = data();
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < kWordCount; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            const std::u16string& a = d.words16[i];
            const std::u16string& b = d.others16[i];
            equal += u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                      static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status) == 0;
        }
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * kWordCount);
}

void SearchOurs(benchmark::State& state) {
    const Words& d = data();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kWordCount; ++i) found += core::containsTextNoCase(d.words[i], d.needle);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kWordCount);
}

void SearchPeer(benchmark::State& state) {
    const Words& d = data();
    for (auto _ : state) {
        int found = 0;
        UChar folded[64];
        for (int i = 0; i < kWordCount; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            const std::u16string& w = d.words16[i];
            int32_t n = u_strFoldCase(folded, 63, w.data(), static_cast<int32_t>(w.size()),
                                      U_FOLD_CASE_DEFAULT, &status);
            folded[n] = 0;
            found += u_strFindFirst(folded, n, d.needle16.data(), static_cast<int32_t>(d.needle16.size())) !=
                     nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kWordCount);
}

BENCHMARK(CompareOurs)->Name("compare 10^6 words without case/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ComparePeer)->Name("compare 10^6 words without case/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(SearchOurs)->Name("search 10^6 words without case/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SearchPeer)->Name("search 10^6 words without case/peer")->Unit(benchmark::kMillisecond);

}  // namespace

ORVO_BENCH_MAIN()
