// The round boxes, the "plastic" box set, their registration
// and the plastic tile's colour lines.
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

TEST_CASE("Round parts: inset limits, arcs and straight sides", "[fltk][box][round]") {
    Recording rec;
    SECTION("a shape one pixel across after the inset draws nothing") {
        fl_draw_round_part(FL_ROUND_OUTLINE, 0, 0, 20, 3, 1);
        fl_draw_round_part(FL_ROUND_FILL, 0, 0, 1, 20, 0);
        fl_draw_round_part(FL_ROUND_UPPER_LEFT, 0, 0, 3, 3, 5);
        CHECK(rec.painter.calls.empty());
    }
    SECTION("wide outline: two arcs and both long sides") {
        fl_draw_round_part(FL_ROUND_OUTLINE, 10, 20, 40, 12, 0);
        const auto arcs = rec.painter.of("drawArc");
        REQUIRE(arcs.size() == 2);
        CHECK(arcs[0].ints == std::vector<int>{38, 20, 12, 12});
        CHECK(arcs[1].ints == std::vector<int>{10, 20, 12, 12});
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 2);
        CHECK(lines[0].ints == std::vector<int>{15, 31, 45, 31});
        CHECK(lines[1].ints == std::vector<int>{15, 20, 45, 20});
    }
    SECTION("tall upper-left half: only the left side") {
        fl_draw_round_part(FL_ROUND_UPPER_LEFT, 0, 0, 10, 30, 1);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 1);
        CHECK(lines[0].ints == std::vector<int>{1, 4, 1, 26});
    }
    SECTION("fill: pies and the middle, the diameter rounded down to even") {
        fl_draw_round_part(FL_ROUND_FILL, 0, 0, 9, 30, 0);
        CHECK(rec.painter.of("drawPie").size() == 2);
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() == 1);
        CHECK(fills[0].ints == std::vector<int>{0, 4, 9, 22});
    }
    SECTION("an inset too large for the box is cut to fit") {
        fl_draw_round_part(FL_ROUND_OUTLINE, 0, 0, 9, 9, 6);
        // inset 4: a 1-pixel shape, nothing; 5 × 5 at inset 2 draws.
        CHECK(rec.painter.calls.empty());
        fl_draw_round_part(FL_ROUND_OUTLINE, 0, 0, 9, 9, 2);
        const auto arcs = rec.painter.of("drawArc");
        REQUIRE(arcs.size() == 2);
        CHECK(arcs[0].ints == std::vector<int>{2, 2, 5, 5});
    }
}

TEST_CASE("Round boxes: fill, ramp letters and the inactive look", "[fltk][box][round]") {
    Recording rec;
    for (int active : {1, 0}) {
        INFO("active " << active);
        ActiveLook look(active);
        rec.painter.calls.clear();
        fl_round_up_box(0, 0, 20, 20, FL_RED);
        REQUIRE(!rec.painter.calls.empty());
        const PainterCall& fill = rec.painter.calls.front();
        CHECK(fill.slot == "drawPie");
        CHECK(fill.ints == std::vector<int>{2, 2, 16, 16});
        CHECK(rgbOf(fill) == rgbOf(active ? FL_RED : fl_color_average(FL_RED, 49, 0.33f)));
        // The closing outline in letter A: black, or 43 when inactive.
        CHECK(rgbOf(rec.painter.calls.back()) == rgbOf(active ? FL_GRAY0 : Fl_Color(43)));
    }
    SECTION("a round box one pixel high draws nothing") {
        rec.painter.calls.clear();
        fl_round_down_box(0, 0, 20, 1, FL_RED);
        CHECK(rec.painter.calls.empty());
    }
}

