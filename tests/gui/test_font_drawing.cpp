// Text runs drawn by the software painter: placement against measuring,
// decoding on the way to the glyphs, decorations and the trailing space,
// rotation, rasterising into a coverage store, and both glyph forms.
#include <catch2/catch.hpp>

#include <agg_scanline_storage_aa.h>

#include <cstring>
#include <string>
#include <vector>

#include "font_test_util.h"
#include "gui/agg_font.h"
#include "gui/gui_painter.h"

using fonttest::builtInFile;
using gui::AggFont;

namespace {

AggFont* drawingFace(int id, int style, double height, const FontRenderOptions& options = FontRenderOptions()) {
    return gui::AggFontFileList::instance().getFont(options, adt::LongString(builtInFile("PTS55E.ttf").c_str()),
                                                    nullptr, id, style, height, 0);
}

// A cleared B, G, R, A buffer with its painter.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4), painter(pixels.data(), w, h, w * 4) {
        painter.clear();
    }
    uint8_t alpha(int x, int y) const { return pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }

    // The box of every pixel with some alpha; x1 < x0 when there is none.
    struct Box {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    };
    Box ink() const {
        Box b;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y)) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }

    int width, height;
    std::vector<uint8_t> pixels;
    gui::Painter painter;
};

void drawRun(Canvas& c, AggFont* f, const char* text, int length, int flags = 0, int mode = 0, double scale = 1) {
    c.painter.drawText(*f, text, length, 10, 10, mode, scale, 0, 0, 0, 255, flags);
}

}  // namespace

TEST_CASE("A drawn run starts one pixel in and is as wide as it measures", "[fonts][runs][drawing]") {
    AggFont* f = drawingFace(1100, 0, 20);
    Canvas c(300, 60);
    drawRun(c, f, "Hамбург", int(std::strlen("Hамбург")), 0, 1);
    const Canvas::Box box = c.ink();
    REQUIRE(box.x1 >= box.x0);
    // Mode 1 puts the first glyph's ink at x + 1.
    CHECK(box.x0 == 11);
    double w = 0, h = 0;
    f->measureText("Hамбург", int(std::strlen("Hамбург")), 1, 1, w, h);
    CHECK(box.x1 - 10 <= int(w) + 1);
    CHECK(box.x1 - 10 >= int(w) - 3);
    // y is the top of the line: the capitals reach up to about the ascent.
    CHECK(box.y0 >= 10);
    CHECK(box.y1 <= 10 + f->height);
}

TEST_CASE("Bytes reach the glyphs as the run decodes them", "[fonts][runs][drawing]") {
    AggFont* f = drawingFace(1101, 0, 20);
    auto picture = [&](const char* text, int length) {
        Canvas c(120, 50);
        drawRun(c, f, text, length);
        return c.pixels;
    };
    SECTION("0x80 alone is the euro sign") {
        const auto euro = picture("\xE2\x82\xAC", 3);
        CHECK(picture("\x80", 1) == euro);
        CHECK(euro != picture("", 0));
    }
    SECTION("a NUL ends the run") {
        CHECK(picture("ab\0cd", 5) == picture("ab", 2));
    }
    SECTION("an empty run draws nothing") {
        CHECK(picture("abc", 0) == picture("", 0));
    }
}

TEST_CASE("Underline ends with the last visible character when asked", "[fonts][runs][drawing]") {
    AggFont* underlined = drawingFace(1102, 0x04, 20);
    auto inkRight = [&](const char* text, int flags) {
        Canvas c(200, 50);
        drawRun(c, underlined, text, int(std::strlen(text)), flags);
        return c.ink().x1;
    };
    const int bare = inkRight("ab", 0);
    // The underline runs under a trailing space unless flags bit 0 is set.
    CHECK(inkRight("ab ", 0) > bare + 2);
    CHECK(inkRight("ab ", 1) == bare);
    // A space that is not the last character keeps its underline.
    CHECK(inkRight("a b", 1) > inkRight("a", 1) + 2);
    CHECK(underlined->style == 0x04);

    // The underline lies below the baseline, strike-out above it.
    AggFont* plain = drawingFace(1103, 0, 20);
    AggFont* struck = drawingFace(1104, 0x08, 20);
    Canvas p(200, 50), u(200, 50), s(200, 50);
    drawRun(p, plain, "ab", 2);
    drawRun(u, underlined, "ab", 2);
    drawRun(s, struck, "ab", 2);
    CHECK(u.ink().y1 > p.ink().y1);
    CHECK(s.ink().y1 == p.ink().y1);
    CHECK(s.pixels != p.pixels);
}

