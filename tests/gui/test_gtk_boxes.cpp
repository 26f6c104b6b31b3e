// The "gtk+" box set and its registration.
#include <catch2/catch.hpp>

#include <array>
#include <cstdio>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"
#include "box_test_util.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

TEST_CASE("Gtk+ boxes: highlight lines, fill and cut-corner outline", "[fltk][box][gtk]") {
    SchemeTableGuard guard;
    clearThemeTypes();
    REQUIRE(fl_define_FL_GTK_UP_BOX() == 42);
    Recording rec;
    const Fl_Color c = 0x8CA8C800;
    auto shade = [&](Fl_Color base, float f) { return rgbOf(fl_color_average(base, c, f)); };
    SECTION("up box") {
        Fl::get_boxtype(42)(10, 20, 40, 30, c);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 9);
        CHECK(lines[0].ints == std::vector<int>{12, 21, 47, 21});
        CHECK(lines[0].r == shade(FL_WHITE, 0.5f)[0]);
        CHECK(lines[2].ints == std::vector<int>{12, 22, 47, 22});
        CHECK(rgbOf(lines[2]) == shade(FL_WHITE, 0.4f));
        CHECK(rgbOf(lines[7]) == shade(FL_BLACK, 0.1f));
        CHECK(lines[8].ints == std::vector<int>{48, 22, 48, 47});
        // The outline is closed back at its first point.
        // drawVertices(mode 2 = line strip, count, dx, dy, points...).
        const auto loops = rec.painter.of("drawVertices");
        REQUIRE(loops.size() == 1);
        CHECK(loops[0].ints == std::vector<int>{2, 9, 0, 0, 10, 22, 12, 20, 47, 20, 49, 22, 49, 47, 47, 49, 12, 49,
                                                10, 47, 10, 22});
        CHECK(rgbOf(loops[0]) == shade(FL_BLACK, 0.5f));
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() == 1);
        CHECK(fills[0].ints == std::vector<int>{12, 25, 36, 23});
        CHECK(rgbOf(fills[0]) == rgbOf(c));
    }
    SECTION("down frame: the last line goes up the left side and along the top") {
        Fl::get_boxtype(45)(0, 0, 20, 10, c);
        const auto lines = rec.painter.of("drawPolyline");
        REQUIRE(lines.size() == 1);
        CHECK(lines[0].ints == std::vector<int>{2, 8, 2, 2, 18, 2});
        CHECK(rgbOf(lines[0]) == shade(FL_BLACK, 0.05f));
        CHECK(rec.painter.of("drawLine").size() == 2);
        CHECK(rec.painter.of("drawVertices").size() == 1);
    }
    SECTION("thin frames exchange their colours") {
        Fl::get_boxtype(48)(0, 0, 20, 10, c);
        const auto up = rec.painter.of("drawLine");
        rec.painter.calls.clear();
        Fl::get_boxtype(49)(0, 0, 20, 10, c);
        const auto down = rec.painter.of("drawLine");
        REQUIRE((up.size() == 4 && down.size() == 4));
        CHECK(rgbOf(up[0]) == rgbOf(down[2]));
        CHECK(rgbOf(up[2]) == rgbOf(down[0]));
        CHECK(up[0].ints == down[0].ints);
    }
    SECTION("round boxes: nothing when one pixel high") {
        Fl::get_boxtype(50)(0, 0, 30, 1, c);
        Fl::get_boxtype(51)(0, 0, 30, 1, c);
        CHECK(rec.painter.calls.empty());
    }
    SECTION("round up box: fill, 7 pairs of half outlines, one closed outline") {
        Fl::get_boxtype(50)(0, 0, 40, 20, c);
        const auto pies = rec.painter.of("drawPie");
        REQUIRE(pies.size() == 2);
        CHECK(pies[0].ints == std::vector<int>{22, 2, 16, 16});
        CHECK(rec.painter.of("drawArc").size() == 7u * 2u * 2u + 2u);
        CHECK(rgbOf(rec.painter.calls.back()) == shade(FL_BLACK, 0.5f));
    }
    SECTION("inactive: the fill averaged with 49, the shades too") {
        ActiveLook look(0);
        Fl::get_boxtype(47)(0, 0, 20, 10, c);
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() == 1);
        CHECK(rgbOf(fills[0]) == rgbOf(fl_color_average(c, 49, 0.33f)));
        CHECK(rgbOf(rec.painter.calls[0]) == rgbOf(fl_inactive(fl_color_average(FL_BLACK, c, 0.4f))));
    }
}

TEST_CASE("The gtk+ set registers 42-51 and takes 30-33 over", "[fltk][box][gtk][scheme]") {
    SchemeTableGuard guard;
    clearThemeTypes();
    SECTION("gtk+: 42-51, and it takes 30-33 over from an earlier scheme") {
        Fl::scheme("plastic");
        Fl_Box_Draw_F* plasticUp = Fl::get_boxtype(30);
        Fl::scheme("gtk+");
        CHECK(Fl::get_boxtype(30) != plasticUp);
        CHECK(Fl::get_boxtype(30) == Fl::get_boxtype(42));
        CHECK(Fl::get_boxtype(33) == Fl::get_boxtype(50));
        CHECK(Fl::box_dx(30) == 1);
        for (int t = 2; t <= 9; ++t) CHECK(Fl::get_boxtype(t) == Fl::get_boxtype(42 + t - 2));
        CHECK(Fl::get_boxtype(22) == Fl::get_boxtype(50));
        CHECK(Fl::get_boxtype(23) == Fl::get_boxtype(51));
        CHECK(fl_define_FL_GTK_UP_BOX() == 42);
    }
    SECTION("the switch reaches the gtk+ look") {
        Fl::scheme("gtk+");
        CHECK(Fl::get_boxtype(FL_UP_BOX) == Fl::get_boxtype(42));
        CHECK(Fl::get_boxtype(FL_THIN_DOWN_FRAME) == Fl::get_boxtype(49));
    }
}
