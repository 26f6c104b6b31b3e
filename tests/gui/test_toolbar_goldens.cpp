// The golden sheet of toolbars at pixel scale 1 and 2, drawn through their
// caches on the screen painter: icon-only groups with a divider, a disabled
// and a hovered button, a separated group with a split button, and the
// same toolbar with captions.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::MenuItem;
using gui::NavigatorButton;
using gui::Toolbar;
using gui::ToolbarItem;

namespace {

// Within the test window at pixel scale 2.
constexpr int kToolSheetW = 500;
constexpr int kToolSheetH = 144;
constexpr int kToolSheetBlue = 880201;
constexpr int kToolSheetGreen = 880202;

MenuItem sheetRecord(int id, const char* text, int icon, uint8_t flags = 0) {
    MenuItem m;
    m.id = id;
    m.text = text;
    m.image = icon;
    m.flags = flags;
    return m;
}

struct ToolbarSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    adt::SharedPtr<gui::NavigatorStyle> style{new gui::NavigatorStyle(gui::NavigatorStyle::instance())};
    MenuItem open = sheetRecord(1, "Открыть", kToolSheetBlue);
    MenuItem save = sheetRecord(2, "Сохранить", kToolSheetGreen);
    MenuItem print = sheetRecord(3, "Печать", kToolSheetBlue, MenuItem::Divider);
    MenuItem remove = sheetRecord(4, "Удалить", kToolSheetGreen, MenuItem::Disabled);
    MenuItem list = sheetRecord(5, "Список", kToolSheetGreen);
    MenuItem tree = sheetRecord(6, "Дерево", kToolSheetBlue);
    MenuItem find = sheetRecord(7, "Найти", kToolSheetBlue);
    gui::DynamicMenuItem views[3] = {{&list, nullptr}, {&tree, nullptr}, {}};

    ToolbarSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kToolSheetW, kToolSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        style->_buttonColor = gui::Colors::clNone;
        style->_buttonEdgeColor = gui::Colors::clNone;
        style->_hoverColor = 0xDCEBFC00;
        style->_hoverEdgeColor = 0x7F9DB900;
        style->_pushColor = 0xC1DCFC00;
        style->_pushEdgeColor = 0x7F9DB900;
        style->_separatorColor = 0x99999900;
        style->_separatorOffset = 2;
        style->_outerRadius = 3;
        style->_textColor = 0;
        style->_color = gui::Colors::clNone;
        build(6, false, true, true);
        build(52, true, true, false);
        build(98, true, false, true);
    }

    void build(int y, bool captions, bool withFile, bool withView) {
        auto* toolbar = new Toolbar();
        toolbar->box(FL_FLAT_BOX);
        toolbar->color(0xF0F0F000);
        toolbar->resize(6, y, kToolSheetW - 12, toolbar->h());
        toolbar->showCaptions = captions;
        root->add(toolbar);

        if (withFile) {
            ToolbarItem* file = toolbar->newItem("Файл");
            file->style = style;
            auto* hovered = static_cast<NavigatorButton*>(file->addButton(&open));
            file->addButton(&save);
            file->addButton(&print);
            file->addButton(&remove);
            hovered->setHover(true);
        }
        if (withView) {
            ToolbarItem* view = toolbar->newItem("Вид");
            view->style = style;
            view->separator = true;
            gui::ToolbarSet* set = view->addSet(views, 2);
            set->updateClickable();
            view->addButton(&find);
        }

        toolbar->arrangeItems();
        toolbar->relayout(FL_LAYOUT_ALL);
        toolbar->layout();
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Toolbar sheet: icons, divider, disabled and hovered buttons, a separated set, captions",
          "[golden][toolbar]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(kToolSheetBlue, solidIco({{24, 0xFF3C78D8}, {48, 0xFF3C78D8}}), "");
    ImageListScope::addCollectionIcon(kToolSheetGreen, solidIco({{24, 0xFF38A852}, {48, 0xFF38A852}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        ToolbarSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kToolSheetW, kToolSheetH);
        CHECK(compareGolden(goldenDir(), "toolbar_sheet_" + std::to_string(scale), png) == "");
    }
}