TEST_CASE("Plastic boxes fall back to simpler looks when small", "[fltk][box][plastic]") {
    SchemeTableGuard guard;
    clearThemeTypes();
    REQUIRE(fl_define_FL_PLASTIC_UP_BOX() == 34);
    Recording rec;
    const Fl_Color c = FL_BACKGROUND_COLOR;
    auto narrow = [&](int w, int h) {
        const auto fills = rec.painter.of("fillRect");
        return fills.size() == 1 && fills[0].ints == std::vector<int>{1, 1, w - 2, h - 2} &&
               rgbOf(fills[0]) == rgbOf(fl_plastic_shade_color('R', c)) && rec.painter.of("drawArc").empty() &&
               rec.painter.of("drawPolyline").empty() && rec.painter.of("drawLine").size() == 4;
    };
    SECTION("up box 8 x 8 is the thin up box: its shading letters and one frame circuit") {
        Fl::get_boxtype(34)(0, 0, 8, 8, c);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(!lines.empty());
        // "RQOQSUWQ": first line in R, then Q; frame "IJLM" one circuit of
        // four three-point lines.
        CHECK(rgbOf(lines[0]) == rgbOf(fl_plastic_shade_color('R', c)));
        CHECK(lines[0].ints == std::vector<int>{2, 1, 5, 1});
        CHECK(rec.painter.of("drawPolyline").size() == 4);
        rec.painter.calls.clear();
        Fl::get_boxtype(38)(0, 0, 8, 8, c);
        CHECK(rec.painter.of("drawLine").size() == lines.size());
    }
    SECTION("up box 9 x 9 shades with the full up string") {
        Fl::get_boxtype(34)(0, 0, 9, 9, c);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() >= 2);
        CHECK(rgbOf(lines[0]) == rgbOf(fl_plastic_shade_color('R', c)));
        CHECK(rgbOf(lines[1]) == rgbOf(fl_plastic_shade_color('Q', c)));
    }
    SECTION("up box 4 x 4 is the narrow box") {
        Fl::get_boxtype(34)(0, 0, 4, 4, c);
        CHECK(narrow(4, 4));
    }
    SECTION("down box 6 x 20 is the narrow box") {
        Fl::get_boxtype(35)(0, 0, 6, 20, c);
        CHECK(narrow(6, 20));
    }
    SECTION("an empty box draws nothing") {
        Fl::get_boxtype(35)(0, 0, 0, 20, c);
        Fl::get_boxtype(34)(0, 0, 5, 0, c);
        CHECK(rec.painter.calls.empty());
    }
}

TEST_CASE("Plastic frames and shading: letters and the inactive ramp", "[fltk][box][plastic]") {
    SchemeTableGuard guard;
    clearThemeTypes();
    fl_define_FL_PLASTIC_UP_BOX();
    Recording rec;
    const Fl_Color c = 0x8CA8C800;
    SECTION("up frame: two circuits, outer one touching the box's edges") {
        Fl::get_boxtype(36)(10, 20, 30, 16, c);
        const auto lines = rec.painter.of("drawPolyline");
        REQUIRE(lines.size() == 8);
        // b = 3: bottom line at y + h - 1, from x + 3 to x + w - 4, then up
        // to the right side.
        CHECK(lines[0].ints == std::vector<int>{13, 35, 36, 35, 39, 32});
        CHECK(lines[3].ints == std::vector<int>{10, 23, 10, 32, 13, 35});
        CHECK(lines[4].ints == std::vector<int>{13, 34, 36, 34, 38, 32});
        const char letters[] = "KLDIIJLM";
        for (int i = 0; i < 8; ++i) CHECK(rgbOf(lines[size_t(i)]) == rgbOf(fl_plastic_shade_color(letters[i], c)));
    }
    SECTION("inactive: the squeezed ramp, the box colour kept") {
        ActiveLook look(0);
        CHECK(fl_frame_letter_color('K') == 47);
        CHECK(fl_plastic_shade_color('K', c) == fl_color_average(47, c, 0.75f));
        Fl::get_boxtype(34)(0, 0, 40, 20, c);
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() == 1);
        // The middle letter of "RVQNOPQRSTUVWVQ" is R: ramp 49 when inactive.
        CHECK(rgbOf(fills[0]) == rgbOf(fl_color_average(49, c, 0.75f)));
    }
    SECTION("wide up round: circuits of pies, then the middle and one frame") {
        Fl::get_boxtype(40)(0, 0, 60, 20, c);
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() == 1);
        // Seven circuits move the rectangle in by 7 and d from 10 down to 3.
        CHECK(fills[0].ints == std::vector<int>{10, 7, 41, 7});
        CHECK(rgbOf(fills[0]) == rgbOf(fl_plastic_shade_color('R', c)));
        // 6 pies per circuit, 2 to close; 6 frame arcs.
        CHECK(rec.painter.of("drawPie").size() == 7u * 6u + 2u);
        CHECK(rec.painter.of("drawArc").size() == 6u);
    }
}

