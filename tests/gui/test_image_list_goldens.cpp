// Golden sheets of the built-in icons at pixel scale 1 and 2: every id at
// 16 pixels, enabled and disabled; every id at 24; the eight marks and the
// message-box icons large.
#include <catch2/catch.hpp>

#include <string>

#include "gui/image_list_builtin.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"

using namespace guitest;

namespace {

constexpr int kIconColumns = 21;

void drawIconGrid(int sizeClass, int cell, int columns, int top, bool disabled) {
    for (int i = 0; i < kBuiltinIconCount; ++i)
        gui::drawImageListIcon(kBuiltinIcons[i].id, sizeClass, 4 + (i % columns) * cell,
                               top + (i / columns) * cell, disabled);
}

void checkIconSheet(const std::string& name, int w, int h, int scale, void (*draw)()) {
    ImageListScope scope;
    Frame frame(scale);
    Fl::pixel_scale = scale;
    draw();
    const std::string png = frame.window.screenshot(0, 0, w, h);
    CHECK(compareGolden(goldenDir(), name + "_" + std::to_string(scale), png) == "");
}

}  // namespace

TEST_CASE("Golden: every built-in icon at 16 pixels, enabled and disabled", "[image_list][golden]") {
    for (int scale : {1, 2})
        checkIconSheet("icons_16", 4 + kIconColumns * 20, 300, scale, [] {
            drawIconGrid(gui::ImageSize16, 20, kIconColumns, 4, false);
            drawIconGrid(gui::ImageSize16, 20, kIconColumns, 154, true);
        });
}

TEST_CASE("Golden: every built-in icon at 24 pixels", "[image_list][golden]") {
    for (int scale : {1, 2})
        checkIconSheet("icons_24", 8 + 18 * 28, 260, scale,
                       [] { drawIconGrid(gui::ImageSize24, 28, 18, 4, false); });
}

TEST_CASE("Golden: large marks and the message-box icons", "[image_list][golden]") {
    for (int scale : {1, 2})
        checkIconSheet("icons_large", 500, 200, scale, [] {
            int x = 4;
            for (int i = 0; i < 8; ++i) {
                gui::drawImageListIcon(kBuiltinIcons[i].id, gui::ImageSize32, x, 4);
                gui::drawImageListIcon(kBuiltinIcons[i].id, gui::ImageSize48, x, 40);
                gui::drawImageListIcon(kBuiltinIcons[i].id, gui::ImageSize48, x, 92, true);
                x += 56;
            }
            for (int index = 1; index <= 5; ++index) {
                ImageList::instance().drawBuiltinIcon(index, 4 + (index - 1) * 30, 150, 0, 0, true);
                ImageList::instance().drawBuiltinIcon(index, 160 + (index - 1) * 52, 146, 0, 0, false);
            }
        });
}
