// A cold icon: the SVG text of a built-in icon parsed and rasterized at 48
// pixels, by the image list (SvgIcon and the icon pixel routine) beside
// librsvg rendering the same text into a Cairo image surface.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <vector>

#include "bench_util.h"
#include "gui/global_image_list.h"
#include "gui/image_list_builtin.h"

namespace {

constexpr int kColdIconEdge = 48;

std::vector<const IconDef*> svgBuiltins() {
    std::vector<const IconDef*> out;
    for (const IconDef& d : kBuiltinIcons)
        if (d.svg) out.push_back(&d);
    return out;
}

void ColdSvgIcon48_ours(benchmark::State& state) {
    const std::vector<const IconDef*> icons = svgBuiltins();
    const SvgParameters parameters;
    size_t next = 0;
    for (auto _ : state) {
        const IconDef& d = *icons[next++ % icons.size()];
        SvgIcon svg;
        svg.parse(adt::LongString(d.svg, int(d.svgLength)));
        adt::MemoryBuffer pixels;
        ImageList::iconDefToPixelsUnchecked(d, &svg, kColdIconEdge, pixels, parameters, false);
        benchmark::DoNotOptimize(pixels.Data());
    }
}
BENCHMARK(ColdSvgIcon48_ours)->Name("ColdSvgIcon48/ours");

void ColdSvgIcon48_peer(benchmark::State& state) {
    const std::vector<const IconDef*> icons = svgBuiltins();
    size_t next = 0;
    for (auto _ : state) {
        const IconDef& d = *icons[next++ % icons.size()];
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(d.svg), d.svgLength, nullptr);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColdIconEdge, kColdIconEdge);
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, kColdIconEdge, kColdIconEdge};
        if (handle) rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        if (handle) g_object_unref(handle);
    }
}
BENCHMARK(ColdSvgIcon48_peer)->Name("ColdSvgIcon48/peer");

}  // namespace

ORVO_BENCH_MAIN()
