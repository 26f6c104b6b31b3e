// The mark cache: one item per key and pixel scale, the arrow's size and
// centring, disabled colours, the tick's pixels, the rounded box's radius
// limit, the circular arrow's refusals, empty corners, the close glyph and
// the connection picture; the marks sheet at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <SDL2/SDL_image.h>

#include <array>
#include <cstdlib>
#include <initializer_list>

#include "adt/adt_ptr.h"
#include "gui/cached_draw.h"
#include "gui/cached_draw_marks.h"
#include "gui/offscreen_painter.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

int cachedMarkCount() {
    int n = 0;
    for (auto it = gui::cachedDrawItems().begin(); it; ++it) ++n;
    return n;
}

// The cached mark of these parameters at the current pixel scale, made by
// this test or by any that ran before it. Kinds with the same parameter
// layout (corner pies and masks) are told apart by the tests' colours: a
// key must name one item.
const gui::CachedDrawItemEx& markWithKey(std::initializer_list<int> key) {
    adt::Array<gui::CachedDrawItemEx*> items;
    for (auto it = gui::cachedDrawItems().begin(); it; ++it)
        items.add(static_cast<gui::CachedDrawItemEx*>(&*it));
    adt::Array<int> parameters;
    for (int v : key) parameters.add(v);
    const int index = gui::findCachedDrawItem(items, parameters);
    REQUIRE(index >= 0);
    adt::Array<gui::CachedDrawItemEx*> rest;
    for (uint32_t i = uint32_t(index) + 1; i < items.count(); ++i) rest.add(items[i]);
    REQUIRE(gui::findCachedDrawItem(rest, parameters) == -1);
    return *items[uint32_t(index)];
}

// R, G, B, A of a pixel of a mark's image.
std::array<int, 4> markPixel(const gui::CachedDrawItemEx& item, int x, int y) {
    SDL_Surface* s = item.image.surface.sdl();
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
    return {p[2], p[1], p[0], p[3]};
}

std::array<int, 4> markOpaque(unsigned colour) {
    return {int(colour >> 24), int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), 255};
}

// Every channel within tolerance: anti-aliased edges and stacked strokes
// leave a little of what was below.
bool markNearColour(const std::array<int, 4>& pixel, unsigned colour, int tolerance) {
    const std::array<int, 4> want = markOpaque(colour);
    for (int i = 0; i < 4; ++i)
        if (std::abs(pixel[size_t(i)] - want[size_t(i)]) > tolerance) return false;
    return true;
}

}  // namespace

TEST_CASE("One cached item per key and pixel scale", "[cached_draw]") {
    Recording rec;
    const unsigned colour = 0x12345600;
    const int before = cachedMarkCount();
    gui::drawExpandChevron(10, 20, false, colour);
    gui::drawExpandChevron(30, 40, false, colour);
    CHECK(cachedMarkCount() == before + 1);
    const auto draws = rec.painter.of("drawImageRotated");
    REQUIRE(draws.size() == 2);
    CHECK(draws[0].ints == std::vector<int>{10, 20, 0});
    CHECK(draws[1].ints == std::vector<int>{30, 40, 0});
    const gui::CachedDrawItemEx& first = markWithKey({0, int(colour)});
    CHECK(first.image.width == 11);
    CHECK(first.parameters.count() == 2);
    {
        const adt::ValueRestorer<int> scale(Fl::pixel_scale, 2);
        gui::drawExpandChevron(10, 20, false, colour);
        CHECK(cachedMarkCount() == before + 2);
        const gui::CachedDrawItemEx& doubled = markWithKey({0, int(colour)});
        CHECK(&doubled != &first);
        CHECK(doubled.image.width == 22);
        CHECK(doubled.pixelScale == 2);
    }
    gui::drawExpandChevron(0, 0, false, colour);
    gui::drawExpandChevron(0, 0, true, colour);
    CHECK(cachedMarkCount() == before + 3);
    // A lookup misses on another count of parameters too.
    adt::Array<gui::CachedDrawItemEx*> items;
    items.add(const_cast<gui::CachedDrawItemEx*>(&first));
    adt::Array<int> key;
    key.add(0);
    key.add(int(colour));
    CHECK(gui::findCachedDrawItem(items, key) == 0);
    key.add(1);
    CHECK(gui::findCachedDrawItem(items, key) == -1);
}

