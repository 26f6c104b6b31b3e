// The golden sheet of navigator strips at pixel scale 1 and 2: button
// states, separators, captions with drop-down parts, check-box and arrow
// buttons, a colour bar, an overflowing strip and a column.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/navigator.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::Navigator;
using gui::NavigatorButton;

namespace {

constexpr int kNavSheetW = 260;
constexpr int kNavSheetH = 120;
constexpr int kNavSheetIcon = 880101;

struct NavigatorSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    adt::SharedPtr<gui::NavigatorStyle> style{new gui::NavigatorStyle(gui::NavigatorStyle::instance())};

    NavigatorSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kNavSheetW, kNavSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        // Faces that show every state on white.
        style->_buttonColor = 0xF4F4F400;
        style->_buttonEdgeColor = 0xC8C8C800;
        style->_hoverColor = 0xDCEBFC00;
        style->_hoverEdgeColor = 0x7F9DB900;
        style->_pushColor = 0xC1DCFC00;
        style->_pushEdgeColor = 0x7F9DB900;
        style->_checkColor = 0xDBEAFD00;
        style->_checkEdgeColor = 0x7F9DB900;
        style->_separatorColor = 0x99999900;
        style->_separatorOffset = 2;
        style->_outerRadius = 3;
        style->_textColor = 0;
        style->_color = 0xEEF3F900;

        // States: normal, hover, pressed, down, disabled; a separator.
        Navigator* states = strip(6, 6);
        add(states, "", 0);
        add(states, "", NavigatorButton::kHover);
        add(states, "", NavigatorButton::kPressed);
        add(states, "", NavigatorButton::kSeparated | NavigatorButton::kDown);
        add(states, "", 0)->setState(NavigatorButton::kEnabled, false);
        states->arrangeButtons();

        // Caption with drop-down part, check box, arrow glyph, colour bar.
        Navigator* kinds = strip(6, 40);
        NavigatorButton* caption = add(kinds, "Печать", NavigatorButton::kDropDown);
        caption->state &= ~NavigatorButton::kIconOnly;
        NavigatorButton* check = add(kinds, "", NavigatorButton::kCheckBox | NavigatorButton::kChecked);
        check->image = 0;
        NavigatorButton* arrow = add(kinds, "", NavigatorButton::kSeparated);
        arrow->image = 0;
        arrow->arrowKind = 4;
        NavigatorButton* bar = add(kinds, "", 0);
        bar->barColour = int32_t(0xE0303000);
        kinds->arrangeButtons();

        // Five buttons in room for three: the overflow button at the end.
        Navigator* overflow = strip(6, 76);
        for (int i = 0; i < 5; ++i) add(overflow, "", i == 3 ? NavigatorButton::kSeparated : 0);
        NavigatorButton* more = add(overflow, "»", NavigatorButton::kOverflowButton);
        more->image = 0;
        more->state &= ~NavigatorButton::kIconOnly;
        overflow->arrangeButtons();
        overflow->autoSize = false;
        overflow->size(3 * 22 + 2 * 2 + 20, overflow->h());

        // A column.
        Navigator* column = strip(220, 6);
        column->vertical = true;
        for (int i = 0; i < 3; ++i) add(column, "", i == 2 ? NavigatorButton::kSeparated | NavigatorButton::kDown : 0);
        column->arrangeButtons();
    }

    Navigator* strip(int x, int y) {
        auto* nav = new Navigator();
        nav->style = style;
        nav->position(x, y);
        root->add(nav);
        return nav;
    }
    NavigatorButton* add(Navigator* nav, const char* caption, uint32_t bits) {
        auto* b = new NavigatorButton(caption, kNavSheetIcon);
        b->state |= NavigatorButton::kIconOnly | bits;
        nav->add(b);
        return b;
    }
    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Navigator sheet: states, separators, kinds, overflow and a column", "[golden][navigator]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(kNavSheetIcon, solidIco({{16, 0xFF3C78D8}, {32, 0xFF3C78D8}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        NavigatorSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kNavSheetW, kNavSheetH);
        CHECK(compareGolden(goldenDir(), "navigator_sheet_" + std::to_string(scale), png) == "");
    }
}
