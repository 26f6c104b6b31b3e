// Colour conversion to and from hue/saturation/lightness, checked against
// Python's colorsys for the whole colour map.
#include <catch2/catch.hpp>

#include <cmath>
#include <sstream>
#include <string>

#include "gui/fltk/fl_color_hsl.h"
#include "gui/fltk/fl_draw.h"
#include "peer_util.h"
#include "test_peers.h"


using namespace guitest;

TEST_CASE("HSL conversion: fixed points", "[fltk][color]") {
    struct Case {
        Fl_Color rgb;
        double h, s, l;
    } cases[] = {
        {0xFF000000, 0, 100, 50},   {0x00FF0000, 120, 100, 50}, {0x0000FF00, 240, 100, 50},
        {0x80808000, 0, 0, 50},     {0x00000000, 0, 0, 0},      {0xFFFFFF00, 0, 0, 100},
        {0xFF00FF00, 300, 100, 50}, {0x367EB000, 205, 53, 45},
    };
    for (const Case& k : cases) {
        INFO(std::hex << k.rgb);
        const Fl_Hsl hsl = rgbToHsl(k.rgb);
        CHECK(hsl.h == k.h);
        CHECK(hsl.s == k.s);
        CHECK(hsl.l == k.l);
    }
    CHECK(hslToRgb({120, 100, 50}) == 0x00FF0000u);
    CHECK(hslToRgb({0, 100, 50}) == 0xFF000000u);
    CHECK(hslToRgb({300, 100, 50}) == 0xFF00FF00u);
    CHECK(hslToRgb({0, 0, 100}) == 0xFFFFFF00u);
    // Out-of-range input stays within the channels.
    CHECK(hslToRgb({0, 200, 50}) == 0xFF000000u);
    CHECK(hslToRgb({720, 100, 50}) == 0xFF000000u);
}

TEST_CASE("HSL conversion of every map colour agrees with colorsys", "[fltk][color][peer]") {
    // colorsys works in h, l, s fractions; print them for the whole map.
    std::ostringstream script;
    script << "import colorsys\nfor v in [";
    for (int i = 0; i < 256; ++i) script << fl_cmap[i] << ",";
    script << "]:\n    h, l, s = colorsys.rgb_to_hls(((v>>24)&255)/255, ((v>>16)&255)/255, ((v>>8)&255)/255)\n"
              "    r, g, b = colorsys.hls_to_rgb(round(h*360)/360, round(l*100)/100, round(s*100)/100)\n"
              "    print(h*360, s*100, l*100, round(r*255), round(g*255), round(b*255))\n";
    int status = 0;
    const std::string out = runCommand(systemPython() + " -c '" + script.str() + "'", &status);
    if (status != 0 || out.empty()) {
        ORVO_PEER_MISSING("python3 with colorsys");
        return;
    }
    std::istringstream lines(out);
    for (int i = 0; i < 256; ++i) {
        double h, s, l;
        int r, g, b;
        REQUIRE(lines >> h >> s >> l >> r >> g >> b);
        INFO("colour " << i);
        const Fl_Hsl ours = rgbToHsl(fl_cmap[i]);
        // Hue 360 and 0 are one hue.
        CHECK(std::fmod(std::fabs(ours.h - h) + 0.5, 360) <= 1.0);
        CHECK(std::fabs(ours.s - s) <= 0.5);
        CHECK(std::fabs(ours.l - l) <= 0.5);
        // Back from the rounded triple, each channel within one step.
        const Fl_Color back = hslToRgb(ours);
        CHECK(std::abs(int(back >> 24) - r) <= 1);
        CHECK(std::abs(int((back >> 16) & 255) - g) <= 1);
        CHECK(std::abs(int((back >> 8) & 255) - b) <= 1);
    }
}

TEST_CASE("HSL conversion: hues outside the circle and non-numbers", "[fltk][color]") {
    CHECK(hslToRgb({-240, 100, 50}) == 0x00FF0000u);
    CHECK(hslToRgb({NAN, 100, 50}) == 0xFF000000u);
    CHECK(hslToRgb({0, NAN, 50}) == 0u);
}
