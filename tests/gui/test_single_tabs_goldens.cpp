// Golden sheets of the single tabs control at pixel scale 1 and 2: each of
// the three header arrangements with the headers on top and below, with a
// cut tab, the arrow buttons (one pressed) and the menu button, the page
// slider's sliding marker mid-swipe and its edge glow.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui_test_util.h"
#include "single_tabs_test_util.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using gui::SingleTabs;

namespace {

constexpr int kSingleTabsSheetW = 470;
constexpr int kSingleTabsSheetH = 130;
constexpr int kSingleTabsControlW = 225;
constexpr int kSingleTabsControlH = 118;
const char* const kSingleTabsLabels[] = {"Общие", "Параметры", "Доступ", "Журнал событий", "Сводка"};

// Two controls side by side, headers on top at the left and below at the
// right, on a white sheet.
struct SingleTabsSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    adt::SharedPtr<gui::PagesStyle> style{new gui::TabsStyle(gui::TabsStyle::instance())};
    SingleTabs* controls[2] = {};

    explicit SingleTabsSheet(uint16_t extraFlags) {
        root = std::make_unique<Fl_Group>(0, 0, kSingleTabsSheetW, kSingleTabsSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        style->_paddingLeft = style->_paddingRight = 6;
        style->_paddingTop = style->_paddingBottom = 2;
        style->_disabledHeaderColor = 0xEEF1F500;
        style->_headerColor = 0xFFFFFF00;
        style->_lineColor = 0x0078D700;
        style->_lineWidth = 2;
        style->_headerBottomLineColor = 0x0078D700;
        style->_textColor = 0x30303000;
        style->_activeTextColor = 0x0050A000;
        style->_color = 0xFFFFFF00;
        for (int i = 0; i < 2; ++i) {
            auto* tabs = new SingleTabs();
            tabs->_style = style;
            // The menu button only on the right.
            const uint16_t flags = i == 0 ? uint16_t(extraFlags & ~SingleTabs::MenuButton) : extraFlags;
            tabs->_flags = uint16_t((i == 0 ? SingleTabs::TabsOnTop : 0) | SingleTabs::Notify | flags);
            if (flags & SingleTabs::ScrollableLine) tabs->_line.createNaviButtons();
            if (flags & SingleTabs::MenuButton) tabs->_line.createMenuButton();
            tabs->resize(5 + i * (kSingleTabsControlW + 10), 6, kSingleTabsControlW, kSingleTabsControlH);
            root->add(tabs);
            for (const char* label : kSingleTabsLabels) tabs->addTab(label);
            controls[i] = tabs;
        }
        layout();
    }
    void layout() {
        for (SingleTabs* tabs : controls) tabs->relayoutNow();
    }
    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
    // Drawn into the frame the sheet was built in (text is measured there).
    std::string shot(Frame& frame, int scale, const std::string& name) {
        draw();
        const std::string png = frame.window.screenshot(0, 0, kSingleTabsSheetW, kSingleTabsSheetH);
        return compareGolden(goldenDir(), name + "_" + std::to_string(scale), png);
    }
};

// The screen size the slider checks its area against.
struct SingleTabsSlidingScreen {
    int w = Fl::window_pixel_w, h = Fl::window_pixel_h;
    SingleTabsSlidingScreen() {
        Fl::window_pixel_w = 1280;
        Fl::window_pixel_h = 1024;
    }
    ~SingleTabsSlidingScreen() {
        Fl::window_pixel_w = w;
        Fl::window_pixel_h = h;
    }
};

}  // namespace

TEST_CASE("Single tabs golden: several rows, headers on top and below", "[golden][singletabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        SingleTabsSheet sheet(0);
        // The current tab of the left control sits in the outer row at first
        // and moves next to the page; the right one keeps its row order.
        sheet.controls[0]->setActiveTab(1, false);
        sheet.controls[1]->_keepRowOrder = true;
        sheet.controls[1]->setActiveTab(0, false);
        sheet.controls[1]->tabAt(3)->_state |= gui::SingleTabButton::kHovered;
        sheet.layout();
        REQUIRE(sheet.controls[0]->_line.rowCount() == 2);
        CHECK(sheet.shot(frame, scale, "single_tabs_rows") == "");
    }
}

TEST_CASE("Single tabs golden: scrollable line with a cut tab, arrows and menu button", "[golden][singletabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        SingleTabsSheet sheet(SingleTabs::ScrollableLine | SingleTabs::MenuButton);
        sheet.controls[0]->setActiveTab(0, false);
        sheet.controls[1]->setActiveTab(1, false);
        sheet.layout();
        REQUIRE(sheet.controls[0]->_line._nextButton->visible());
        // The previous-button of the left control held down.
        setPointer(sheet.controls[0]->_line._prevButton->x() + 3, sheet.controls[0]->_line._prevButton->y() + 3);
        Fl::e_keysym = FL_Button + 1;
        sheet.controls[0]->_line._prevButton->handle(FL_PUSH);
        CHECK(sheet.shot(frame, scale, "single_tabs_scrollable") == "");
    }
}

TEST_CASE("Single tabs golden: sliding row with the marker mid-swipe and the edge glow", "[golden][singletabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    SingleTabsSlidingScreen screen;
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        SingleTabsSheet sheet(0);
        for (SingleTabs* tabs : sheet.controls) tabs->bindSlider();
        sheet.controls[0]->setActiveTab(1, false);
        sheet.controls[1]->setActiveTab(0, true);
        sheet.layout();
        // Left: a third of the way toward the next page.
        const int y = sheet.controls[0]->y() + 70;
        for (int x : {150, 75}) {
            setPointer(x, y);
            sheet.controls[0]->_slider.handleEvent(FL_DRAG);
        }
        REQUIRE(sheet.controls[0]->_slider.kind() == gui::Slider::kToNext);
        // Right: pulled on before the first page, and a hovered header.
        for (int x : {300, 320, 340, 360}) {
            setPointer(x, y);
            sheet.controls[1]->_slider.handleEvent(FL_DRAG);
        }
        REQUIRE(sheet.controls[1]->_slider.kind() == gui::Slider::kPullFirst);
        sheet.controls[1]->tabAt(1)->_state |= gui::SingleTabButton::kHovered;
        CHECK(sheet.shot(frame, scale, "single_tabs_sliding") == "");
        for (SingleTabs* tabs : sheet.controls) tabs->_slider.unbind();
    }
}
