// The classic tab control as golden sheets at pixel scale 1 and 2: headers
// on top with close buttons, headers below, two rows, an overflowing
// scrollable line with arrows, a cut tab and the menu button, flat and
// list looks, and the slider's marker under the headers mid-swipe.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Group.h"
#include "gui/style_tab.h"
#include "gui/tabs_button.h"
#include "gui/tabs_container.h"
#include "gui/tabs_navi_button.h"
#include "gui/tabs_sheet.h"
#include "gui_test_util.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

constexpr int kTabsSheetW = 512;
constexpr int kTabsSheetH = 300;

void closeNothing(Fl_Widget*, void*) {}

// Controls of every kind on one white sheet.
struct TabsSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;

    TabsSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kTabsSheetW, kTabsSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
    }

    gui::Tabs* control(int x, int y, int w, int h, bool naviButtons = false) {
        auto* tabs = new gui::Tabs(naviButtons);
        tabs->resize(x, y, w, h);
        root->add(tabs);
        return tabs;
    }
    static void addTabs(gui::Tabs* tabs, std::initializer_list<const char*> captions, bool close = false) {
        for (const char* c : captions) tabs->addTab(new gui::TabSheet(), c, close ? closeNothing : nullptr);
    }
    static void settle(gui::Tabs* tabs) {
        tabs->relayout(FL_LAYOUT_W);
        tabs->layout();
    }
    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

void buildSheet(TabsSheet& sheet) {
    // Headers on top with close buttons, the middle one current.
    gui::Tabs* top = sheet.control(6, 6, 500, 60);
    TabsSheet::addTabs(top, {"Общие", "Права", "Журнал"}, true);
    top->setActiveTab(1);
    TabsSheet::settle(top);

    // Headers below, the pages' frame open at the bottom.
    gui::Tabs* below = sheet.control(6, 72, 500, 60);
    below->_flags &= uint8_t(~gui::Tabs::kLineOnTop);
    TabsSheet::addTabs(below, {"Данные", "Схема", "Отчёт"});
    TabsSheet::settle(below);

    // Two rows: the current tab's row next to the page.
    gui::Tabs* rows = sheet.control(6, 138, 250, 90);
    TabsSheet::addTabs(rows, {"Первая", "Вторая", "Третья", "Четвёртая", "Пятая", "Шестая"});
    rows->setActiveTab(5);
    TabsSheet::settle(rows);

    // An overflowing scrollable line: arrows, the menu button, a cut tab.
    gui::Tabs* scroll = sheet.control(260, 138, 250, 90, true);
    TabsSheet::addTabs(scroll, {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль"});
    scroll->addMenuButton();
    scroll->setActiveTab(1);
    TabsSheet::settle(scroll);

    // Flat look with a hovered tab; list look with a hovered tab.
    gui::Tabs* flat = sheet.control(6, 234, 250, 60);
    TabsSheet::addTabs(flat, {"Плоская", "Под мышью", "Третья"});
    for (int i = 0; i < 3; ++i) flat->tabButton(i)->_state |= gui::TabButton::kFlatLook;
    flat->tabButton(1)->_state |= gui::TabButton::kHovered;
    TabsSheet::settle(flat);

    gui::Tabs* list = sheet.control(260, 234, 250, 60);
    TabsSheet::addTabs(list, {"Список", "Под мышью", "Третья"});
    for (int i = 0; i < 3; ++i) list->tabButton(i)->_state |= gui::TabButton::kListLook;
    list->tabButton(1)->_state |= gui::TabButton::kHovered;
    TabsSheet::settle(list);
}

// The screen size the slider checks its area against.
struct TabsSliderScreen {
    int w = Fl::window_pixel_w, h = Fl::window_pixel_h;
    TabsSliderScreen() {
        Fl::window_pixel_w = 1280;
        Fl::window_pixel_h = 1024;
    }
    ~TabsSliderScreen() {
        Fl::window_pixel_w = w;
        Fl::window_pixel_h = h;
    }
};

}  // namespace

TEST_CASE("Classic tab control sheet: sides, rows, arrows, looks", "[golden][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    GlWindow::instance();
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        TabsSheet sheet;
        buildSheet(sheet);
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kTabsSheetW, kTabsSheetH);
        CHECK(compareGolden(goldenDir(), "tabs_sheet_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("Classic tab control mid-swipe: the marker between two headers", "[golden][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    GlWindow::instance();
    TabsSliderScreen screen;
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        TabsSheet sheet;
        gui::Tabs* tabs = sheet.control(6, 6, 250, 120);
        TabsSheet::addTabs(tabs, {"Первая", "Вторая", "Третья"});
        tabs->slider().bind(tabs);
        tabs->line()._indicator = true;
        TabsSheet::settle(tabs);
        // A swipe toward the next page, 40 percent of the width.
        for (int x : {200, 190, 100}) {
            setPointer(x, 80);
            tabs->handle(FL_DRAG);
        }
        REQUIRE(tabs->slider().kind() == gui::Slider::kToNext);
        Frame frame(scale);
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, 262, 132);
        CHECK(compareGolden(goldenDir(), "tabs_swipe_" + std::to_string(scale), png) == "");
        tabs->slider().unbind();
    }
}

TEST_CASE("Classic tab control: a pressed arrow after a scroll step, and the glow at the last page",
          "[golden][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    GlWindow::instance();
    TabsSliderScreen screen;
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        TabsSheet sheet;
        gui::Tabs* scroll = sheet.control(6, 6, 250, 60, true);
        TabsSheet::addTabs(scroll, {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь"});
        TabsSheet::settle(scroll);
        // The press scrolls at once; the button keeps its pressed look until
        // the release.
        gui::NaviButton* next = scroll->line().nextButton();
        setPointer(next->x() + 3, next->y() + 3);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        next->handle(FL_PUSH);
        REQUIRE(next->pressed());

        // Pulled further at the last page: the glow at the right edge.
        gui::Tabs* glow = sheet.control(6, 72, 250, 100);
        TabsSheet::addTabs(glow, {"Первая", "Вторая"});
        glow->setActiveTab(1);
        glow->slider().bind(glow);
        TabsSheet::settle(glow);
        for (int x : {200, 190, 180, 170, 160, 150, 140}) {
            setPointer(x, 130);
            glow->handle(FL_DRAG);
        }
        REQUIRE(glow->slider().kind() == gui::Slider::kPullLast);

        Frame frame(scale);
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, 262, 178);
        CHECK(compareGolden(goldenDir(), "tabs_arrows_glow_" + std::to_string(scale), png) == "");
        glow->slider().unbind();
        Fl::e_state = 0;
    }
}
