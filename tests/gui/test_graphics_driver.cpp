// The graphics driver: colours through the map, the clip and matrix stacks,
// and the vertex list, observed through a recording painter.
#include <catch2/catch.hpp>

#include <cmath>

#include "gui/fltk/Fl_Device.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

std::string rgb(const PainterCall& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

}  // namespace

TEST_CASE("The colour map holds the system colours, the grey ramp and the colour cube", "[driver][color]") {
    struct Case {
        Fl_Color index;
        unsigned value;
    };
    const Case cases[] = {
        {0, 0x00000000},  {1, 0xFF000000},  {15, 0x00008000},  {16, 0xA8A89800}, {22, 0x9C9CA800},
        {31, 0xA0A0A000}, {32, 0x00000000}, {33, 0x0D0D0D00},  {34, 0x1A1A1A00}, {49, 0xC0C0C000},
        {54, 0xF5F5F500}, {55, 0xFFFFFF00}, {56, 0x00000000},  {88, 0xFF000000}, {63, 0x00FF0000},
        {216, 0x0000FF00}, {255, 0xFFFFFF00}, {57, 0x00240000}, {64, 0x3F000000}, {96, 0x0000003F << 8},
    };
    for (const Case& c : cases) {
        INFO("index " << c.index);
        CHECK(fl_cmap[c.index] == c.value);
    }
    // Cube order: 56 + 40*B + 8*R + G.
    uchar r, g, b;
    Fl::get_color(56 + 40 * 2 + 8 * 3 + 5, r, g, b);
    CHECK(int(r) == 0xBF);
    CHECK(int(g) == 0xB6);
    CHECK(int(b) == 0x7F);
}

TEST_CASE("Colours reach the painter as bytes: indices through the map, RGB values as they are", "[driver][color]") {
    Recording rec;
    struct Case {
        Fl_Color colour;
        const char* bytes;
    };
    const Case cases[] = {{0, "000000"}, {0xFF000000, "ff0000"}, {255, "ffffff"}, {FL_RED, "ff0000"},
                          {0x12345600, "123456"}, {0x123456FF, "123456"}};
    for (const Case& c : cases) {
        fl_color(c.colour);
        fl_point(1, 1);
        INFO(std::hex << c.colour);
        CHECK(rgb(rec.painter.calls.back()) == c.bytes);
        CHECK(int(rec.painter.calls.back().a) == 255);
    }
    fl_color(FL_RED);
    CHECK(fl_color() == 0xFF000000);
    fl_set_alpha(100);
    fl_color(FL_BLUE);
    fl_point(1, 1);
    CHECK(int(rec.painter.calls.back().a) == 100);
    fl_set_alpha(255);
    fl_color_with_alpha(FL_GREEN, 128);
    fl_point(1, 1);
    CHECK(rgb(rec.painter.calls.back()) == "00ff00");
    CHECK(int(rec.painter.calls.back().a) == 128);
    fl_set_alpha(128);
    fl_color_with_alpha(FL_GREEN, 200);
    CHECK(int(gles2_current_color.a) == 200 * 128 / 255);
    fl_set_alpha(255);
}

TEST_CASE("A changed colour map entry reaches the painter and the colour queries", "[driver][color]") {
    struct RestoreEntry {
        Fl_Color index;
        unsigned saved = Fl::get_color(index);
        ~RestoreEntry() { Fl::set_color(index, saved); }
    } restore{FL_BACKGROUND_COLOR};
    Fl::set_color(FL_BACKGROUND_COLOR, 0xFEFEFE00);
    CHECK(Fl::get_color(FL_BACKGROUND_COLOR) == 0xFEFEFE00);
    uchar r, g, b;
    Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
    CHECK((int(r) == 0xFE && int(g) == 0xFE && int(b) == 0xFE));
    Recording rec;
    fl_color(FL_BACKGROUND_COLOR);
    fl_point(1, 1);
    CHECK(rgb(rec.painter.calls.back()) == "fefefe");
    // Words beyond the map are colours of their own, never entries.
    Fl::set_color(0x12345600, 0);
    CHECK(Fl::get_color(0x12345600) == 0x12345600);
}

