// Rendering of icon descriptions: golden pictures, pixel layout, level of
// detail, hinting and colour tables.
#include <catch2/catch.hpp>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/icon_renderer.h"
#include "common/icon_renderer_internal.h"
#include "common/icon_writer.h"
#include "log_capture.h"
#include "test_icon_util.h"

using Internal = QumoRenderer::Internal;

namespace {

std::vector<uint8_t> renderText(const std::string& text, int size) {
    QumoRenderer r;
    REQUIRE(r.parse(adt::StringView(text.data(), int(text.size()))));
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 0xCD);
    REQUIRE(r.render(pixels.data(), size, size * 4));
    return pixels;
}

// Premultiplied B, G, R, A of one pixel.
struct Bgra {
    int b, g, r, a;
};
Bgra at(const std::vector<uint8_t>& pixels, int size, int x, int y) {
    const uint8_t* p = &pixels[(size_t(y) * size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST_CASE("icon fixtures render as their golden pictures", "[icon][render]") {
    auto name = GENERATE(as<std::string>{}, "document", "globe", "star");
    auto size = GENERATE(16, 32, 256);
    std::string text = icontest::readFile(icontest::fixturePath("icons/" + name + ".qumo"));
    REQUIRE(!text.empty());
    std::vector<uint8_t> pixels = renderText(text, size);
    icontest::Picture picture = icontest::fromPremultipliedBgra(pixels.data(), size, size, size * 4);
    std::string golden = icontest::fixturePath("golden/" + name + "_" + std::to_string(size) + ".png");
    if (icontest::updatingGoldens()) REQUIRE(icontest::savePng(golden, picture));
    icontest::Picture expected;
    REQUIRE(icontest::loadPng(golden, expected));
    INFO(name << " at " << size << " px");
    icontest::Difference d =
        icontest::compare(icontest::premultiplied(picture), icontest::premultiplied(expected), 2);
    CHECK(d.pixels == 0);
    CHECK(d.largest <= 2);
}

TEST_CASE("the render clears the bitmap and scales icon space by (size - 1) / 64", "[icon][render]") {
    // A square from (0, 0) to (64, 64) covers exactly the pixels up to size - 1.
    const std::string text =
        "{styles: {s: 0x00FF00FF}, paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]},"
        " shapes: [{style: s, paths: [\"p\"]}]}";
    for (int size : {16, 32, 256}) {
        std::vector<uint8_t> pixels = renderText(text, size);
        INFO("size " << size);
        Bgra inside = at(pixels, size, size - 2, size - 2);
        CHECK(inside.g == 255);
        CHECK(inside.a == 255);
        CHECK(inside.r == 0);
        // The last row and column lie outside (size - 1) / 64 * 64.
        Bgra outside = at(pixels, size, size - 1, 0);
        CHECK(outside.a == 0);
        CHECK(outside.g == 0);
        CHECK(at(pixels, size, 0, size - 1).a == 0);
    }
}

TEST_CASE("premultiplied blue-green-red-alpha output", "[icon][render]") {
    // 0x10204080: red 16, green 32, blue 64, alpha 128.
    const std::string text =
        "{styles: {s: 0x10204080}, paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]},"
        " shapes: [{style: s, paths: [\"p\"]}]}";
    std::vector<uint8_t> pixels = renderText(text, 32);
    Bgra p = at(pixels, 32, 10, 10);
    // (c * a + 128 + ((c * a + 128) >> 8)) >> 8
    CHECK(p.b == 32);
    CHECK(p.g == 16);
    CHECK(p.r == 8);
    CHECK(p.a == 128);
}

TEST_CASE("a negative stride stores the same picture bottom-up", "[icon][render]") {
    std::string text = icontest::readFile(icontest::fixturePath("icons/globe.qumo"));
    const int size = 32, stride = size * 4;
    std::vector<uint8_t> topDown = renderText(text, size);
    QumoRenderer r;
    REQUIRE(r.parse(adt::StringView(text.data(), int(text.size()))));
    std::vector<uint8_t> bottomUp(size_t(size) * stride, 0x55);
    REQUIRE(r.render(bottomUp.data(), size, -stride));
    for (int y = 0; y < size; ++y) {
        INFO("row " << y);
        CHECK(std::memcmp(&topDown[size_t(y) * stride], &bottomUp[size_t(size - 1 - y) * stride], stride) ==
              0);
    }
}

TEST_CASE("rendering twice at different sizes gives the same pictures as fresh renderers", "[icon][render]") {
    std::string text = icontest::readFile(icontest::fixturePath("icons/star.qumo"));
    QumoRenderer r;
    REQUIRE(r.parse(adt::StringView(text.data(), int(text.size()))));
    for (int size : {256, 16, 32, 256}) {
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        REQUIRE(r.render(pixels.data(), size, size * 4));
        CHECK(pixels == renderText(text, size));
    }
}

TEST_CASE("level of detail selects shapes by the render scale", "[icon][render]") {
    // Red everywhere at small sizes only, blue at large sizes only.
    const std::string text =
        "{styles: {red: 0xFF0000FF, blue: 0x0000FFFF},"
        " paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]},"
        " shapes: [{style: red, paths: [\"p\"], lod: [0, 63]},"
        "          {style: blue, paths: [\"p\"], lod: [64, 255]}]}";
    // 63 / 63.75 = 0.988: drawn while (size - 1) / 64 <= 0.988, i.e. up to 64 px.
    struct Case {
        int size;
        bool red, blue;
    } cases[] = {
        {16, true, false}, {64, true, false}, {65, false, false}, {66, false, true}, {256, false, true}};
    for (const Case& c : cases) {
        INFO("size " << c.size);
        std::vector<uint8_t> pixels = renderText(text, c.size);
        Bgra p = at(pixels, c.size, 3, 3);
        CHECK((p.r == 255) == c.red);
        CHECK((p.b == 255) == c.blue);
    }
}

TEST_CASE("a maximum level of detail of 255 draws at every size", "[icon][render]") {
    const std::string text =
        "{styles: {s: 0xFF0000FF}, paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]},"
        " shapes: [{style: s, paths: [\"p\"], lod: [0, 255]}]}";
    for (int size : {2, 16, 257, 1024}) {
        std::vector<uint8_t> pixels = renderText(text, size);
        CHECK(at(pixels, size, 0, 0).r == 255);
    }
}

TEST_CASE("hinting puts every vertex on whole pixels", "[icon][render]") {
    // A rectangle whose edges fall in the middle of pixels: without hinting
    // the edge pixels are half covered, with hinting none is.
    auto edgeAlphas = [](bool hinting) {
        std::string text =
            std::string(
                "{styles: {s: 0x000000FF}, paths: {p: [[true], [8.3, 8.3], [40.3, 8.3],"
                " [40.3, 40.3], [8.3, 40.3]]}, shapes: [{style: s, paths: [\"p\"], hinting: ") +
            (hinting ? "true" : "false") + "}]}";
        std::vector<uint8_t> pixels = renderText(text, 65);  // one pixel per unit
        std::vector<int> partial;
        for (int i = 0; i < 65; ++i) {
            int a = at(pixels, 65, i, 20).a;
            if (a != 0 && a != 255) partial.push_back(i);
        }
        return partial;
    };
    CHECK(edgeAlphas(false) == std::vector<int>{8, 40});
    CHECK(edgeAlphas(true).empty());
}

TEST_CASE("open paths are filled closed unless a stroke ends the chain", "[icon][render]") {
    // An L-shaped open path: filled it is a triangle, stroked it is two lines.
    const std::string base =
        "{styles: {s: 0x000000FF}, paths: {p: [[8, 8], [56, 8], [56, 56]]}, shapes: [{style: s, paths: "
        "[\"p\"]";
    std::vector<uint8_t> filled = renderText(base + "}]}", 65);
    std::vector<uint8_t> stroked =
        renderText(base + ", transformers: [[stroke, 130, miter_join, butt_cap, 4]]}]}", 65);
    // Inside the triangle, away from its edges.
    CHECK(at(filled, 65, 45, 20).a == 255);
    CHECK(at(stroked, 65, 45, 20).a == 0);
    // The diagonal from (56, 56) back to (8, 8) is not stroked.
    CHECK(at(stroked, 65, 32, 32).a == 0);
    CHECK(at(stroked, 65, 32, 8).a > 0);
    CHECK(at(stroked, 65, 56, 32).a > 0);
}

TEST_CASE("a solid style with alpha 0 paints nothing", "[icon][render]") {
    std::vector<uint8_t> pixels = renderText(
        "{styles: {s: 0xFF00FF00}, paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]},"
        " shapes: [{style: s, paths: [\"p\"]}]}",
        32);
    CHECK(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_CASE("a gradient with one stop paints its colour everywhere", "[icon][render]") {
    std::vector<uint8_t> pixels = renderText(
        "{styles: {g: {type: circular, stop_colors: [[0x336699FF, 100]]}},"
        " paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]}, shapes: [{style: g, paths: [\"p\"]}]}",
        32);
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 31; ++x) {
            Bgra p = at(pixels, 32, x, y);
            REQUIRE(p.r == 0x33);
            REQUIRE(p.g == 0x66);
            REQUIRE(p.b == 0x99);
            REQUIRE(p.a == 255);
        }
    }
}

TEST_CASE("a gradient with an empty stop list paints nothing", "[icon][render]") {
    std::vector<uint8_t> pixels = renderText(
        "{styles: {g: {type: linear, stop_colors: []}},"
        " paths: {p: [[true], [0, 0], [64, 0], [64, 64], [0, 64]]}, shapes: [{style: g, paths: [\"p\"]}]}",
        16);
    CHECK(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_CASE("the colour table of two stops follows the smooth curve", "[icon][render]") {
    QumoRenderer r;
    REQUIRE(r.parse("{styles: {g: {type: linear, stop_colors: [[0x000000FF, 0], [0xFF00FF00, 255]]}}}"));
    Internal::Style* style = r.internal().findStyle("g");
    REQUIRE(style);
    const Internal::ColorTable* table = Internal::colorTable(*style);
    REQUIRE(table);
    const Internal::Rgba8* e = table->entries;
    // Entry j of 0..255 takes t = (255 - j) / 256 of the first colour,
    // eased: with u = 1 - t, t' = 1 - 2u^2 below u = 0.5, 2(1 - u)^2 above.
    CHECK(e[0].r == 0);  // t = 0.996, u = 0.0039: t' = 0.99997
    CHECK(e[0].a == 255);
    CHECK(e[64].r == 33);  // u = 0.2539: t' = 0.87107, 255 * 0.12893 = 32.9
    CHECK(e[64].a == 222);
    CHECK(e[128].r == 129);  // u = 0.5039: t' = 0.49222, 255 * 0.50778 = 129.48
    CHECK(e[255].r == 255);
    CHECK(e[255].b == 255);
    CHECK(e[255].a == 0);
    for (int i = 1; i < 256; ++i) REQUIRE(e[i].r >= e[i - 1].r);
    // The premultiplied table is made from the plain one.
    const Internal::ColorTable* pre = Internal::premultipliedColorTable(*style);
    REQUIRE(pre);
    CHECK(pre->entries[255].r == 0);
    CHECK(pre->entries[0].a == 255);
}

TEST_CASE("colour table stops map their offsets onto entries", "[icon][render]") {
    QumoRenderer r;
    // Red below offset 64 (entries 0..63 of round(256 * 64 / 255) = 64),
    // green from 192, blue at the end.
    REQUIRE(
        r.parse("{styles: {g: {type: linear, stop_colors: [[0x0000FFFF, 255], [0xFF0000FF, 64],"
                " [0x00FF00FF, 192]]}}}"));
    Internal::Style* style = r.internal().findStyle("g");
    REQUIRE(style);
    const Internal::ColorTable* table = Internal::colorTable(*style);
    REQUIRE(table);
    const Internal::Rgba8* e = table->entries;
    for (int i = 0; i < 64; ++i) REQUIRE((e[i].r == 255 && e[i].g == 0));
    // Entry 192 = round(255 * 192 / 255) is the green stop itself.
    CHECK(e[192].g == 255);
    CHECK(e[192].r == 0);
    CHECK(e[255].b == 255);
    CHECK(e[255].g == 0);
    // Between the stops the colour moves from red to green.
    CHECK(e[128].r > 0);
    CHECK(e[128].g > 0);
}

TEST_CASE("premultiplication rounds as the colour tables do", "[icon][render]") {
    struct Case {
        uint32_t rgba;
        Internal::Rgba8 expected;
    } cases[] = {
        {0xFF8001FF, {255, 128, 1, 255}},  // opaque: unchanged
        {0xFF8001FF & 0xFFFFFF00, {0, 0, 0, 0}},
        {0xFF808080, {128, 64, 64, 128}},  // 255*128+128 = 32768, +128 >> 8 = 128
        {0x01010101, {0, 0, 0, 1}},
        {0xFFFFFF7F, {127, 127, 127, 127}},
    };
    for (const Case& c : cases) {
        INFO(std::hex << c.rgba);
        Internal::Rgba8 p = Internal::premultiply(c.rgba);
        CHECK(int(p.r) == int(c.expected.r));
        CHECK(int(p.g) == int(c.expected.g));
        CHECK(int(p.b) == int(c.expected.b));
        CHECK(int(p.a) == int(c.expected.a));
    }
}

TEST_CASE("a shape that winds round its pixels tens of thousands of times renders", "[icon][render]") {
    // The rasterizer's coverage sums are int; this many windings take them
    // past its range. Only the pixels the shape covers may change.
    std::string paths;
    for (int i = 0; i < 20000; ++i) paths += i ? ", \"p\"" : "\"p\"";
    const std::string text = "{styles: {s: 0x000000FF}, paths: {p: [[true], [16, 16], [48, 16], [48, 48], [16, 48]]},"
                             " shapes: [{style: s, paths: [" + paths + "]}]}";
    for (int size : {16, 64}) {
        // Far more work than an icon may take: the work limit is lifted so
        // that every winding reaches the rasterizer.
        QumoRenderer r;
        REQUIRE(r.parse(adt::StringView(text.data(), int(text.size()))));
        r.internal().workLimit = UINT64_MAX;
        std::vector<uint8_t> pixels(size_t(size) * size * 4, 0xCD);
        REQUIRE(r.render(pixels.data(), size, size * 4));
        CHECK(at(pixels, size, 0, 0).a == 0);
        CHECK(at(pixels, size, size - 1, size - 1).a == 0);
        CHECK(at(pixels, size, size / 8, size / 2).a == 0);
        CHECK(at(pixels, size, size / 2, size / 2).a > 0);
    }
}

namespace {

// A path of two points under count stroke transformers of width 12 (the
// description's 140) with the given join and cap.
std::string stackedStrokes(int count, const char* join, const char* cap) {
    std::string text = "{styles: {s: 0x202020FF}, paths: {p: [[false], [30, 30], [34, 34]]},"
                       " shapes: [{style: s, paths: [\"p\"], transformers: [";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? ", " : "") + "[stroke, 140, " + join + ", " + cap + ", 10]";
    return text + "]}]}";
}

}  // namespace

TEST_CASE("stacked wide strokes stop at the work limit with an error naming the icon", "[icon][render][budget]") {
    // Binary icons a fuzzer found (twelve stacked strokes double their
    // outlines at every stage) and a generated stack of 200.
    struct Case {
        std::string name;
        std::string text;
        bool drawsPart;  // 200 stages are cut before the last one gives anything
    };
    std::vector<Case> cases;
    for (const char* file : {"strokes-531fcc62.hvif", "strokes-669832db.hvif", "strokes-6c375dab.hvif"}) {
        std::string bytes = icontest::readFile(icontest::fixturePath(std::string("icons/slow/") + file));
        REQUIRE(!bytes.empty());
        adt::MemoryBuffer binary;
        binary.Assign(bytes.data(), uint32_t(bytes.size()));
        adt::LongString text;
        REQUIRE(hvifToQumo(binary, text));
        cases.push_back({file, text.c_str(), true});
    }
    cases.push_back({"200 round strokes", stackedStrokes(200, "round_join", "round_cap"), false});
    cases.push_back({"200 bevel strokes", stackedStrokes(200, "bevel_join", "square_cap"), false});

    for (const Case& c : cases) {
        for (int size : {24, 256}) {
            INFO(c.name << " at " << size << " px");
            LogCapture log;
            QumoRenderer r;
            r.setName(adt::LongString(c.name.c_str()));
            REQUIRE(r.parse(adt::StringView(c.text.data(), int(c.text.size()))));
            std::vector<uint8_t> pixels(size_t(size) * size * 4, 0xCD);
            CHECK_FALSE(r.render(pixels.data(), size, size * 4));
            const Internal& model = r.internal();
            CHECK(model.budget.used() <= model.workLimit);
            std::string error = r.renderErrorText().c_str();
            CHECK(error.find("Icon \"" + c.name + "\" is too complex to draw") == 0);
            // What fitted is drawn: the first outlines round the line.
            if (c.drawsPart) CHECK(at(pixels, size, size / 2, size / 2).a > 0);
            // One log line, however often the icon is drawn again.
            CHECK_FALSE(r.render(pixels.data(), size, size * 4));
            CHECK(log.count("WARN") == 1);
            CHECK(log.count("Icon \"" + c.name + "\" is too complex") == 1);
        }
    }
}

TEST_CASE("icons within the work limit render fully and leave no error", "[icon][render][budget]") {
    auto name = GENERATE(as<std::string>{}, "icons/document.qumo", "icons/globe.qumo", "icons/star.qumo");
    std::string text = icontest::readFile(icontest::fixturePath(name));
    QumoRenderer r;
    REQUIRE(r.parse(adt::StringView(text.data(), int(text.size()))));
    for (int size : {16, 256}) {
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        CHECK(r.render(pixels.data(), size, size * 4));
        CHECK(r.renderErrorText().IsEmpty());
        // The shipped icons take a few per cent of the limit.
        CHECK(r.internal().budget.used() < Internal::kDefaultWorkLimit / 20);
    }
    // A limit too small for an icon cuts it, and a later render within the
    // limit clears the error.
    r.internal().workLimit = 10;
    std::vector<uint8_t> pixels(32 * 32 * 4);
    CHECK_FALSE(r.render(pixels.data(), 32, 32 * 4));
    CHECK(std::string(r.renderErrorText().c_str()).find("Icon \"(unnamed)\"") == 0);
    r.internal().workLimit = Internal::kDefaultWorkLimit;
    CHECK(r.render(pixels.data(), 32, 32 * 4));
    CHECK(r.renderErrorText().IsEmpty());
}

TEST_CASE("the chain's enlargement counts in curve flattening only up to what a bitmap shows", "[icon][render]") {
    // Twelve strokes of width 12 enlarge by 12^12; the flattening uses at
    // most 64 times the render scale.
    QumoRenderer r;
    std::string text = stackedStrokes(12, "round_join", "round_cap");
    REQUIRE(r.parse(adt::StringView(text.data(), int(text.size()))));
    std::vector<uint8_t> pixels(256 * 256 * 4);
    r.render(pixels.data(), 256, 256 * 4);
    Internal::Shape& shape = *r.internal().shapes[0];
    CHECK(shape.chainFactor == Approx(std::pow(12.0, 12)));
    CHECK(shape.pathSource.curveApproximationScale() == Approx(64 * shape.renderScale));
}
