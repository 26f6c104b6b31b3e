// Drop-down list data over 100,000 items: a filter applied per keystroke,
// beside a bare memmem scan of the same texts collecting the passing
// indexes (the floor of any substring filter); and a full time-sliced
// prefix search that finds nothing, beside a plain loop over the same
// texts with the same comparison.
#include <SDL2/SDL.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench_util.h"
#include "core/core_strings.h"
#include "gui/fltk/Fl.h"
#include "gui/inplace_list_text.h"

namespace {

constexpr int kItems = 100000;

// Order lines of mixed Latin and Cyrillic words, as a directory lookup has.
const std::vector<std::string>& itemTexts() {
    static const std::vector<std::string> texts = [] {
        static const char* const kWords[] = {"Контрагент", "ООО", "Карандаш", "order", "склад", "Москва",
                                             "supplier", "кабель", "Абакан", "item"};
        std::vector<std::string> out;
        uint32_t seed = 7;
        for (int i = 0; i < kItems; ++i) {
            std::string t;
            for (int k = 0; k < 3; ++k) {
                seed = seed * 1103515245u + 12345u;
                t += kWords[(seed >> 16) % 10];
                t += ' ';
            }
            t += std::to_string(i);
            out.push_back(t);
        }
        return out;
    }();
    return texts;
}

// What a user types into the drop-down, one keystroke after another.
const char* const kTyped[] = {"к", "ка", "каб", "кабе", "кабел", "кабель 1"};
constexpr int kTypedCount = 6;

adt::SharedPtr<gui::TextInplaceListData> makeList() {
    adt::Array<adt::LongString> texts;
    for (const std::string& t : itemTexts()) texts.add(adt::LongString(t.c_str(), int(t.size())));
    adt::SharedPtr<gui::TextInplaceListData> list(new gui::TextInplaceListData(texts));
    list->_filterable = true;
    return list;
}

void BM_filter_ours(benchmark::State& state) {
    auto list = makeList();
    int k = 0;
    for (auto _ : state) {
        list->setFilter(kTyped[k]);
        k = (k + 1) % kTypedCount;
        benchmark::DoNotOptimize(list->_filtered.count());
    }
}

void BM_filter_peer(benchmark::State& state) {
    const std::vector<std::string>& texts = itemTexts();
    std::vector<int> passing;
    int k = 0;
    for (auto _ : state) {
        const char* filter = kTyped[k];
        const size_t n = strlen(filter);
        k = (k + 1) % kTypedCount;
        passing.clear();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].size() >= n && memmem(texts[i].data(), texts[i].size(), filter, n)) passing.push_back(int(i));
        benchmark::DoNotOptimize(passing.data());
    }
}

// A search for a text no item starts with walks the whole list.
void searchOurs(benchmark::State& state, bool caseSensitive) {
    auto list = makeList();
    const adt::LongString typed("кабель 99999x");
    adt::LongString out;
    for (auto _ : state) {
        // A fresh iteration: 100,000 items take far less than the slice.
        Fl::frame_time = SDL_GetTicks();
        int index = 0;
        ++list->_version;
        const int more = list->findPrefixStep(typed, out, caseSensitive, index);
        benchmark::DoNotOptimize(more);
        benchmark::DoNotOptimize(index);
    }
}

void searchPeer(benchmark::State& state, bool caseSensitive) {
    const std::vector<std::string>& texts = itemTexts();
    const adt::LongString typed("кабель 99999x");
    for (auto _ : state) {
        const adt::LongString wanted = caseSensitive ? typed : core::toLowerText(typed);
        int found = -1;
        for (size_t i = 0; i < texts.size() && found < 0; ++i) {
            const adt::StringView text(texts[i].data(), int(texts[i].size()));
            if (gui::inplaceTextStartsWith(text, wanted, caseSensitive)) found = int(i);
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_search_ours(benchmark::State& state) { searchOurs(state, true); }
void BM_search_peer(benchmark::State& state) { searchPeer(state, true); }
void BM_search_nocase_ours(benchmark::State& state) { searchOurs(state, false); }
void BM_search_nocase_peer(benchmark::State& state) { searchPeer(state, false); }

}  // namespace

BENCHMARK(BM_filter_ours)->Name("set_filter_100000_items/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_filter_peer)->Name("set_filter_100000_items/peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_ours)->Name("find_prefix_step_100000_items/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_peer)->Name("find_prefix_step_100000_items/peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_nocase_ours)->Name("find_prefix_step_nocase_100000_items/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_nocase_peer)->Name("find_prefix_step_nocase_100000_items/peer")->Unit(benchmark::kMicrosecond);

ORVO_BENCH_MAIN()