TEST_CASE("Colour averages and contrast", "[driver][color]") {
    CHECK(fl_color_average(FL_BLACK, FL_BLACK, 0.5f) == FL_BLACK);
    CHECK(fl_color_average(0, 0, 0.3f) == 56);
    CHECK(fl_color_average(FL_WHITE, FL_BLACK, 0.5f) == 0x7F7F7F00);
    CHECK(fl_color_average(0xFF000000, 0x0000FF00, 0.25f) == 0x3F00BF00);
    CHECK(fl_inactive(FL_BLACK) == fl_color_average(FL_BLACK, 49, 0.33f));
    // Luminances 0 and 255 differ enough; near greys fall back to black or white.
    CHECK(fl_contrast(FL_BLACK, FL_WHITE) == FL_BLACK);
    CHECK(fl_contrast(FL_WHITE, FL_BLACK) == FL_WHITE);
    CHECK(fl_contrast(FL_BACKGROUND_COLOR, FL_WHITE) == FL_BLACK);
    CHECK(fl_contrast(FL_BACKGROUND_COLOR, FL_DARK3) == FL_BACKGROUND_COLOR);
    CHECK(fl_contrast(0x80808000, 0x70707000) == FL_WHITE);
}

TEST_CASE("Shapes reach the painter as the driver maps them", "[driver]") {
    Recording rec;
    fl_rect(1, 2, 0, 5);
    fl_rectf(1, 2, 5, 0);
    fl_arc(0, 0, 0, 10, 0, 90);
    fl_pie(0, 0, 10, -1, 0, 90);
    CHECK(rec.painter.calls.empty());

    fl_rect(1, 2, 3, 4);
    fl_rectf(5, 6, 7, 8);
    fl_xyline(1, 2, 9);
    fl_yxline(1, 2, 9);
    fl_xyline(1, 2, 3, 4, 5);
    fl_yxline(1, 2, 3, 4);
    fl_loop(0, 0, 10, 0, 5, 5);
    fl_polygon(0, 0, 10, 0, 5, 5);
    fl_polygon(0, 0, 10, 0, 10, 10, 0, 10);
    fl_pie(1, 2, 30, 40, 45, -90);
    const char* expected[] = {
        "drawRect(1,2,3,4)",
        "fillRect(5,6,7,8)",
        "drawLine(1,2,9,2)",
        "drawLine(1,2,1,9)",
        "drawPolyline(1,2,3,2,3,4,5,4)",
        "drawPolyline(1,2,1,3,4,3)",
        "drawLoop(0,0,10,0,5,5)",
        "drawVertices(5,3,0,0,0,0,10,0,5,5)",
        "drawVertices(2,3,0,0,0,0,10,0,5,5)",
        "drawVertices(4,6,0,0,0,0,10,0,10,10,0,0,10,10,0,10)",
        "drawPie(1,2,30,40;45,-90)",
    };
    REQUIRE(rec.painter.calls.size() == std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const std::string d = rec.painter.calls[i].describe();
        CHECK(d.substr(0, d.find(' ')) == expected[i]);
    }
}