TEST_CASE("Scheme sets register their types and the switch copies them", "[fltk][box][scheme]") {
    SchemeTableGuard guard;
    clearThemeTypes();
    SECTION("plastic: 34-41 and 30-33, thin frames reuse the frames") {
        Fl::scheme("plastic");
        for (int t = 30; t <= 41; ++t) CHECK(Fl::box_set(t));
        CHECK(Fl::get_boxtype(30) == Fl::get_boxtype(34));
        CHECK(Fl::get_boxtype(31) == Fl::get_boxtype(34));
        CHECK(Fl::get_boxtype(32) == Fl::get_boxtype(40));
        CHECK(Fl::get_boxtype(39) == Fl::get_boxtype(35));
        const int copies[][2] = {{2, 34}, {3, 35}, {4, 36}, {5, 37}, {6, 38}, {7, 39}, {8, 36}, {9, 37}, {22, 40}, {23, 41}};
        for (const auto& c : copies) {
            INFO("type " << c[0]);
            CHECK(Fl::get_boxtype(c[0]) == Fl::get_boxtype(c[1]));
            CHECK(Fl::box_dx(c[0]) == Fl::box_dx(c[1]));
        }
        CHECK(Fl::box_dx(FL_UP_BOX) == 4);
    }
    SECTION("every scheme switches, and the default look has the round boxes") {
        for (const char* name : {"plastic", "orvo_theme", "gleam"}) {
            Fl::scheme(name);
            INFO(name);
            CHECK(Fl::get_boxtype(FL_UP_BOX) != fl_up_box);
        }
        Fl::scheme(nullptr);
        CHECK(Fl::get_boxtype(FL_ROUND_UP_BOX) == fl_round_up_box);
        CHECK(Fl::get_boxtype(FL_ROUND_DOWN_BOX) == fl_round_down_box);
        CHECK(Fl::box_dw(FL_ROUND_DOWN_BOX) == 6);
    }
}

TEST_CASE("The plastic tile follows the background colour", "[fltk][box][plastic]") {
    SchemeTableGuard guard;
    ToolkitState state;
    static int made = 0, released = 0;
    static const char* const* seen = nullptr;
    made = released = 0;
    seen = nullptr;
    fl_plastic_tile_hooks.make = [](const char* const* xpm) -> Fl_Image* {
        ++made;
        seen = xpm;
        return reinterpret_cast<Fl_Image*>(&made);
    };
    fl_plastic_tile_hooks.release = [](Fl_Image*) { ++released; };

    Fl::scheme("plastic");
    const char* const* xpm = fl_plastic_tile_pattern();
    CHECK(seen == xpm);
    CHECK(std::string(xpm[0]) == "8 8 3 1");
    // Background 0xC0: × 255 / 232 = 211, × 248 / 232 = 205, × 244 / 232 = 201.
    CHECK(std::string(xpm[1]) == "O c #d3d3d3");
    CHECK(std::string(xpm[2]) == "o c #cdcdcd");
    CHECK(std::string(xpm[3]) == ". c #c9c9c9");
    CHECK(made == 1);
    SECTION("switching to plastic again makes a new tile") {
        Fl::scheme("plastic");
        CHECK(made == 2);
        CHECK(released == 1);
    }
    SECTION("another scheme frees the tile") {
        Fl::scheme("gleam");
        CHECK(made == 1);
        CHECK(released == 1);
    }
    SECTION("without hooks there is no tile") {
        fl_plastic_tile_hooks = {};
        Fl::scheme("gleam");
        Fl::scheme("plastic");
        CHECK(made == 1);
    }
}