TEST_CASE("Rendering a mark leaves the toolkit colour alone", "[cached_draw]") {
    Recording rec;
    fl_color(FL_DARK_GREEN);
    const Fl_Color before = fl_color();
    gui::drawCheckBoxIcon(0, 0, 15, 1, true, 0xFFFFFF00, 0x00008000, 0x0000FF00, 0x80808000, 0);
    CHECK(fl_color() == before);
    CHECK(gles2_current_color.g == uchar(fl_cmap[FL_DARK_GREEN] >> 16));
}

TEST_CASE("Arrow marks: refusals, sizes and centring", "[cached_draw][arrow]") {
    Recording rec;
    const int before = cachedMarkCount();
    gui::drawArrowMark(0, 0, 20, 20, 1, 2, true, FL_BLACK, false);
    gui::drawArrowMark(0, 0, 0, 20, 1, 9, true, FL_BLACK, false);
    gui::drawArrowMark(0, 0, 20, -1, 1, 9, true, FL_BLACK, false);
    gui::drawArrowMark(0, 0, 20, 20, 6, 9, true, FL_BLACK, false);
    gui::drawArrowMark(0, 0, 20, 20, 0, 9, true, FL_BLACK, false);
    CHECK(cachedMarkCount() == before);
    CHECK(rec.painter.calls.empty());

    struct Case {
        int direction, width, height;
    };
    for (const Case& c : {Case{1, 5, 9}, Case{2, 5, 9}, Case{3, 9, 5}, Case{4, 9, 5}, Case{5, 9, 8}}) {
        rec.painter.calls.clear();
        gui::drawArrowMark(100, 200, 16, 15, c.direction, 9, true, 0x11223300, false);
        const gui::CachedDrawItemEx& item = markWithKey({c.direction, 9, 1, 0x11223300, 0});
        INFO("direction " << c.direction);
        CHECK(item.image.width == c.width);
        CHECK(item.image.height == c.height);
        const auto draws = rec.painter.of("drawImageRotated");
        REQUIRE(draws.size() == 1);
        CHECK(draws[0].ints[0] == 100 + (16 - c.width) / 2);
        CHECK(draws[0].ints[1] == 200 + (15 - c.height) / 2);
    }
    // Direction 1 points left: the apex at the middle of the left edge.
    gui::drawArrowMark(0, 0, 5, 9, 1, 9, true, 0x11223400, false);
    const gui::CachedDrawItemEx& left = markWithKey({1, 9, 1, 0x11223400, 0});
    CHECK(markNearColour(markPixel(left, 4, 4), 0x11223400, 3));
    CHECK(markNearColour(markPixel(left, 1, 4), 0x11223400, 3));
    CHECK(markPixel(left, 0, 0)[3] == 0);
}