TEST_CASE("The clip stack intersects, overflows and underflows without changing", "[driver][clip]") {
    Recording rec;
    Fl_Graphics_Driver* d = fl_graphics_driver;
    REQUIRE(d->clip_depth() == 0);

    SECTION("a clip outside the current one clips everything until it is popped") {
        fl_push_clip(10, 10, 20, 20);
        fl_push_clip(100, 100, 5, 5);
        fl_rectf(0, 0, 50, 50);
        CHECK(rec.painter.calls.back().describe().find("clip=100,100,0,0") != std::string::npos);
        int X, Y, W, H;
        CHECK(fl_clip_box(0, 0, 50, 50, X, Y, W, H) == 2);
        CHECK(fl_not_clipped(0, 0, 50, 50) == 0);
        fl_pop_clip();
        fl_rectf(0, 0, 50, 50);
        CHECK(rec.painter.calls.back().describe().find("clip=10,10,20,20") != std::string::npos);
        fl_pop_clip();
        CHECK(rec.painter.calls.back().slot == "clearClip");
    }
    SECTION("the 32nd push is refused with a message; the next pop removes the 31st") {
        StderrCapture err;
        for (int i = 0; i < 31; ++i) fl_push_clip(i, 0, 100, 100);
        CHECK(d->clip_depth() == 31);
        CHECK(err.text().empty());
        fl_push_clip(50, 0, 10, 10);
        CHECK(err.text() == "fl_push_clip: clip stack overflow!\n\n");
        CHECK(d->clip_depth() == 31);
        CHECK(d->clip_region()->x == 30);
        fl_push_no_clip();
        CHECK(err.text().find("fl_push_no_clip: clip stack overflow!\n\n") != std::string::npos);
        fl_pop_clip();
        CHECK(d->clip_region()->x == 29);
        while (d->clip_depth() > 0) fl_pop_clip();
    }
    SECTION("popping an empty stack prints the underflow and leaves clipping off") {
        StderrCapture err;
        fl_pop_clip();
        CHECK(err.text() == "fl_pop_clip: clip stack underflow!\n\n");
        CHECK(d->clip_depth() == 0);
        CHECK(d->clip_region() == nullptr);
        CHECK(rec.painter.calls.back().slot == "clearClip");
    }
    SECTION("touching edges are visible; clip_box cuts") {
        fl_push_clip(10, 10, 20, 20);
        CHECK(fl_not_clipped(0, 0, 10, 10) == 1);
        CHECK(fl_not_clipped(30, 30, 5, 5) == 1);
        CHECK(fl_not_clipped(31, 10, 5, 5) == 0);
        CHECK(fl_not_clipped(-10, 0, 10, 100) == 0);
        int X, Y, W, H;
        CHECK(fl_clip_box(0, 15, 15, 100, X, Y, W, H) == 0);
        CHECK((X == 10 && Y == 15 && W == 5 && H == 15));
        CHECK(fl_clip_box(30, 10, 5, 5, X, Y, W, H) == 2);
        fl_push_no_clip();
        CHECK(fl_clip_box(0, 15, 15, 100, X, Y, W, H) == 0);
        CHECK((X == 0 && W == 15 && H == 100));
        fl_pop_clip();
        fl_pop_clip();
    }
    SECTION("a zero-size push turns clipping off for its level") {
        fl_push_clip(10, 10, 0, 0);
        CHECK(d->clip_depth() == 1);
        CHECK(d->clip_region() == nullptr);
        fl_pop_clip();
    }
}

TEST_CASE("The matrix stack holds 32 matrices and reports misuse", "[driver]") {
    Recording rec;
    StderrCapture err;
    Fl_Graphics_Driver* d = fl_graphics_driver;
    fl_pop_matrix();
    CHECK(err.text() == "fl_pop_matrix(): matrix stack underflow.\n");
    for (int i = 0; i < 32; ++i) fl_push_matrix();
    CHECK(d->matrix_depth() == 32);
    fl_push_matrix();
    CHECK(err.text().find("fl_push_matrix(): matrix stack overflow.\n") != std::string::npos);
    CHECK(d->matrix_depth() == 32);
    fl_mult_matrix(2, 0, 0, 2, 5, 5);
    fl_pop_matrix();
    CHECK(d->current_matrix().a == 1);
    while (d->matrix_depth() > 0) fl_pop_matrix();
}

