// Golden pictures of the start screen at pixel scale 1 and 2: the whole
// screen with its glows, search row, scroll bar and a filtered grid scrolled
// to its end, and
// the tile looks (pressed add tile, selected connection with its context
// button, plain connection).
#include <catch2/catch.hpp>

#include <functional>
#include <string>

#include "launch_panel_test_util.h"

using launchtest::LaunchScene;
using launchtest::RecordingHost;

namespace {

// Fits the test window at scale 2.
constexpr int kScreenW = 512;
constexpr int kScreenH = 384;

void checkLaunchGolden(const std::string& name, const std::function<void(LaunchScene&)>& arrange) {
    RecordingHost host;
    for (int scale : {1, 2}) {
        CAPTURE(name, scale);
        LaunchScene s({{"Иванов", "base1", "Иванов"}, {"", "склад", "Петров"}, {"Бухгалтерия", "base3", "u3"}},
                      kScreenW, kScreenH, scale);
        arrange(s);
        s.settle();
        const std::string png = s.scene.draw(0, 0, kScreenW, kScreenH);
        CHECK(guitest::compareGolden(guitest::goldenDir(), name + "_" + std::to_string(scale), png) == "");
    }
}

}  // namespace

TEST_CASE("The start screen as drawn", "[golden][launch]") {
    checkLaunchGolden("launch_screen", [](LaunchScene& s) {
        // Typing "ск" leaves the add tile and one connection.
        s.key(0, "с");
        s.key(0, "к");
        // Scrolled down to the connection found by its agent.
        s.settle();
        guitest::setPointer(256, 200);
        for (int i = 0; i < 20; ++i) s.wheel(1);
    });
}

TEST_CASE("Tile looks as drawn", "[golden][launch]") {
    checkLaunchGolden("launch_tiles", [](LaunchScene& s) {
        // Two tiles a row: the start screen reaches past the left edge.
        s.panel->resize(-60, 0, 600, kScreenH);
        s.settle();
        REQUIRE(s.items().sourcePanel(&s.tile(1)));
        s.tile(0).setTileFlag(gui::LaunchItemPanel::kPressed, true);
    });
}