TEST_CASE("Check boxes: the tick's pixels, disabled colours and the radius limit", "[cached_draw][check]") {
    Recording rec;
    const unsigned white = 0xFFFFFF00, tick = 0x00602000, square = 0x0000FF00, border = 0x40404000;
    auto checkBoxMark = [&](int state, bool enabled, int radius) -> const gui::CachedDrawItemEx& {
        return markWithKey(
            {16, state, enabled ? 1 : 0, int(white), int(tick), int(square), int(border), radius});
    };

    SECTION("a ticked 16-pixel box") {
        gui::drawCheckBoxIcon(0, 0, 16, 1, true, white, tick, square, border, 0);
        const gui::CachedDrawItemEx& box = checkBoxMark(1, true, 0);
        REQUIRE(box.image.width == 16);
        // The first line from (3, 6) to (6, 9) and on to (12, 3); the
        // others one and two pixels lower.
        for (int i = 0; i < 3; ++i) {
            INFO("line " << i);
            CHECK(markNearColour(markPixel(box, 3, 6 + i), tick, 40));
            CHECK(markNearColour(markPixel(box, 6, 9 + i), tick, 40));
            CHECK(markNearColour(markPixel(box, 12, 3 + i), tick, 40));
        }
        // Above the first line and below the last only the edge of the ink.
        CHECK(markPixel(box, 3, 5)[0] > 200);
        CHECK(markPixel(box, 6, 12)[0] > 200);
        CHECK(markPixel(box, 0, 0) == markOpaque(border));
        CHECK(markPixel(box, 15, 15) == markOpaque(border));
    }
    SECTION("indeterminate: the inner square") {
        gui::drawCheckBoxIcon(0, 0, 16, 2, true, white, tick, square, border, 0);
        const gui::CachedDrawItemEx& box = checkBoxMark(2, true, 0);
        CHECK(markPixel(box, 3, 3) == markOpaque(square));
        CHECK(markPixel(box, 12, 12) == markOpaque(square));
        CHECK(markPixel(box, 13, 13) == markOpaque(white));
    }
    SECTION("disabled colours are averaged with the background") {
        gui::drawCheckBoxIcon(0, 0, 16, 2, false, white, tick, square, border, 0);
        const gui::CachedDrawItemEx& box = checkBoxMark(2, false, 0);
        CHECK(markPixel(box, 8, 8) == markOpaque(fl_color_average(square, FL_BACKGROUND_COLOR, 0.33f)));
        CHECK(markPixel(box, 1, 1) == markOpaque(fl_color_average(white, FL_BACKGROUND_COLOR, 0.33f)));
        CHECK(markPixel(box, 0, 8) == markOpaque(fl_color_average(border, FL_BACKGROUND_COLOR, 0.33f)));
    }
    SECTION("a radius past half the size is half the size") {
        gui::drawCheckBoxIcon(0, 0, 16, 1, true, white, tick, square, border, 100);
        const gui::CachedDrawItemEx& huge = checkBoxMark(1, true, 100);
        gui::drawCheckBoxIcon(0, 0, 16, 1, true, white, tick, square, border, 8);
        const gui::CachedDrawItemEx& half = checkBoxMark(1, true, 8);
        REQUIRE(&huge != &half);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) REQUIRE(markPixel(huge, x, y) == markPixel(half, x, y));
        // Rounded: the corner stays transparent.
        CHECK(markPixel(half, 0, 0)[3] == 0);
        CHECK(markPixel(half, 8, 0)[3] > 0);
    }
}

TEST_CASE("Radio marks: the dot only when on", "[cached_draw]") {
    Recording rec;
    const unsigned back = 0xFFFFFF00, dot = 0x20408000, border = 0x60606000;
    gui::drawRadioIcon(0, 0, 16, true, true, back, dot, border);
    const gui::CachedDrawItemEx& on = markWithKey({16, 1, 1, int(back), int(dot), int(border)});
    CHECK(markPixel(on, 8, 8) == markOpaque(dot));
    CHECK(markNearColour(markPixel(on, 8, 2), back, 3));
    CHECK(markPixel(on, 0, 0)[3] == 0);
    gui::drawRadioIcon(0, 0, 16, false, true, back, dot, border);
    CHECK(markPixel(markWithKey({16, 0, 1, int(back), int(dot), int(border)}), 8, 8) == markOpaque(back));
}

