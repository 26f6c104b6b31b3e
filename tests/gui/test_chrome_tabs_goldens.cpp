// Golden sheets of the main window's tab strip at pixel scale 1 and 2: a
// wide strip with the home tab, a pinned tab, the current tab on its feet,
// a hovered tab and separators between flat tabs; a narrow strip whose
// leading tabs scrolled out and whose trailing tabs run under the fixed
// buttons.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "chrome_tabs_test_util.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;
using namespace chrometabstest;

namespace {

constexpr int kChromeSheetW = 510;
constexpr int kChromeSheetH = 120;

// A tab window filled with the current tab's colour, so the raised tab
// merges into it.
class ChromeFilledTab : public gui::Group {
public:
    ChromeFilledTab() {
        box(FL_FLAT_BOX);
        color(FL_WHITE);
    }
};

// Two strips one above the other on a white sheet.
struct ChromeSheet {
    ToolkitState state;
    SdlWindowScope sdl;
    RecordingMainWindow main;
    MainWindowScope mainScope{&main};
    std::unique_ptr<Fl_Group> root;
    gui::ChromeTabs* strips[2] = {};

    ChromeSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kChromeSheetW, kChromeSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        const int widths[2] = {kChromeSheetW - 10, 340};
        for (int i = 0; i < 2; ++i) {
            auto* strip = new gui::ChromeTabs();
            strip->resize(5, 5 + i * 58, widths[i], 52);
            root->add(strip);
            strips[i] = strip;
        }
    }
    gui::ChromeTabButton* add(gui::ChromeTabs* strip, Fl_Widget* tab, const char* caption, int icon = 0) {
        strip->addTab(tab, caption, RecordingMainWindow::closeTab, icon);
        gui::ChromeTabButton* b = strip->tabLine().tabButtonAt(strip->find(tab) + 3);
        b->color(FL_WHITE);
        return b;
    }
    void layout() {
        for (gui::ChromeTabs* strip : strips) {
            strip->relayout(FL_LAYOUT_ALL);
            strip->layout();
        }
    }
    std::string shot(Frame& frame, int scale) {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
        const std::string png = frame.window.screenshot(0, 0, kChromeSheetW, kChromeSheetH);
        return compareGolden(goldenDir(), "chrome_tabs_" + std::to_string(scale), png);
    }
};

}  // namespace

TEST_CASE("Chrome tabs golden: home, pinned, current, hovered and overflowing tabs", "[golden][chrometabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        ChromeSheet sheet;
        gui::ChromeTabs* wide = sheet.strips[0];
        // The home tab with an icon of its own: the connection picture is
        // the server's and cached for the whole run.
        auto* tree = new TreeTab();
        sheet.add(wide, tree, "", 1001);
        auto* pinned = new ChromeFilledTab();
        sheet.add(wide, pinned, "Заказы", 1012);
        auto* current = new ChromeFilledTab();
        sheet.add(wide, current, "Контрагенты и договоры с ними");
        auto* hovered = new ChromeFilledTab();
        gui::ChromeTabButton* hoveredButton = sheet.add(wide, hovered, "Цены", 17);
        sheet.add(wide, new ChromeFilledTab(), "Склады");
        sheet.add(wide, new ChromeFilledTab(), "Банк");
        wide->makeHomeTab(tree, false);
        wide->selectTab(pinned);
        wide->tabLine().togglePin();
        wide->selectTab(current);
        hoveredButton->setHovered(true);

        gui::ChromeTabs* narrow = sheet.strips[1];
        for (int i = 0; i < 7; ++i) sheet.add(narrow, new ChromeFilledTab(), ("Документ " + std::to_string(i + 1)).c_str());
        narrow->selectIndex(5);
        sheet.layout();
        CHECK(sheet.shot(frame, scale) == "");
    }
}
