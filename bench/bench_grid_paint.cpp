// The data grid's paint of 50 x 40 visible text cells re-rendered into its
// off-screen copy (what flag 0x400 does after an invalidate), beside Cairo
// and pango-cairo drawing the same header, cells and grid lines; and one
// frame of a 100,000-row grid scrolled to its middle beside the same grid
// with 40 rows (the floor: the row count must not cost). The texture
// upload is left out: the peer has no GPU side.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "adt/adt_file.h"
#include "bench_util.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_table.h"
#include "gui/grid.h"
#include "gui/offscreen_painter.h"
#include "gui/text_draw.h"

namespace {

const int kGridCols = 50;
const int kGridRows = 40;
const int kCellW = 40;
const int kFontSize = 11;

std::string gridBenchFolder() {
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string p(path, size_t(n > 0 ? n : 0));
    return p.substr(0, p.rfind('/'));
}

void startGridBenchFonts() {
    static const bool started = [] {
        gui::startFonts(adt::LongString(gridBenchFolder().c_str()));
        return true;
    }();
    (void)started;
}

// A grid whose cells show their row and column.
class BenchGrid : public gui::Grid {
public:
    BenchGrid() : gui::Grid(nullptr, 0) {}
    void drawDataCell(const gui::GridColumnRef&, int, int c, int r, int x, int y, int w, int h) override {
        char text[24];
        std::snprintf(text, sizeof text, "%d:%d", r, c);
        fl_color(FL_BLACK);
        gui::drawText(text, x + 2, y, w - 4, h, gui::TextAlignLeft);
    }
    using gui::Grid::drawContent;
};

void buildBenchGrid(BenchGrid& grid, int rows) {
    grid.labelfont(0);
    grid.labelsize(kFontSize);
    for (int c = 0; c < kGridCols; ++c) {
        gui::GridColumnRef column = gui::GridColumn::create();
        column->width = kCellW;
        column->caption = ("C" + std::to_string(c)).c_str();
        grid.addColumn(column);
    }
    grid.setRowCount(rows);
    grid.calcRowHeight();
    // Room for exactly 40 rows below the header.
    grid.relayout(0xFF);
    grid.resize(0, 0, kGridCols * (kCellW + 1) + 20, 400);
    grid.layout();
    grid.resize(0, 0, grid.w(), grid._headerHeight + kGridRows * (grid._rowHeight + 1) + 10);
    grid.relayout(0xFF);
    grid.layout();
    if (rows > kGridRows) {
        grid._topRow = rows / 2;
        grid.updateVertScroll(false);
    }
}

void renderBenchGrid(BenchGrid& grid, adt::UniquePtr<paint::OffScreen>& holder) {
    paint::OffScreenCapture capture(holder, grid.x(), grid.y(), grid.w(), grid.h());
    grid.drawContent();
}

void BM_GridCells_ours(benchmark::State& state) {
    startGridBenchFonts();
    BenchGrid grid;
    buildBenchGrid(grid, kGridRows);
    adt::UniquePtr<paint::OffScreen> holder;
    renderBenchGrid(grid, holder);
    if (!fl_current_font()) {
        state.SkipWithError("the built-in font did not load: no text would be drawn");
        return;
    }
    for (auto _ : state) {
        grid.invalidate();
        renderBenchGrid(grid, holder);
        benchmark::DoNotOptimize(holder->surface()->surface()->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kGridCols * kGridRows);
}

void BM_GridCells_peer(benchmark::State& state) {
    startGridBenchFonts();
    BenchGrid grid;
    buildBenchGrid(grid, kGridRows);
    const int W = grid.w(), H = grid.h();
    const int header = grid._headerHeight, rowH = grid._rowHeight;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string("PT Sans");
    pango_font_description_set_absolute_size(description, kFontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    auto draw = [&] {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0xF9 / 255.0, 0xF9 / 255.0, 0xF9 / 255.0);
        cairo_rectangle(cr, 0, 0, W, header);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0xD4 / 255.0, 0xD4 / 255.0, 0xD4 / 255.0);
        for (int c = 0; c <= kGridCols; ++c) {
            cairo_move_to(cr, c * (kCellW + 1) + 0.5, 0);
            cairo_line_to(cr, c * (kCellW + 1) + 0.5, H);
        }
        for (int r = 0; r <= kGridRows; ++r) {
            const double y = header + r * (rowH + 1) + 0.5;
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, W, y);
        }
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        char text[24];
        for (int c = 0; c < kGridCols; ++c) {
            std::snprintf(text, sizeof text, "C%d", c);
            pango_layout_set_text(layout, text, -1);
            cairo_move_to(cr, c * (kCellW + 1) + 2, 2);
            pango_cairo_show_layout(cr, layout);
        }
        for (int r = 0; r < kGridRows; ++r) {
            for (int c = 0; c < kGridCols; ++c) {
                std::snprintf(text, sizeof text, "%d:%d", r, c);
                pango_layout_set_text(layout, text, -1);
                cairo_move_to(cr, c * (kCellW + 1) + 2, header + r * (rowH + 1));
                pango_cairo_show_layout(cr, layout);
            }
        }
        cairo_surface_flush(surface);
    };
    draw();
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.SetItemsProcessed(state.iterations() * kGridCols * kGridRows);
    g_object_unref(layout);
    pango_font_description_free(description);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void gridFrame(benchmark::State& state, int rows) {
    startGridBenchFonts();
    BenchGrid grid;
    buildBenchGrid(grid, rows);
    adt::UniquePtr<paint::OffScreen> holder;
    renderBenchGrid(grid, holder);
    for (auto _ : state) {
        grid.invalidate();
        renderBenchGrid(grid, holder);
        benchmark::DoNotOptimize(holder->surface()->surface()->pixels);
    }
}

void BM_GridFrame_ours(benchmark::State& state) {
    gridFrame(state, 100000);
}

void BM_GridFrame_peer(benchmark::State& state) {
    gridFrame(state, kGridRows);
}

}  // namespace

BENCHMARK(BM_GridCells_ours)->Name("gridCells50x40/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCells_peer)->Name("gridCells50x40/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame_ours)->Name("gridFrame100000vs40rows/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFrame_peer)->Name("gridFrame100000vs40rows/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();