TEST_CASE("Paths: repeated points stored once, loops closed, curves and arcs stepped", "[driver][path]") {
    Recording rec;
    Fl_Graphics_Driver* d = fl_graphics_driver;

    SECTION("a repeated integer point is stored once") {
        fl_begin_line();
        fl_vertex(1.2, 2.7);
        fl_vertex(1.9, 2.1);
        fl_vertex(3, 4);
        CHECK(d->vertex_count() == 2);
        fl_end_line();
        CHECK(rec.painter.calls.back().describe().rfind("drawPolyline(1,2,3,4)", 0) == 0);
    }
    SECTION("end_loop closes with the first point, whether or not the caller repeated it") {
        for (bool repeat : {false, true}) {
            fl_begin_loop();
            fl_vertex(0, 0);
            fl_vertex(10, 0);
            fl_vertex(10, 10);
            if (repeat) fl_vertex(0, 0);
            fl_end_loop();
            CHECK(rec.painter.calls.back().describe().rfind("drawVertices(2,4,0,0,0,0,10,0,10,10,0,0)", 0) == 0);
        }
    }
    SECTION("points and short lines") {
        fl_begin_points();
        fl_vertex(1, 1);
        fl_vertex(2, 2);
        fl_end_points();
        CHECK(rec.painter.calls.back().describe().rfind("drawVertices(0,2,0,0,1,1,2,2)", 0) == 0);
        fl_begin_line();
        fl_vertex(5, 5);
        fl_end_line();
        CHECK(rec.painter.calls.back().describe().rfind("drawVertices(0,1,0,0,5,5)", 0) == 0);
    }
    SECTION("a curve's step count follows from the larger twice-triangle area") {
        fl_begin_line();
        fl_curve(0, 0, 100, 0, 0, 100, 100, 100);
        // Areas 20000 and 0: n = trunc(sqrt(20000) / 4) = 35, so 34
        // intermediate points between the two ends.
        CHECK(d->vertex_count() == 36);
        fl_end_line();
        fl_begin_line();
        fl_curve(0, 0, 1, 1, 2, 2, 3, 3);
        CHECK(d->vertex_count() == 2);
        fl_end_line();
    }
    SECTION("an arc steps by 2*ceil(|sweep| / 2*alpha)") {
        fl_begin_line();
        fl_arc(100.0, 100.0, 50.0, 0.0, 90.0);
        const double alpha = std::acos(1 - 0.125 / 50);
        const int steps = 2 * int(std::ceil((M_PI / 2) / (2 * alpha)));
        CHECK(d->vertex_count() == steps + 1);
        CHECK(d->vertex_points()[0] == 150);
        CHECK(d->vertex_points()[1] == 100);
        CHECK(d->vertex_points()[2 * steps] == 100);
        CHECK(d->vertex_points()[2 * steps + 1] == 50);
        fl_end_line();
    }
    SECTION("transformed vertices round to even; vertices truncate after the matrix") {
        fl_begin_line();
        fl_transformed_vertex(2.5, 3.5);
        fl_push_matrix();
        fl_mult_matrix(2, 0, 0, 2, 0.5, 0);
        fl_vertex(-1.5, 1.7);
        fl_pop_matrix();
        CHECK(d->vertex_points()[0] == 2);
        CHECK(d->vertex_points()[1] == 4);
        CHECK(d->vertex_points()[2] == -2);
        CHECK(d->vertex_points()[3] == 3);
        fl_end_line();
    }
}