TEST_CASE("Rotated runs turn about their start and rasterise into a store", "[fonts][runs][drawing]") {
    AggFont* f = drawingFace(1105, 0, 20);
    const char* text = "НННН";
    const int length = int(std::strlen(text));

    Canvas flat(200, 200), turned(200, 200);
    flat.painter.drawTextRotated(*f, text, length, 50, 50, 0, 0, 0, 0, 255);
    turned.painter.drawTextRotated(*f, text, length, 50, 50, 90, 0, 0, 0, 255);
    const Canvas::Box a = flat.ink(), b = turned.ink();
    REQUIRE(a.x1 >= a.x0);
    REQUIRE(b.x1 >= b.x0);
    // At 90 degrees (y down) the line advances downward from (x + 1, y)
    // and the glyphs stand to the left of it.
    CHECK(b.y0 >= 50);
    CHECK(b.x1 <= 51);
    CHECK(std::abs((b.y1 - b.y0) - (a.x1 - a.x0)) <= 1);
    CHECK(std::abs((b.x1 - b.x0) - (a.y1 - a.y0)) <= 1);

    // The store holds the same coverage, laid out at (0, 0).
    for (double angle : {0.0, 90.0, 30.0}) {
        INFO("angle " << angle);
        Canvas c(300, 300);
        c.painter.drawTextRotated(*f, text, length, 100, 100, angle, 0, 0, 0, 255);
        agg::scanline_storage_aa8 store;
        store.prepare();
        c.painter.rasterizeText(*f, text, length, angle, store);
        const Canvas::Box ink = c.ink();
        CHECK(store.min_x() + 100 == ink.x0);
        CHECK(store.max_x() + 100 == ink.x1);
        CHECK(store.min_y() + 100 == ink.y0);
        CHECK(store.max_y() + 100 == ink.y1);

        // Drawn back as coverage it gives the same pixels.
        std::vector<uint8_t> bytes(store.byte_size());
        store.serialize(bytes.data());
        Canvas back(300, 300);
        back.painter.drawCoverage(100, 100, bytes.data(), unsigned(bytes.size()), 0, 0, 0, 255);
        CHECK(back.ink().x0 == ink.x0);
        CHECK(back.ink().y1 == ink.y1);
    }
}

TEST_CASE("Coverage and outline glyphs draw the same run", "[fonts][runs][drawing]") {
    FontRenderOptions coverage;
    coverage.outline = false;
    AggFont* outlines = drawingFace(1106, 0, 24);
    AggFont* spans = drawingFace(1107, 0, 24, coverage);
    Canvas a(300, 60), b(300, 60);
    drawRun(a, outlines, "Пангр", int(std::strlen("Пангр")));
    drawRun(b, spans, "Пангр", int(std::strlen("Пангр")));
    const Canvas::Box x = a.ink(), y = b.ink();
    REQUIRE(y.x1 >= y.x0);
    // Coverage glyphs sit at whole pixels, outlines at fractions.
    CHECK(std::abs(x.x0 - y.x0) <= 1);
    CHECK(std::abs(x.x1 - y.x1) <= 1);
    CHECK(std::abs(x.y0 - y.y0) <= 1);
    CHECK(std::abs(x.y1 - y.y1) <= 1);
}

TEST_CASE("Clip boxes hold for text", "[fonts][runs][drawing]") {
    AggFont* f = drawingFace(1108, 0, 20);
    Canvas c(200, 50);
    c.painter.addClipBox(0, 0, 20, 49);
    drawRun(c, f, "WWWWWW", 6);
    const Canvas::Box box = c.ink();
    REQUIRE(box.x1 >= box.x0);
    CHECK(box.x1 <= 20);
}
