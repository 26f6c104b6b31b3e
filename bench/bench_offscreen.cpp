// An 800 x 600 widget scene captured by the off-screen painter (2,000
// lines, 500 text runs, 200 arcs, on the built-in font through the toolkit
// driver) beside Cairo drawing the same into an image surface, with the
// runs laid out by Pango beforehand and shown by pango-cairo. The texture
// upload at the end of a capture is left out: the peer has no GPU side.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "adt/adt_file.h"
#include "bench_util.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/font_table.h"
#include "gui/offscreen_painter.h"

namespace {

const int kWidth = 800;
const int kHeight = 600;
const int kLines = 2000;
const int kRuns = 500;
const int kArcs = 200;
const int kFontSize = 13;

struct Line {
    int x1, y1, x2, y2;
    uint8_t r, g, b;
};
struct Run {
    std::string text;
    int x, y;
};
struct Arc {
    int x, y, size;
    double start, sweep;
    uint8_t r, g, b;
};

struct OffscreenScene {
    std::vector<Line> lines;
    std::vector<Run> runs;
    std::vector<Arc> arcs;

    OffscreenScene() {
        uint32_t seed = 2026;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        static const char* const kWords[] = {"Итого", "Счёт", "Контрагент", "Order", "2026", "Сумма", "НДС",
                                             "Москва", "total", "Склад", "№ 17", "Остаток"};
        for (int i = 0; i < kLines; ++i) {
            Line l;
            l.x1 = next(kWidth);
            l.y1 = next(kHeight);
            // Grid-like: mostly horizontal and vertical borders, some slanted.
            const int kind = next(4);
            l.x2 = kind == 0 ? l.x1 : l.x1 + next(200) - 100;
            l.y2 = kind == 1 ? l.y1 : l.y1 + next(200) - 100;
            l.r = uint8_t(next(256));
            l.g = uint8_t(next(256));
            l.b = uint8_t(next(256));
            lines.push_back(l);
        }
        for (int i = 0; i < kRuns; ++i) {
            Run r;
            const int words = 1 + next(3);
            for (int w = 0; w < words; ++w) {
                if (w) r.text += ' ';
                r.text += kWords[next(12)];
            }
            r.x = next(kWidth - 100);
            r.y = 15 + next(kHeight - 20);
            runs.push_back(r);
        }
        for (int i = 0; i < kArcs; ++i) {
            Arc a;
            a.size = 8 + next(60);
            a.x = next(kWidth - a.size);
            a.y = next(kHeight - a.size);
            a.start = next(360);
            a.sweep = 30 + next(330);
            a.r = uint8_t(next(256));
            a.g = uint8_t(next(256));
            a.b = uint8_t(next(256));
            arcs.push_back(a);
        }
    }
};

const OffscreenScene& offscreenScene() {
    static const OffscreenScene scene;
    return scene;
}

std::string offscreenBenchFolder() {
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string p(path, size_t(n > 0 ? n : 0));
    return p.substr(0, p.rfind('/'));
}

void drawOursOnce(adt::UniquePtr<paint::OffScreen>& holder) {
    const OffscreenScene& scene = offscreenScene();
    paint::OffScreenCapture capture(holder, 0, 0, kWidth, kHeight);
    paint::Painter& p = *paint::activePainter;
    fl_color(FL_WHITE);
    fl_rectf(0, 0, kWidth, kHeight);
    for (const Line& l : scene.lines) {
        fl_color(l.r, l.g, l.b);
        fl_line(l.x1, l.y1, l.x2, l.y2);
    }
    for (const Arc& a : scene.arcs) {
        fl_color(a.r, a.g, a.b);
        p.drawArc(a.x, a.y, a.size, a.size, a.start, a.sweep, false);
    }
    fl_color(FL_BLACK);
    fl_font(0, kFontSize);
    for (const Run& r : scene.runs) fl_draw(r.text.c_str(), int(r.text.size()), r.x, r.y);
}

void BM_Capture_ours(benchmark::State& state) {
    static const bool fontsStarted = [] {
        gui::startFonts(adt::LongString(offscreenBenchFolder().c_str()));
        return true;
    }();
    (void)fontsStarted;
    adt::UniquePtr<paint::OffScreen> holder;
    drawOursOnce(holder);  // the runs' surfaces made once, as on screen
    if (!fl_current_font() || globalFontTextureCache().count() < kRuns / 2) {
        state.SkipWithError("the built-in font did not load: no text would be drawn");
        return;
    }
    for (auto _ : state) {
        drawOursOnce(holder);
        benchmark::DoNotOptimize(holder->surface()->surface()->pixels);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Capture_peer(benchmark::State& state) {
    const OffscreenScene& scene = offscreenScene();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* prototype = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string("PT Sans");
    pango_font_description_set_absolute_size(description, kFontSize * PANGO_SCALE);
    std::vector<PangoLayout*> layouts;
    for (const Run& r : scene.runs) {
        PangoLayout* layout = pango_layout_copy(prototype);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, r.text.data(), int(r.text.size()));
        layouts.push_back(layout);
    }
    auto draw = [&] {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        for (const Line& l : scene.lines) {
            cairo_set_source_rgb(cr, l.r / 255.0, l.g / 255.0, l.b / 255.0);
            cairo_move_to(cr, l.x1 + 0.5, l.y1 + 0.5);
            cairo_line_to(cr, l.x2 + 0.5, l.y2 + 0.5);
            cairo_stroke(cr);
        }
        for (const Arc& a : scene.arcs) {
            cairo_set_source_rgb(cr, a.r / 255.0, a.g / 255.0, a.b / 255.0);
            const double radius = (a.size - 1) / 2.0;
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, a.x + a.size / 2.0 + 0.5, a.y + a.size / 2.0 + 0.5, radius, -a.start * M_PI / 180,
                               -(a.start + a.sweep) * M_PI / 180);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (size_t i = 0; i < layouts.size(); ++i) {
            cairo_move_to(cr, scene.runs[i].x, scene.runs[i].y - kFontSize);
            pango_cairo_show_layout(cr, layouts[i]);
        }
        cairo_surface_flush(surface);
    };
    draw();
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.SetItemsProcessed(state.iterations());
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    g_object_unref(prototype);
    pango_font_description_free(description);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(BM_Capture_ours)->Name("offscreenCapture800x600/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture_peer)->Name("offscreenCapture800x600/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