TEST_CASE("The circular arrow refuses small sizes and no colours", "[cached_draw]") {
    const unsigned none = 0xFFFFFF1F;
    auto inked = [](paint::OffScreen& painter) {
        SDL_Surface* s = painter.surface()->surface();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] != 0) return true;
        return false;
    };
    paint::OffScreen painter(0, 0, 24, 24);
    painter.clear();
    gui::drawRoundArrow(24, gui::Direction::Right, none, none, painter);
    CHECK_FALSE(inked(painter));
    gui::drawRoundArrow(15, gui::Direction::Right, 0xFFFFFF00, 0x0000FF00, painter);
    CHECK_FALSE(inked(painter));
    gui::drawRoundArrow(24, gui::Direction::Right, 0xFFFFFF00, none, painter);
    CHECK(inked(painter));

    Recording rec;
    gui::drawRoundArrowButton(0, 0, 0x3060C000);
    const gui::CachedDrawItemEx& button =
        markWithKey({24, int(gui::Direction::Right), int(0xFFFFFF00u), int(0x3060C000u)});
    CHECK(button.image.width == 24);
    CHECK(markPixel(button, 3, 12) == markOpaque(0x3060C000));
    // The head's tip, right of the middle, is white.
    CHECK(markPixel(button, 17, 12) == markOpaque(0xFFFFFF00));
}

TEST_CASE("Corners: empty at alpha 0, an unknown corner refused", "[cached_draw][corner]") {
    Recording rec;
    gui::drawCornerPie(0, 0, 8, gui::CornerTopLeft, 0xFF000000, 0x0000FF00, 0);
    const gui::CachedDrawItemEx& empty =
        markWithKey({int(0xFF000000u), 0x0000FF00, gui::CornerTopLeft, 9, 0});
    CHECK(empty.image.width == 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) REQUIRE(markPixel(empty, x, y)[3] == 0);
    CHECK_THROWS(gui::drawCornerMask(0, 0, 8, 4, 0xFF000000, 0x0000FF00));
    // The mask of the top-left corner fills the corner itself; the pie the
    // quarter towards the centre.
    gui::drawCornerMask(0, 0, 16, gui::CornerTopLeft, 0x00FF0000, 0xFFFFFF1F);
    const gui::CachedDrawItemEx& mask =
        markWithKey({0x00FF0000, int(0xFFFFFF1Fu), gui::CornerTopLeft, 17, 255});
    CHECK(markPixel(mask, 0, 0) == markOpaque(0x00FF0000));
    CHECK(markPixel(mask, 7, 7)[3] == 0);
    gui::drawCornerPie(0, 0, 16, gui::CornerTopLeft, 0xFF000000, 0xFFFFFF1F, 255);
    const gui::CachedDrawItemEx& pie =
        markWithKey({int(0xFF000000u), int(0xFFFFFF1Fu), gui::CornerTopLeft, 17, 255});
    CHECK(markPixel(pie, 0, 0)[3] == 0);
    CHECK(markPixel(pie, 6, 6) == markOpaque(0xFF000000));
    CHECK(gui::arcAnglesForCorner(gui::CornerBottomRight).start == 270);
}

TEST_CASE("The close glyph renders into its 16 x 16 item", "[cached_draw]") {
    Recording rec;
    gui::drawCloseGlyph(0, 0, 1);
    const gui::CachedDrawItemEx& hovered = markWithKey({16, 1});
    CHECK(hovered.image.width == 16);
    CHECK(hovered.image.height == 16);
    CHECK(hovered.image.surface.height() == 16);
    CHECK(markPixel(hovered, 3, 8) == std::array<int, 4>{224, 147, 146, 255});
    CHECK(markNearColour(markPixel(hovered, 8, 8), 0xFFFFFF00, 3));
    gui::drawCloseGlyph(0, 0, 0);
    const gui::CachedDrawItemEx& plain = markWithKey({16, 0});
    CHECK(markNearColour(markPixel(plain, 8, 8), fl_cmap[FL_FOREGROUND_COLOR], 3));
    CHECK(markPixel(plain, 3, 8)[3] == 0);
}

namespace {

std::string connectionPictureBytes;

void testConnectionPicture(const uint8_t** data, size_t* size) {
    *data = reinterpret_cast<const uint8_t*>(connectionPictureBytes.data());
    *size = connectionPictureBytes.size();
}

// A 4 x 4 PNG in one colour.
std::string solidMarkPng(uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    std::string out;
    char path[] = "/tmp/orvo_conn_pic_XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    IMG_SavePNG(s, path);
    SDL_FreeSurface(s);
    FILE* f = std::fopen(path, "rb");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    std::remove(path);
    return out;
}

}  // namespace