TEST_CASE("Polygons of any vertex count fill, holes included", "[driver][path]") {
    Recording rec;
    Fl_Graphics_Driver* d = fl_graphics_driver;

    SECTION("three and four vertices keep their own forms") {
        fl_begin_polygon();
        fl_vertex(0, 0);
        fl_vertex(10, 0);
        fl_vertex(10, 10);
        fl_vertex(0, 0);
        fl_end_polygon();
        CHECK(rec.painter.calls.size() == 2);
        CHECK(rec.painter.calls[0].ints[0] == paint::ModeTriangleStrip);
    }
    SECTION("five vertices fill as triangles covering the area") {
        // The arrow head of "->": a triangle with two points on its base.
        fl_begin_polygon();
        fl_vertex(0, 80);
        fl_vertex(80, 0);
        fl_vertex(0, -80);
        fl_vertex(0, -40);
        fl_vertex(0, 40);
        fl_end_polygon();
        REQUIRE(rec.painter.calls.size() == 1);
        const PainterCall& c = rec.painter.calls[0];
        CHECK(c.ints[0] == paint::ModeTriangles);
        CHECK(c.ints[1] % 3 == 0);
        double area = 0;
        for (size_t t = 4; t + 5 < c.ints.size(); t += 6)
            area += std::fabs(double(c.ints[t + 2] - c.ints[t]) * (c.ints[t + 5] - c.ints[t + 1]) -
                              double(c.ints[t + 4] - c.ints[t]) * (c.ints[t + 3] - c.ints[t + 1])) /
                    2;
        CHECK(area == Approx(80.0 * 160 / 2).epsilon(0.01));
    }
    SECTION("a complex polygon's inner loop is a hole") {
        fl_begin_complex_polygon();
        for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) fl_vertex(x, y);
        fl_gap();
        for (auto [x, y] : {std::pair{25, 25}, {75, 25}, {75, 75}, {25, 75}}) fl_vertex(x, y);
        fl_end_complex_polygon();
        CHECK(d->sub_loop_count() == 2);
        CHECK(d->sub_loop_sizes()[0] == 5);
        REQUIRE(rec.painter.calls.size() == 1);
        const PainterCall& c = rec.painter.calls[0];
        double area = 0;
        for (size_t t = 4; t + 5 < c.ints.size(); t += 6)
            area += std::fabs(double(c.ints[t + 2] - c.ints[t]) * (c.ints[t + 5] - c.ints[t + 1]) -
                              double(c.ints[t + 4] - c.ints[t]) * (c.ints[t + 3] - c.ints[t + 1])) /
                    2;
        CHECK(area == Approx(10000 - 2500));
    }
    SECTION("a sub-loop of two points is dropped by the gap") {
        fl_begin_complex_polygon();
        fl_vertex(0, 0);
        fl_vertex(5, 5);
        fl_gap();
        CHECK(d->vertex_count() == 0);
        CHECK(d->sub_loop_count() == 0);
        fl_end_complex_polygon();
    }
    SECTION("a circle alone is a disc in a polygon and a ring in a loop") {
        fl_begin_polygon();
        fl_circle(50, 50, 10);
        fl_end_polygon();
        fl_begin_loop();
        fl_circle(50, 50, 10);
        fl_end_loop();
        REQUIRE(rec.painter.calls.size() == 2);
        CHECK(rec.painter.calls[0].describe().rfind("drawPie(40,40,20,20;0,360)", 0) == 0);
        CHECK(rec.painter.calls[1].describe().rfind("drawArc(40,40,20,20;0,360)", 0) == 0);
    }
}

TEST_CASE("Rounded rectangles are drawn from arcs, pies and rectangles", "[driver]") {
    Recording rec;
    fl_rounded_rectf(10, 10, 40, 20, FL_RED, 50);
    // e = 50 * 20 / 200 = 5, f = 10.
    CHECK(rec.painter.of("drawPie").size() == 4);
    CHECK(rec.painter.of("fillRect").size() == 5);
    CHECK(rec.painter.calls[0].describe().rfind("drawPie(10,10,10,10;90,90) #ff0000", 0) == 0);
    CHECK(rec.painter.calls.back().describe().rfind("fillRect(15,15,30,10)", 0) == 0);
    rec.painter.calls.clear();
    fl_rounded_rect(0, 0, 40, 20, 4);
    CHECK(rec.painter.of("drawArc").size() == 4);
    CHECK(rec.painter.of("drawLine").size() == 4);
    CHECK(rec.painter.calls[4].describe().rfind("drawLine(5,0,37,0)", 0) == 0);
}
