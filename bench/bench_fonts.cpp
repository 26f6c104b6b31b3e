// Text on the program's fonts: widths of 10,000 mixed Cyrillic and Latin
// strings on the built-in face, warm, beside HarfBuzz shaping the same
// strings on the same file and size and summing its advances; and 1,000
// runs rendered into new surfaces by the font table, beside Pango laying
// them out and Cairo drawing them into image surfaces.
#include <cairo.h>
#include <hb-ft.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_file.h"
#include "bench_util.h"
#include "gui/agg_font.h"
#include "gui/font_file_cache.h"
#include "gui/font_table.h"

namespace {

const int kStrings = 10000;
const int kRuns = 1000;
// Point size 10 of the system font: 13 pixels, drawn at 13 x 1.05 -> 13.
const int kPointSize = 10;

std::string programFolder() {
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string p(path, size_t(n > 0 ? n : 0));
    return p.substr(0, p.rfind('/'));
}

std::string builtInFile() {
    return programFolder() + "/settings/fonts/PTS55E.ttf";
}

// Words of both alphabets joined at random into strings of 2 to 9 words.
std::vector<std::string> makeStrings(int count) {
    static const char* const kWords[] = {
        "Съешь", "же",    "ещё",    "этих",   "мягких", "французских", "булок", "да",     "выпей", "чаю",
        "Report", "total", "Amount", "Счёт",   "№",      "2026",        "Order", "Клиент", "ООО",   "(Draft)",
        "Итого:", "VAT",   "Москва", "report", "WAVE",   "Таблица",     "AV",    "To",     "Ты",    "fi"};
    uint32_t seed = 31337;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::vector<std::string> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string s;
        const uint32_t words = 2 + next(8);
        for (uint32_t w = 0; w < words; ++w) {
            if (w) s += ' ';
            s += kWords[next(sizeof kWords / sizeof kWords[0])];
        }
        out.push_back(s);
    }
    return out;
}

const std::vector<std::string>& strings() {
    static const std::vector<std::string> s = makeStrings(kStrings);
    return s;
}

// The font table over the built-in files beside this program.
TableFont* systemFont() {
    static TableFont* font = [] {
        FontFileCache::setBaseFolder(adt::LongString(programFolder().c_str()));
        FontFileCache::loadSystemConf();
        return TableFont::fromIndex(TableFont::obtainIndex("system", kPointSize, 0));
    }();
    return font;
}

void BM_TextWidth_ours(benchmark::State& state) {
    TableFont* font = systemFont();
    const auto& texts = strings();
    for (const std::string& t : texts) font->textWidth(t.data(), int(t.size()), 1);  // warm
    for (auto _ : state) {
        int64_t total = 0;
        for (const std::string& t : texts) total += font->textWidth(t.data(), int(t.size()), 1);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}

void BM_TextWidth_peer(benchmark::State& state) {
    // The same file at the same pixel size as the font above.
    const double pixels = systemFont()->pixelSize();
    hb_blob_t* blob = hb_blob_create_from_file(builtInFile().c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const int scale = int(pixels * 64);
    hb_font_set_scale(font, scale, scale);
    hb_ft_font_set_funcs(font);
    hb_buffer_t* buffer = hb_buffer_create();
    const auto& texts = strings();
    auto widthOf = [&](const std::string& t) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, t.data(), int(t.size()), 0, int(t.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        int64_t w = 0;
        for (unsigned i = 0; i < n; ++i) w += pos[i].x_advance;
        return w;
    };
    for (const std::string& t : texts) widthOf(t);  // warm
    for (auto _ : state) {
        int64_t total = 0;
        for (const std::string& t : texts) total += widthOf(t);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

void BM_RenderText_ours(benchmark::State& state) {
    TableFont* font = systemFont();
    const auto& texts = strings();
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            SDL_Surface* s = font->renderText(texts[size_t(i)].c_str(), 20, 30, 40, 255, 1, 1, false, 4, 0);
            benchmark::DoNotOptimize(s);
            SDL_FreeSurface(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRuns);
}

void BM_RenderText_peer(benchmark::State& state) {
    const double pixels = systemFont()->pixelSize();
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("PT Sans");
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    const auto& texts = strings();
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const std::string& t = texts[size_t(i)];
            pango_layout_set_text(layout, t.data(), int(t.size()));
            int w = 0, h = 0;
            pango_layout_get_pixel_size(layout, &w, &h);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h + 1);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgba(cr, 20 / 255.0, 30 / 255.0, 40 / 255.0, 1);
            pango_cairo_show_layout(cr, layout);
            cairo_destroy(cr);
            benchmark::DoNotOptimize(surface);
            cairo_surface_destroy(surface);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRuns);
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
}

}  // namespace

BENCHMARK(BM_TextWidth_ours)->Name("textWidth/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWidth_peer)->Name("textWidth/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderText_ours)->Name("renderText/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderText_peer)->Name("renderText/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
