// The golden sheet of a tab window at pixel scale 1 and 2: its menu bar
// with the second menu open and that menu's submenu open beside it, above
// the tab's toolbar.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/modal_chain.h"
#include "gui/tab_window.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "window_test_util.h"

using namespace guitest;
using gui::DynamicMenuItem;
using gui::MenuItem;

namespace {

constexpr int kBarSheetW = 420;
constexpr int kBarSheetH = 240;
constexpr int kBarSheetIcon = 880301;

MenuItem barSheetRecord(int id, const char* text, int icon = 0, uint8_t flags = 0) {
    MenuItem m;
    m.id = id;
    m.text = text;
    m.image = icon;
    m.flags = flags;
    return m;
}

class SheetTab : public gui::TabWindow {
public:
    void release() override {}
    bool matches(double) override { return false; }
    void close() override {}
};

struct MenuBarSheet {
    ToolkitState state;
    RunStateScope run;
    WorkAreaScope area{kBarSheetW, kBarSheetH, Fl::pixel_scale};
    std::unique_ptr<Fl_Group> root;
    SheetTab* tab = new SheetTab();
    MenuItem open = barSheetRecord(1, "Открыть", kBarSheetIcon);
    MenuItem insert = barSheetRecord(2, "Вставка");
    MenuItem undo = barSheetRecord(3, "Отменить", kBarSheetIcon);
    MenuItem divider = barSheetRecord(-1, "", 0, MenuItem::Divider);
    MenuItem cut = barSheetRecord(4, "Вырезать", 0, MenuItem::Disabled);
    MenuItem row = barSheetRecord(5, "Строка");
    MenuItem column = barSheetRecord(6, "Столбец");
    MenuItem about = barSheetRecord(7, "О программе");
    DynamicMenuItem fileTable[2] = {{&open, nullptr}, {}};
    DynamicMenuItem insertTable[3] = {{&row, nullptr}, {&column, nullptr}, {}};
    DynamicMenuItem editTable[5] = {{&insert, insertTable}, {&undo, nullptr}, {&divider, nullptr}, {&cut, nullptr}, {}};
    DynamicMenuItem helpTable[2] = {{&about, nullptr}, {}};
    MenuItem command = barSheetRecord(8, "Открыть", kBarSheetIcon);

    MenuBarSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kBarSheetW, kBarSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        tab->box(FL_FLAT_BOX);
        tab->color(0xF7F7F700);
        tab->resize(0, 0, kBarSheetW, 80);
        root->add(tab);
        gui::MenuToolbar& bar = tab->menuToolbar();
        bar.addButton("Файл", fileTable, tab);
        gui::MenuToolbarButton* edit = bar.addButton("Правка", editTable, tab);
        bar.addButton("Справка", helpTable, tab);
        gui::ToolbarItem* group = tab->toolbar().newItem("Файл");
        group->addButton(&command);
        tab->toolbar().arrangeItems();
        tab->relayout(FL_LAYOUT_ALL);
        tab->layout();
        bar.layout();

        edit->openMenu();
        gui::MenuWindow& menu = *edit->menu.window;
        root->add(menu);
        menu.layout();
        menu.menuGroup()->setHighlighted(0);
        menu.openSubmenu();
        if (menu.child) menu.child->layout();
    }
    ~MenuBarSheet() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
        root.reset();
    }
    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Tab window sheet: menu bar with an open menu and submenu over the toolbar",
          "[golden][menu-toolbar]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(kBarSheetIcon,
                                      solidIco({{16, 0xFF3C78D8}, {24, 0xFF3C78D8}, {32, 0xFF3C78D8},
                                                {48, 0xFF3C78D8}}),
                                      "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        MenuBarSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kBarSheetW, kBarSheetH);
        CHECK(compareGolden(goldenDir(), "menu_bar_" + std::to_string(scale), png) == "");
    }
}
