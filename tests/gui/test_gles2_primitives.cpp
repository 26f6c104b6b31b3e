// GLES2 primitives on the test window: pixel centres, blending per call,
// degenerate draws, the shared vertex buffer and the frame read-back.
#include <catch2/catch.hpp>

#include "gui/fltk/gles2_programs.h"
#include "gui_test_util.h"

using namespace guitest;

TEST_CASE("A point at (10, 10) lands on the pixel centre scaled by the pixel scale", "[gles2]") {
    for (int scale : {1, 2}) {
        Frame frame(scale);
        fl_color(FL_BLACK);
        fl_point(10, 10);
        // 10*s + 0.5 is the centre of device pixel 10*s.
        CHECK_FALSE(isWhite(devicePixel(10 * scale, 10 * scale)));
        CHECK(isWhite(devicePixel(10 * scale + 1, 10 * scale)));
        CHECK(isWhite(devicePixel(10 * scale - 1, 10 * scale)));
    }
}

TEST_CASE("Lines blend only when the current alpha is not opaque, and the previous mode comes back", "[gles2]") {
    Frame frame;
    gles2_blend_mode = GLES2_BLEND_ADD;
    fl_color(FL_RED);
    fl_line(0, 5, 20, 5);
    CHECK_FALSE(glIsEnabled(GL_BLEND));
    CHECK(gles2_blend_mode == GLES2_BLEND_ADD);

    fl_set_alpha(128);
    fl_color(FL_RED);
    fl_line(0, 7, 20, 7);
    CHECK(glIsEnabled(GL_BLEND));
    CHECK(gles2_blend_mode == GLES2_BLEND_ADD);
    // Half red over white.
    auto p = devicePixel(10, 7);
    CHECK(p[0] == 255);
    CHECK(p[1] > 100);
    CHECK(p[1] < 160);
    fl_set_alpha(255);
    gles2_blend_mode = GLES2_BLEND_NONE;
}

TEST_CASE("Degenerate draws issue nothing", "[gles2]") {
    Frame frame;
    fl_color(FL_BLACK);
    SECTION("line pairs with an odd count") {
        const int points[6] = {0, 0, 10, 0, 10, 10};
        gles2_draw_line_pairs(points, 3);
        CHECK(isWhite(devicePixel(5, 0)));
        gles2_draw_line_pairs(points, 2);
        CHECK_FALSE(isWhite(devicePixel(5, 0)));
        // The end pixel of each pair is lit as well.
        CHECK_FALSE(isWhite(devicePixel(10, 0)));
    }
    SECTION("a pie of sweep 0 has no vertices; an arc of sweep 0 is one point") {
        gles2_draw_arc(10, 10, 20, 20, true, 30, 0);
        CHECK(gles2_vertex_buffer_count() == 0);
        gles2_draw_arc(10, 10, 20, 20, false, 30, 0);
        CHECK(gles2_vertex_buffer_count() == 2);
    }
    SECTION("an arc of width 1 steps by the smallest angle") {
        gles2_draw_arc(10, 10, 1, 20, false, 0, 90);
        const double alpha = std::acos(1 - 0.0625);
        const int steps = int(std::ceil((M_PI / 2) / (2 * alpha)));
        CHECK(gles2_vertex_buffer_count() == uint32_t(2 * (steps + 1)));
    }
}

TEST_CASE("The shared vertex buffer lets a very large draw's storage go", "[gles2]") {
    Frame frame;
    fl_color(FL_BLACK);
    std::vector<int> points(2 * 70000);
    for (size_t i = 0; i < points.size(); i += 2) {
        points[i] = int(i % 200);
        points[i + 1] = 300;
    }
    gles2_draw_polyline(points.data(), 70000);
    CHECK(gles2_vertex_buffer_capacity() > kGles2VertexBufferKeep);
    fl_point(1, 1);
    CHECK(gles2_vertex_buffer_capacity() < 64);
    fl_point(2, 1);
    CHECK(gles2_vertex_buffer_capacity() < 64);
}

TEST_CASE("The frame read-back takes a logical block at any pixel scale", "[gles2]") {
    for (int scale : {1, 2}) {
        Frame frame(scale);
        fl_rectf(10, 20, 30, 10, FL_BLUE);
        const std::string png = frame.window.screenshot(10, 20, 30, 10);
        Picture p;
        REQUIRE(decodePng(png, p));
        CHECK(p.width == 30 * scale);
        CHECK(p.height == 10 * scale);
        // Every pixel of the block is the rectangle's blue.
        bool allBlue = true;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* px = p.pixel(x, y);
                allBlue = allBlue && px[0] == 0 && px[1] == 0 && px[2] == 255;
            }
        CHECK(allBlue);
        CHECK(frame.window.screenshot(0, 0, 0, 5).empty());
    }
}
