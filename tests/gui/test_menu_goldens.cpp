// Golden sheet of open menus at pixel scale 1 and 2: icons, checked,
// accent and disabled rows, dividers, shortcuts, the highlight with an
// open submenu, a filtered search menu and a scrolled menu held pressed.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/menu_window.h"
#include "gui/modal_chain.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "menu_test_util.h"
#include "window_test_util.h"

using namespace guitest;
using menutest::MenuItems;
using gui::MenuItem;

namespace {

const int kMenuSheetW = 500;
const int kMenuSheetH = 380;
constexpr int kMenuIconBlue = 880201;
constexpr int kMenuIconGreen = 880202;
constexpr int kMenuIconRed = 880203;

// The sheet: a white root with three open menus.
struct MenuSheet {
    ToolkitState state;
    RunStateScope run;
    WorkAreaScope area{kMenuSheetW, kMenuSheetH, Fl::pixel_scale};
    std::unique_ptr<Fl_Group> root;
    MenuItems inner{"Вложенный", "Ещё один"};
    MenuItems main;
    MenuItems searched{"Копировать", "-", "Вставить", "Вырезать", "-", "Удалить"};
    MenuItems scrolled;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<gui::DefaultMenuWindow>> windows;

    MenuSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kMenuSheetW, kMenuSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();

        main.add("Открыть", 1).image = kMenuIconBlue;
        main.add("Сохранить", 2).shortcut = FL_CTRL | 's';
        MenuItem& checkedIcon = main.add("Отмечен со значком", 3, MenuItem::Checked);
        checkedIcon.image = kMenuIconGreen;
        main.add("Отмечен", 4, MenuItem::Checked);
        main.add("-");
        main.add("Выделенный цветом", 5, MenuItem::Accent);
        MenuItem& disabled = main.add("Недоступен", 6, MenuItem::Disabled);
        disabled.image = kMenuIconRed;
        disabled.shortcut = FL_CTRL | FL_SHIFT | 'd';
        main.add("-");
        main.add("Подменю", 7).submenu = inner.data();
        main.add("Последний", 8);

        gui::DefaultMenuWindow& first = open(main.data(), 10, 10);
        gui::MenuGroup& g = *first.menuGroup();
        g.setHighlighted(8);
        first.openSubmenu();
        first.child->layout();

        gui::DefaultMenuWindow& search = open(searched.data(), 370, 10, true);
        search.searchEdit->value("ить");
        search.filterItems();
        search.layout();

        for (int i = 0; i < 12; ++i) names.push_back("Строка " + std::to_string(i + 1));
        for (int i = 0; i < 12; ++i) scrolled.add(names[size_t(i)].c_str(), i + 1);
        gui::DefaultMenuWindow& list = open(scrolled.data(), 260, 245, false, 5, 1);
        gui::MenuGroup& lg = *list.menuGroup();
        lg.scrollToRow(3);
        lg.setHighlighted(4);
        lg._pressState = FL_PUSH;
    }
    ~MenuSheet() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
        windows.clear();
        root.reset();
    }

    gui::DefaultMenuWindow& open(MenuItem* items, int x, int y, bool search = false, int rows = 0,
                                 int numbering = 0) {
        windows.push_back(std::make_unique<gui::DefaultMenuWindow>(items, nullptr, nullptr, 0, false));
        gui::DefaultMenuWindow& w = *windows.back();
        w.menuGroup()->_numbering = uint32_t(numbering);
        w.searchEnabled = search;
        w.maxVisibleItems = uint32_t(rows);
        w.applySearchStyle(nullptr);
        w.setAnchor(x, y, x, y);
        w.showModal(gui::Window::MODAL_POPUP, nullptr, nullptr, root.get());
        w.layout();
        return w;
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Open menus as drawn", "[golden][menu-window]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(kMenuIconBlue, solidIco({{16, 0xFF3C78D8}, {32, 0xFF3C78D8}}), "");
    ImageListScope::addCollectionIcon(kMenuIconGreen, solidIco({{16, 0xFF6AA84F}, {32, 0xFF6AA84F}}), "");
    ImageListScope::addCollectionIcon(kMenuIconRed, solidIco({{16, 0xFFCC0000}, {32, 0xFFCC0000}}), "");
    ImageListScope::addCollectionIcon(gui::MenuWindow::kSearchIconId,
                                      solidIco({{16, 0xFF999999}, {32, 0xFF999999}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        MenuSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kMenuSheetW, kMenuSheetH);
        CHECK(compareGolden(goldenDir(), "menus_" + std::to_string(scale), png) == "");
    }
}