TEST_CASE("The connection picture comes from the connection's bytes", "[cached_draw]") {
    Recording rec;
    const adt::ValueRestorer<decltype(gui::connectionPictureSource)> hook(gui::connectionPictureSource, nullptr);
    gui::drawConnectionPicture(0, 0, 31);
    CHECK(markWithKey({31}).image.surface.isEmpty());
    CHECK(rec.painter.of("drawImageRotated").empty());

    connectionPictureBytes = solidMarkPng(0xFF10A030);
    gui::connectionPictureSource = testConnectionPicture;
    gui::drawConnectionPicture(5, 6, 32);
    const gui::CachedDrawItemEx& picture = markWithKey({32});
    REQUIRE_FALSE(picture.image.surface.isEmpty());
    CHECK(picture.image.width == 32);
    CHECK(picture.image.surface.width() == 4);
    CHECK(rec.painter.of("drawImageRotated").size() == 1);
}

namespace {

constexpr int kMarksSheetW = 260, kMarksSheetH = 100;

void marksSheet() {
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(0, 0, kMarksSheetW, kMarksSheetH);
    const unsigned white = 0xFFFFFF00, blue = 0x2060C000, grey = 0x80808000, dark = 0x30303000;
    gui::drawExpandChevron(5, 5, false, dark);
    gui::drawExpandChevron(20, 5, true, dark);
    gui::drawCloseGlyph(35, 3, 0);
    gui::drawCloseGlyph(55, 3, 1);
    gui::drawCloseGlyph(75, 3, 2);
    gui::drawRoundArrowButton(95, 0, blue);
    gui::drawConnectionPicture(125, 0, 16);
    for (int direction = 1; direction <= 5; ++direction) {
        gui::drawArrowMark(5 + (direction - 1) * 20, 30, 18, 18, direction, 9, true, dark, false);
        gui::drawArrowMark(5 + (direction - 1) * 20, 50, 18, 18, direction, 13, direction != 3, dark, true);
    }
    gui::drawCheckBoxIcon(110, 30, 16, 0, true, white, blue, blue, grey, 0);
    gui::drawCheckBoxIcon(130, 30, 16, 1, true, white, blue, blue, grey, 0);
    gui::drawCheckBoxIcon(150, 30, 16, 2, true, white, blue, blue, grey, 0);
    gui::drawCheckBoxIcon(170, 30, 16, 1, false, white, blue, blue, grey, 0);
    gui::drawCheckBoxIcon(110, 50, 16, 1, true, blue, white, white, blue, 4);
    gui::drawCheckBoxIcon(130, 50, 20, 1, true, white, blue, blue, grey, 3);
    gui::drawRadioIcon(160, 50, 16, true, true, white, blue, grey);
    gui::drawRadioIcon(180, 50, 16, false, true, white, blue, grey);
    gui::drawRadioIcon(200, 50, 15, true, false, white, blue, grey);
    for (int corner = 0; corner < 4; ++corner) {
        gui::drawCornerPie(5 + corner * 20, 75, 12, corner, blue, dark, 255);
        gui::drawCornerMask(90 + corner * 20, 75, 12, corner, white, dark);
    }
    gui::drawCornerPie(175, 75, 12, gui::CornerTopLeft, 0xFF000000, 0xFFFFFF1F, 128);
}

}  // namespace

TEST_CASE("Marks sheet", "[cached_draw][golden]") {
    connectionPictureBytes = solidMarkPng(0xFFC08020);
    const adt::ValueRestorer<decltype(gui::connectionPictureSource)> hook(gui::connectionPictureSource,
                                                                           testConnectionPicture);
    for (int scale : {1, 2}) {
        Frame frame(scale);
        marksSheet();
        const std::string png = frame.window.screenshot(0, 0, kMarksSheetW, kMarksSheetH);
        CHECK(compareGolden(goldenDir(), "marks_" + std::to_string(scale), png) == "");
    }
}
