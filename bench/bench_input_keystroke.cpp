// One keystroke in a 10,000-line multi-line input: the character replaced
// in and the multi-line metrics measured again, beside one fl_measure pass
// over the same text, which any layout of the whole text must at least do.
#include <string>

#include "bench_util.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/fl_draw.h"
#include "harness/gui_window.h"

namespace {

const std::string& tenThousandLines() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 10000; ++i) {
            s += "Строка " + std::to_string(i) + ": order line with a price of " + std::to_string(i * 7 % 1000) +
                 ".50 руб.";
            if (i + 1 < 10000) s += '\n';
        }
        return s;
    }();
    return text;
}

void BM_keystroke_ours(benchmark::State& state) {
    guitest::GlWindow::instance();
    Fl_Input input(0, 0, 600, 400);
    input.type(FL_MULTILINE_INPUT);
    input.textfont(1);
    input.textsize(13);
    input.scrollbar_size_ = 16;
    const std::string& text = tenThousandLines();
    input.copy_value(text.data(), int(text.size()));
    input.position(5000);
    bool insert = true;
    for (auto _ : state) {
        // A typed letter, then the BackSpace that takes it out again.
        if (insert)
            input.replace(input.position(), input.position(), "x", 1);
        else
            input.replace(input.position() - 1, input.position(), nullptr, 0);
        insert = !insert;
        benchmark::DoNotOptimize(input.max_width_);
    }
}

void BM_keystroke_peer(benchmark::State& state) {
    guitest::GlWindow::instance();
    const std::string& text = tenThousandLines();
    fl_font(1, 13);
    for (auto _ : state) {
        int w = 0, h = 0;
        fl_measure(text.c_str(), w, h);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(h);
    }
}

}  // namespace

BENCHMARK(BM_keystroke_ours)->Name("keystroke_10000_lines/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_keystroke_peer)->Name("keystroke_10000_lines/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
