// The edit field's text model under load: 10,000 random inserts and
// deletes at character positions of a 32,767-character Cyrillic text, and
// one character typed at the end of it with the line's display expansion
// and width measured, beside GTK 3's GtkEntryBuffer inserting and deleting
// the same characters at the same places.
#include <gtk/gtk.h>

#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "gui/fltk/fl_draw.h"
#include "gui/input_field.h"
#include "harness/gui_window.h"

namespace {

const int kChars = gui::Input::kDefaultMaximumSize - 1;
const int kEdits = 10000;

const std::string& cyrillicText() {
    static const std::string text = [] {
        const char* const letters[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", " ", "ё"};
        std::string s;
        for (int i = 0; i < kChars; ++i) s += letters[i % 12];
        return s;
    }();
    return text;
}

// One edit: insert a letter at a character position, or delete the
// character there.
struct BenchEdit {
    bool insert;
    int at;
};

const std::vector<BenchEdit>& benchEdits() {
    static const std::vector<BenchEdit> edits = [] {
        std::mt19937 rng(11);
        std::vector<BenchEdit> v;
        int chars = kChars;
        for (int i = 0; i < kEdits; ++i) {
            // Alternating keeps the text at the limit and one below it.
            const bool insert = i % 2 == 0;
            v.push_back({insert, int(rng() % unsigned(insert ? chars + 1 : chars))});
            chars += insert ? 1 : -1;
        }
        return v;
    }();
    return edits;
}

class BenchField : public gui::Input {
public:
    BenchField() { resize(0, 0, 400, 24); }
    void draw() override {}
};

void BM_edits_ours(benchmark::State& state) {
    BenchField field;
    const std::string& text = cyrillicText();
    for (auto _ : state) {
        field.copyValue(text.data(), int(text.size()));
        for (const BenchEdit& e : benchEdits()) {
            const int at = gui::Input::charBytes(field.value(), field.size(), e.at, 0);
            if (e.insert) {
                field.replace(at, at, "ю", 2);
            } else {
                const int n = gui::Input::charBytes(field.value(), field.size(), 1, at);
                field.replace(at, at + n, nullptr, 0);
            }
        }
        benchmark::DoNotOptimize(field.size());
    }
}

void BM_edits_peer(benchmark::State& state) {
    const std::string& text = cyrillicText();
    for (auto _ : state) {
        GtkEntryBuffer* buffer = gtk_entry_buffer_new(text.data(), int(text.size()));
        for (const BenchEdit& e : benchEdits()) {
            if (e.insert)
                gtk_entry_buffer_insert_text(buffer, guint(e.at), "ю", 1);
            else
                gtk_entry_buffer_delete_text(buffer, guint(e.at), 1);
        }
        benchmark::DoNotOptimize(gtk_entry_buffer_get_bytes(buffer));
        g_object_unref(buffer);
    }
}

void BM_type_at_end_ours(benchmark::State& state) {
    guitest::GlWindow::instance();
    BenchField field;
    field._textFont = 1;
    field._textSize = 13;
    const std::string& text = cyrillicText();
    field.copyValue(text.data(), int(text.size()));
    fl_font(1, 13);
    char buf[gui::Input::kExpandBuffer];
    for (auto _ : state) {
        field.replace(field.size(), field.size(), "я", 2);
        const char* line = field.value() + field.lineStart(field.position());
        field.expand(line, buf);
        benchmark::DoNotOptimize(field.expandPos(line, field.value() + field.position(), buf));
        field.replace(field.size() - 2, field.size(), nullptr, 0);
    }
}

void BM_type_at_end_peer(benchmark::State& state) {
    const std::string& text = cyrillicText();
    GtkEntryBuffer* buffer = gtk_entry_buffer_new(text.data(), int(text.size()));
    for (auto _ : state) {
        gtk_entry_buffer_insert_text(buffer, guint(kChars), "я", 1);
        gtk_entry_buffer_delete_text(buffer, guint(kChars), 1);
        benchmark::DoNotOptimize(gtk_entry_buffer_get_bytes(buffer));
    }
    g_object_unref(buffer);
}

}  // namespace

BENCHMARK(BM_edits_ours)->Name("edits_10000_cyrillic_32767/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_edits_peer)->Name("edits_10000_cyrillic_32767/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_type_at_end_ours)->Name("type_at_end_32767/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_type_at_end_peer)->Name("type_at_end_32767/peer")->Unit(benchmark::kMicrosecond);

ORVO_BENCH_MAIN()
