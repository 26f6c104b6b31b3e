// The styled frame painter and the dotted rectangle, as painter calls.
#include <catch2/catch.hpp>

#include "adt/adt_exception.h"
#include "gui/style_frame.h"
#include "gui/style_generic.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

const uint32_t kFill = 0x10203000;
const uint32_t kEdge = 0x40506000;

std::vector<int> framePoints(std::initializer_list<int> v) {
    return std::vector<int>(v);
}

}  // namespace

TEST_CASE("a frame with neither colour, or rounded on a side below 2, draws nothing", "[style][frame]") {
    Recording rec;
    gui::drawStyledFrame({0, 0, 40, 20}, {false, 4, 4}, gui::Colors::clNone, gui::Colors::clNone);
    gui::drawStyledFrame({0, 0, 40, 20}, {}, gui::Colors::clNone, gui::Colors::clNone);
    gui::drawStyledFrame({0, 0, 40, 1}, {false, 4, 4}, kFill, kEdge);
    gui::drawStyledFrame({0, 0, 0, 30}, {true, 4, 4}, kFill, kEdge);
    CHECK(rec.painter.calls.empty());
}

TEST_CASE("a plain frame fills and outlines by its edges", "[style][frame]") {
    Recording rec;
    struct Case {
        gui::DrawEdges edges;
        const char* slot;
        std::vector<int> points;
    } cases[] = {
        {gui::DrawEdges::All, "drawRect", {10, 20, 30, 16}},
        // The right side ends one pixel lower than the left one.
        {gui::DrawEdges::NoBottom, "drawPolyline", {10, 36, 10, 20, 40, 20, 40, 37}},
        {gui::DrawEdges::NoTop, "drawPolyline", {10, 20, 10, 36, 40, 36, 40, 19}},
        {gui::DrawEdges::NoLeft, "drawPolyline", {10, 20, 40, 20, 40, 35, 9, 35}},
    };
    for (const Case& c : cases) {
        rec.painter.calls.clear();
        gui::drawStyledFrame({10, 20, 30, 16}, {}, kFill, kEdge, gui::DrawCorners::All, c.edges, 128);
        REQUIRE(rec.painter.calls.size() == 2);
        CHECK(rec.painter.calls[0].slot == "fillRect");
        CHECK(rec.painter.calls[0].ints == framePoints({10, 20, 30, 16}));
        CHECK(rec.painter.calls[0].r == 0x10);
        CHECK(rec.painter.calls[0].a == 128);
        CHECK(rec.painter.calls[1].slot == c.slot);
        CHECK(rec.painter.calls[1].ints == c.points);
        CHECK(rec.painter.calls[1].r == 0x40);
    }
}

TEST_CASE("radii are cut to half the smaller side unless unclamped", "[style][frame]") {
    Recording rec;
    gui::drawStyledFrame({0, 0, 30, 16}, {false, 20, 20}, kFill, kEdge);
    // Corner images in the 16 x 16 squares of radius 8.
    CHECK(cornerImagesAt(rec.painter) == framePoints({0, 0, 14, 0, 0, 0, 14, 0}));
    // The bands leave the radius out.
    CHECK(rec.painter.of("fillRect")[0].ints == framePoints({8, 0, 14, 8}));

    rec.painter.calls.clear();
    gui::drawStyledFrame({0, 0, 30, 16}, {false, 20, 20}, kFill, kEdge, gui::DrawCorners::All,
                         gui::DrawEdges::All, 255, true);
    CHECK(cornerImagesAt(rec.painter) == framePoints({0, 0, -10, 0, 0, -24, -10, -24}));
}

TEST_CASE("rounded horizontal sides: bands, segments and the corners asked for", "[style][frame]") {
    Recording rec;
    gui::drawStyledFrame({0, 0, 40, 20}, {false, 4, 6}, kFill, kEdge, gui::DrawCorners::Right,
                         gui::DrawEdges::NoLeft);
    auto fills = rec.painter.of("fillRect");
    REQUIRE(fills.size() == 5);
    CHECK(fills[0].ints == framePoints({4, 0, 30, 4}));
    CHECK(fills[3].ints == framePoints({34, 6, 6, 8}));
    CHECK(fills[4].ints == framePoints({4, 4, 30, 12}));
    auto lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    // Top, bottom and right; no left side.
    CHECK(lines[0].ints == framePoints({4, 0, 34, 0, 4, 20, 34, 20, 40, 6, 40, 14}));
    // Top-right and bottom-right corners in their 12 x 12 squares.
    CHECK(cornerImagesAt(rec.painter) == framePoints({28, 0, 28, 8}));
}

TEST_CASE("rounded vertical sides leave out the top or bottom segment", "[style][frame]") {
    Recording rec;
    gui::drawStyledFrame({0, 0, 20, 40}, {true, 5, 0}, gui::Colors::clNone, kEdge, gui::DrawCorners::None,
                         gui::DrawEdges::NoBottom);
    CHECK(rec.painter.of("fillRect").empty());
    CHECK(rec.painter.of("drawArc").empty());
    auto lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].ints == framePoints({0, 5, 0, 40, 20, 5, 20, 40, 5, 0, 15, 0}));
}

TEST_CASE(
    "corners up to radius 128 are cached images, larger ones sectors and arcs, each skipped when its colour "
    "is unset",
    "[style][frame]") {
    Recording rec;
    gui::drawStyledFrame({0, 0, 400, 300}, {false, 128, 128}, kFill, kEdge);
    CHECK(rec.painter.of("drawArc").empty());
    CHECK(cornerImagesAt(rec.painter) == framePoints({0, 0, 144, 0, 0, 44, 144, 44}));
    rec.painter.calls.clear();
    gui::drawStyledFrame({0, 0, 400, 300}, {false, 130, 130}, gui::Colors::clNone, kEdge);
    CHECK(rec.painter.of("drawPie").empty());
    CHECK(cornerImagesAt(rec.painter).empty());
    auto arcs = rec.painter.of("drawArc");
    REQUIRE(arcs.size() == 4);
    CHECK(arcs[0].ints == framePoints({0, 0, 260, 260}));
    CHECK(arcs[0].reals == std::vector<double>{90, 90});
    CHECK(arcs[2].reals == std::vector<double>{180, 90});
}

TEST_CASE("a negative radius fails the frame's check", "[style][frame]") {
    Recording rec;
    CHECK_THROWS_AS(gui::drawStyledFrame({0, 0, 40, 20}, {false, -1, 4}, kFill, kEdge), adt::Exception);
}

TEST_CASE("the dotted rectangle takes every second border pixel in one call", "[style][frame]") {
    Recording rec;
    gui::drawDottedRect(5, 7, 3, 2, kEdge);
    REQUIRE(rec.painter.calls.size() == 1);
    const PainterCall& c = rec.painter.calls[0];
    CHECK(c.slot == "drawVertices");
    CHECK(c.ints == framePoints({paint::ModePoints, 5, 0, 0, 5, 7, 7, 7, 8, 8, 7, 9, 5, 9}));
    rec.painter.calls.clear();
    gui::drawDottedRect(5, 7, 3, 2, gui::Colors::clNone);
    CHECK(rec.painter.calls.empty());
}
