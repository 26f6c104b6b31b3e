// Tab faces, page panels and the page slider's swipe and edge glow, as
// golden sheets at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <vector>

#include "gui/fltk/Fl_Group.h"
#include "gui/page_slider.h"
#include "gui/style_tab.h"
#include "gui_test_util.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

using TabPages = gui::PagesStyle;

const int kTabSheetW = 320;
const int kTabSheetH = 200;

// Current, other and highlighted faces on one header side, then a panel.
void drawTabRow(TabPages& style, int y, bool top) {
    const uint32_t side = top ? TabPages::kTabHeadersTop : 0;
    const int faceY = top ? y : y + 40;
    style.drawPanel({5, top ? y + 22 : y, 150, 40}, top ? TabPages::kPanelHeadersAbove : 0);
    style.drawTabFace(TabPages::kTabCurrent | TabPages::kTabFirstRow | side, gui::Colors::clNone, 5, faceY, 48, 22);
    style.drawTabFace(TabPages::kTabOther | TabPages::kTabFirstRow | side, gui::Colors::clNone, 53, faceY, 48, 22);
    style.drawTabFace(TabPages::kTabOther | TabPages::kTabHighlighted | TabPages::kTabFirstRow | side,
                      gui::Colors::clNone, 101, faceY, 48, 22);
}

void tabFacesSheet() {
    fl_rectf(0, 0, kTabSheetW, kTabSheetH, 0xF4F4F400);
    TabPages plain(TabPages::instance());
    plain._lineWidth = 2;
    plain._lineColor = 0x0078D700;
    plain._disabledHeaderColor = 0xE8E8E800;
    drawTabRow(plain, 5, true);
    drawTabRow(plain, 75, false);
    // Rounded faces beside the square ones; a highlighted face's line takes
    // the header bottom line colour.
    TabPages shifted(plain);
    shifted._radius = 5;
    shifted._headerBottomLineColor = 0xFF8C0000;
    shifted.drawPanel({165, 27, 150, 40}, TabPages::kPanelHeadersAbove | TabPages::kPanelNoRight);
    shifted.drawTabFace(TabPages::kTabCurrent | TabPages::kTabFirstRow | TabPages::kTabHeadersTop, gui::Colors::clNone,
                        165, 5, 48, 22);
    shifted.drawTabFace(TabPages::kTabOther | TabPages::kTabHeadersTop, 0xDDEEFF00, 213, 5, 48, 22);
    shifted.drawTabFace(TabPages::kTabOther | TabPages::kTabHighlighted | TabPages::kTabFirstRow | TabPages::kTabHeadersTop,
                        gui::Colors::clNone, 261, 5, 48, 22);
    shifted.drawPanel({165, 75, 150, 40}, TabPages::kPanelNoLeft);
    shifted.drawTabFace(TabPages::kTabCurrent | TabPages::kTabFirstRow, gui::Colors::clNone, 165, 115, 48, 22);
    shifted.drawTabFace(TabPages::kTabOther, gui::Colors::clNone, 213, 115, 48, 22);
    shifted.drawTabFace(TabPages::kTabOther | TabPages::kTabHighlighted, gui::Colors::clNone, 261, 115, 48, 22);
    // Panels: fill only, and two sides around a left-out far side.
    plain._color = 0xFFF8DC00;
    plain.drawPanel({5, 150, 70, 40}, 0x1E);
    plain.drawPanel({85, 150, 70, 40}, TabPages::kPanelHeadersAbove | TabPages::kPanelNoBottom);
}

// Three coloured pages for the slider pictures.
class ColouredSlides : public gui::Slides {
public:
    ColouredSlides() {
        group = new Fl_Group(kX, kY, kW, kH);
        for (int i = 0; i < 3; ++i) pages.push_back(new PlainWidget(kX, kY, kW, kH));
        group->end();
    }
    ~ColouredSlides() override { delete group; }
    Fl_Widget* previousSlide() override { return current > 0 ? pages[current - 1] : nullptr; }
    void slideCurrent(Fl_Widget* page) override {
        for (int i = 0; i < 3; ++i)
            if (pages[i] == page) current = i;
    }
    Fl_Widget* currentSlide() override { return pages[current]; }
    Fl_Widget* nextSlide() override { return current < 2 ? pages[current + 1] : nullptr; }
    void slideArea(int& x, int& y, int& w, int& h) override {
        x = kX;
        y = kY;
        w = kW;
        h = kH;
    }
    void drawSlide(Fl_Widget* page) override {
        static const uint32_t colours[3] = {0xFFE0E000, 0xE0FFE000, 0xE0E0FF00};
        for (int i = 0; i < 3; ++i) {
            if (pages[i] != page) continue;
            fl_rectf(page->x(), page->y(), page->w(), page->h(), colours[i]);
            fl_color(0x40404000);
            fl_rect(page->x() + 10, page->y() + 10, 30 + 20 * i, 20);
        }
    }
    static constexpr int kX = 20, kY = 20, kW = 200, kH = 120;
    Fl_Group* group;
    std::vector<Fl_Widget*> pages;
    int current = 0;
};

// The screen size the slider checks its area against.
struct SliderScreen {
    int w = Fl::window_pixel_w, h = Fl::window_pixel_h;
    SliderScreen() {
        Fl::window_pixel_w = 1280;
        Fl::window_pixel_h = 1024;
    }
    ~SliderScreen() {
        Fl::window_pixel_w = w;
        Fl::window_pixel_h = h;
    }
};

void drawSliderSheet(gui::Slider& slider) {
    fl_rectf(0, 0, 240, 160, 0xFFFFFF00);
    fl_push_clip(ColouredSlides::kX, ColouredSlides::kY, ColouredSlides::kW, ColouredSlides::kH);
    slider.drawSlideEffect();
    fl_pop_clip();
}

}  // namespace

TEST_CASE("Tab faces and page panels sheet", "[golden][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    for (int scale : {1, 2}) {
        Frame frame(scale);
        tabFacesSheet();
        const std::string png = frame.window.screenshot(0, 0, kTabSheetW, kTabSheetH);
        CHECK(compareGolden(goldenDir(), "tab_faces_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("Page slider mid-swipe and edge glow", "[golden][slider]") {
    ToolkitState state;
    SliderScreen screen;
    struct Shot {
        const char* name;
        int current;
        std::vector<int> drags;
    } shots[] = {
        {"slider_swipe", 1, {150, 90}},
        {"slider_glow_right", 2, {150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50, 40, 30}},
        {"slider_glow_left", 0, {100, 110, 120, 130, 140}},
    };
    for (const Shot& shot : shots) {
        for (int scale : {1, 2}) {
            INFO(shot.name << " at scale " << scale);
            ColouredSlides slides;
            slides.current = shot.current;
            gui::Slider slider;
            slider.bind(&slides);
            for (int x : shot.drags) {
                setPointer(x, 80);
                slider.handleEvent(FL_DRAG);
            }
            Frame frame(scale);
            drawSliderSheet(slider);
            const std::string png = frame.window.screenshot(0, 0, 240, 160);
            CHECK(compareGolden(goldenDir(), std::string(shot.name) + "_" + std::to_string(scale), png) == "");
        }
    }
}
