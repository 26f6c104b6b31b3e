// The golden sheet of ribbon split buttons at pixel scale 1 and 2: both
// layouts with their parts idle, hovered and pressed, and delimiters of a
// visible and a sub-pixel width.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/ribbon_group.h"
#include "gui/ribbon_split_button.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::SplitButton;

namespace {

constexpr int kRibbonSheetW = 480;
constexpr int kRibbonSheetH = 150;
constexpr int kRibbonSheetIcon = 880211;

struct RibbonSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    adt::SharedPtr<gui::ButtonStyle> style{new gui::ButtonStyle(gui::ButtonStyle::instance())};

    RibbonSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kRibbonSheetW, kRibbonSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        style->_color = 0xF4F4F400;
        style->_edgeColor = 0x7F9DB900;
        style->_hoverColor = 0xDCEBFC00;
        style->_hoverEdgeColor = 0x7F9DB900;
        style->_pushColor = 0xC1DCFC00;
        style->_pushEdgeColor = 0x3C78D800;
        style->_textColor = 0;

        const SplitButton::State states[] = {SplitButton::Idle, SplitButton::ButtonHover, SplitButton::ArrowHover,
                                             SplitButton::ButtonPressed, SplitButton::ArrowPressed};
        int x = 6;
        for (SplitButton::State st : states) {
            SplitButton* b = add(SplitButton::LayoutType::Vertical, x, 6, st);
            x += b->w() + 6;
        }
        x = 6;
        for (SplitButton::State st : states) {
            SplitButton* b = add(SplitButton::LayoutType::Horizontal, x, 90, st);
            x += b->w() + 6;
        }
        // A delimiter 3 pixels wide, and one under a pixel that shows nothing.
        auto* wide = new gui::Delimiter(0.5);
        wide->resize(250, 6, 6, 70);
        root->add(wide);
        auto* thin = new gui::Delimiter(0.1);
        thin->resize(260, 6, 6, 70);
        root->add(thin);
    }

    SplitButton* add(SplitButton::LayoutType layout, int x, int y, SplitButton::State st) {
        auto* b = new SplitButton("Цвет", layout);
        b->style(style);
        b->imageId(kRibbonSheetIcon);
        b->imageSize(gui::ImageSize32);
        b->arrowInfo({gui::ArrowType::atDown, 5});
        b->arrowColor(0x40404000);
        b->arrowCallback([](Fl_Widget*, void*) {});
        root->add(b);
        b->position(x, y);
        b->layout();
        b->setState(st);
        return b;
    }
    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Ribbon sheet: split buttons of both layouts in every part state, delimiters", "[golden][ribbon]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(kRibbonSheetIcon, solidIco({{32, 0xFF3C78D8}, {64, 0xFF3C78D8}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        RibbonSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kRibbonSheetW, kRibbonSheetH);
        CHECK(compareGolden(goldenDir(), "ribbon_sheet_" + std::to_string(scale), png) == "");
        // The sub-pixel delimiter left the background white.
        Picture shot;
        REQUIRE(decodePng(png, shot));
        for (int y = 10 * scale; y < 70 * scale; y += 7 * scale)
            for (int x = 260 * scale; x < 266 * scale; ++x) CHECK(shot.pixel(x, y)[0] == 255);
        CHECK(int(shot.pixel(253 * scale, 30 * scale)[0]) == 0xD0);
    }
}
