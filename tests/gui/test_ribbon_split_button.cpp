// Ribbon split buttons: content and fit layouts of both layout types, the
// pixel scale of device-pixel surfaces, arrow settings, part clicks and
// tooltips, toggles held by one part, a drop-down menu from the arrow part;
// the delimiter's line and the ribbon line's row.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/modal_chain.h"
#include "gui/popup_menu.h"
#include "gui/ribbon_group.h"
#include "gui/ribbon_split_button.h"
#include "gui_test_util.h"
#include "menu_test_util.h"

using gui::SplitButton;
using gui::SplitButtonRect;
using gui::SplitButtonRects;
using Layout = gui::SplitButton::LayoutType;

namespace {

constexpr int kRibbonIcon = 4401;

// Restores the toolkit's pixel scale.
struct RibbonScaleGuard {
    int saved = Fl::pixel_scale;
    ~RibbonScaleGuard() { Fl::pixel_scale = saved; }
};

// The measures the layouts work with, read from a button.
struct RibbonMeasures {
    int dx, dy, dw, dh, tw = 0, th = 0;
    explicit RibbonMeasures(SplitButton& b)
        : dx(b.clientLeft()), dy(b.clientTop()), dw(b.nonClientWidth()), dh(b.nonClientHeight()) {
        if (b.label() && *b.label()) {
            fl_font(b.labelfont(), b.labelsize());
            tw = int(fl_width(b.label()));
            th = fl_height(b.labelfont(), b.labelsize());
        }
    }
};

struct RibbonClickLog {
    std::vector<std::string> calls;
    gui::PopupMenu* dropDown = nullptr;
    menutest::MenuItems* items = nullptr;
};

void ribbonMainClicked(Fl_Widget*, void* data) {
    static_cast<RibbonClickLog*>(data)->calls.push_back("main");
}
void ribbonArrowClicked(Fl_Widget* w, void* data) {
    auto* log = static_cast<RibbonClickLog*>(data);
    log->calls.push_back("arrow");
    if (log->dropDown) {
        auto* b = static_cast<SplitButton*>(w);
        const SplitButtonRect r = b->arrowRect();
        log->dropDown->popupRect(b->x(), r.top, b->x() + b->w(), r.bottom, log->items->data());
    }
}

// A vertical split button with icon, caption and arrow at (20, 30) in a
// shown work area.
struct RibbonScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    RibbonClickLog log;
    SplitButton* b = new SplitButton("Цвет", Layout::Vertical);

    RibbonScene() {
        b->imageId(kRibbonIcon);
        b->imageSize(gui::ImageSize32);
        b->arrowInfo({gui::ArrowType::atDown, 5});
        b->callback(ribbonMainClicked, &log);
        b->arrowCallback(ribbonArrowClicked, &log);
        b->tooltip("Залить");
        b->arrowTooltip("Выбрать цвет");
        scene.top.add(b);
        scene.top.set_visible();
        b->position(20, 30);
        b->layout();
    }
    ~RibbonScene() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
        Fl_Tooltip::reset();
    }
    // The centre of a part in window coordinates.
    void centre(int part, int& x, int& y) const {
        const SplitButtonRect& r = b->rects()[part];
        x = b->x() + (r.left + r.right) / 2;
        y = b->y() + (r.top + r.bottom) / 2;
    }
    void click(int part) {
        int x = 0, y = 0;
        centre(part, x, y);
        guitest::WindowScene::sendTo(*b, FL_PUSH, x, y);
        guitest::WindowScene::sendTo(*b, FL_RELEASE, x, y);
    }
};

}  // namespace

TEST_CASE("Split button content layouts stack or line up image, caption and arrow", "[ribbon]") {
    guitest::GlWindow::instance();
    RibbonScaleGuard scale;
    Fl::pixel_scale = 1;
    const int A = 5 + 2;  // arrow box of a size-5 arrow
    using R = SplitButtonRect;
    struct Case {
        const char* name;
        Layout layout;
        bool image, caption, arrow;
        // Expected image, text and arrow rectangles from the measures.
        SplitButtonRects (*expect)(const RibbonMeasures& m, int A);
    } cases[] = {
        {"vertical: image alone", Layout::Vertical, true, false, false,
         [](const RibbonMeasures& m, int) { return SplitButtonRects{{R{0, 0, 32 + m.dw, 32 + m.dh}, R{}, R{}}}; }},
        {"vertical: caption alone", Layout::Vertical, false, true, false,
         [](const RibbonMeasures& m, int) {
             return SplitButtonRects{{R{}, R{0, 0, m.tw + 4 + m.dw, m.th + m.dh}, R{}}};
         }},
        {"vertical: arrow alone", Layout::Vertical, false, false, true,
         [](const RibbonMeasures& m, int A) { return SplitButtonRects{{R{}, R{}, R{0, 0, A + m.dw, A + m.dh}}}; }},
        {"vertical: image over caption", Layout::Vertical, true, true, false,
         [](const RibbonMeasures& m, int) {
             const int top = m.dy + 32 + 2, width = std::max(m.tw + 4 + m.dw, 32 + m.dw);
             return SplitButtonRects{{R{0, 0, 32 + m.dw, top}, R{0, top, width, top + m.th + m.dy}, R{}}};
         }},
        {"vertical: image, caption and arrow share the widest width", Layout::Vertical, true, true, true,
         [](const RibbonMeasures& m, int A) {
             const int top = m.dy + 32 + 2, r = std::max({m.tw + 4 + m.dw, 32 + m.dw, A + m.dw});
             const int b = top + m.th + 2;
             return SplitButtonRects{{R{0, 0, r, top}, R{0, top, r, b}, R{0, b, r, b + m.dy + A}}};
         }},
        {"vertical: caption over arrow", Layout::Vertical, false, true, true,
         [](const RibbonMeasures& m, int A) {
             const int r = std::max(m.tw + 4 + m.dw, A + m.dw), b = m.dy + m.th + 2;
             return SplitButtonRects{{R{}, R{0, 0, r, b}, R{0, b, r, b + m.dy + A}}};
         }},
        {"horizontal: image alone", Layout::Horizontal, true, false, false,
         [](const RibbonMeasures& m, int) { return SplitButtonRects{{R{0, 0, 32 + m.dw, 32 + m.dh}, R{}, R{}}}; }},
        {"horizontal: image and caption", Layout::Horizontal, true, true, false,
         [](const RibbonMeasures& m, int) {
             const int R0 = 32 + m.dx + 2, g = std::max(32 + m.dh, m.th + m.dh);
             return SplitButtonRects{{R{0, 0, R0, g}, R{R0, 0, R0 + m.tw + 4 + m.dx, g}, R{}}};
         }},
        {"horizontal: image, caption and arrow", Layout::Horizontal, true, true, true,
         [](const RibbonMeasures& m, int A) {
             const int R0 = 32 + m.dx + 2, g = std::max(32 + m.dh, m.th + m.dh), R1 = R0 + m.tw + 4 + 2;
             return SplitButtonRects{
                 {R{0, 0, R0, g}, R{R0, 0, R1, g}, R{R1, 0, R1 + m.dx + A, std::max(g, m.dh + A)}}};
         }},
        {"horizontal: caption and arrow", Layout::Horizontal, false, true, true,
         [](const RibbonMeasures& m, int A) {
             const int R0 = m.tw + 4 + m.dx + 2, g = std::max(m.th, A) + m.dh;
             return SplitButtonRects{{R{}, R{0, 0, R0, g}, R{R0, 0, R0 + m.dx + A, std::max(g, m.dh + A)}}};
         }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        SplitButton b(c.caption ? "Вставить" : "", c.layout);
        if (c.image) b.imageId(kRibbonIcon), b.imageSize(gui::ImageSize32);
        if (c.arrow) b.arrowInfo({gui::ArrowType::atDown, 5});
        const RibbonMeasures m(b);
        const SplitButtonRects want = c.expect(m, A);
        const SplitButtonRects got = b.calculateButtonRects(true);
        for (int i = 0; i < 3; ++i) {
            CAPTURE(i);
            CHECK(got[i].left == want[i].left);
            CHECK(got[i].top == want[i].top);
            CHECK(got[i].right == want[i].right);
            CHECK(got[i].bottom == want[i].bottom);
        }
        // The natural size: widest by stacked, or summed by tallest.
        int w = 0, h = 0;
        b.calculateSplitButtonSize(w, h);
        int ww = 0, wh = 0;
        for (const SplitButtonRect& r : want.rects) {
            if (r.isEmpty()) continue;
            if (c.layout == Layout::Vertical)
                ww = std::max(ww, r.width()), wh += r.height();
            else
                ww += r.width(), wh = std::max(wh, r.height());
        }
        CHECK(w == ww);
        CHECK(h == wh);
    }
}

TEST_CASE("An auto-size button takes its natural size in layout; a fixed one fits its parts", "[ribbon]") {
    RibbonScene s;
    int w = 0, h = 0;
    s.b->calculateSplitButtonSize(w, h);
    CHECK(s.b->w() == w);
    CHECK(s.b->h() == h);
    CHECK(s.b->x() == 20);
    CHECK(s.b->y() == 30);

    // Fixed 60 x 40: no room under the caption, so the arrow goes right.
    s.b->setFlags(uint16_t(s.b->flags() & ~SplitButton::kAutoSize));
    s.b->resize(20, 30, 60, 40);
    s.b->relayoutButton();
    const RibbonMeasures m(*s.b);
    const SplitButtonRects& r = s.b->rects();
    CHECK(r[SplitButtonRect::ImageRect] == SplitButtonRect{0, 0, 60, 34});
    CHECK(r[SplitButtonRect::TextRect] == SplitButtonRect{0, 34, 60 - 7 - m.dx, 40});
    CHECK(r[SplitButtonRect::ArrowRect] == SplitButtonRect{60 - 7 - m.dx, 34, 60, 40});
    CHECK(s.b->w() == 60);

    // Tall enough: the arrow takes the bottom across the width.
    s.b->resize(20, 30, 60, 34 + m.th + m.dy + 7 + 2);
    s.b->relayoutButton();
    const int h2 = s.b->h();
    CHECK(r[SplitButtonRect::ArrowRect] == SplitButtonRect{0, h2 - 7 - m.dy, 60, h2});
    CHECK(r[SplitButtonRect::TextRect].bottom == h2 - 7 - m.dy);
}

TEST_CASE("A surface in device pixels is halved at pixel scale 2 in every layout", "[ribbon]") {
    guitest::GlWindow::instance();
    RibbonScaleGuard scale;
    SDL_Surface* raw = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    REQUIRE(raw);
    auto surface = gui::SdlSurface::wrap(raw);
    for (Layout layout : {Layout::Vertical, Layout::Horizontal}) {
        for (bool devicePixels : {false, true}) {
            CAPTURE(int(layout), devicePixels);
            Fl::pixel_scale = 2;
            SplitButton b("", layout);
            b.imageSource(SplitButton::ImageSource::Surface);
            b.imageSurface(surface);
            if (devicePixels) b.setFlags(uint16_t(b.flags() | SplitButton::kSurfaceInDevicePixels));
            const int div = devicePixels ? 2 : 1;
            const SplitButtonRect r = b.calculateButtonRects(true)[SplitButtonRect::ImageRect];
            CHECK(r.width() == 64 / div + b.nonClientWidth());
            CHECK(r.height() == 48 / div + b.nonClientHeight());
        }
    }
}

TEST_CASE("Arrow settings: none removes the arrow box, a direction needs a size", "[ribbon]") {
    SplitButton b("", Layout::Vertical);
    b.arrowInfo({gui::ArrowType::atDown, 6});
    CHECK(b.minArrowBoxSize() == 8);
    CHECK(b.arrowBoxOffset() == 2);
    b.arrowInfo({gui::ArrowType::atNone, 0});
    CHECK(b.minArrowBoxSize() == 0);
    CHECK(b.calculateButtonRects(true)[SplitButtonRect::ArrowRect].isEmpty());
    CHECK_THROWS_AS(b.arrowInfo({gui::ArrowType::atRight, 0}), adt::Exception);
    CHECK_THROWS_AS(b.arrowInfo({gui::ArrowType::atNone, 3}), adt::Exception);
    CHECK(b.arrowInfo().arrowDirection == gui::ArrowType::atNone);
}

TEST_CASE("Construction: 100 x 26 with auto-size and the toggle on the button part", "[ribbon]") {
    SplitButton b("Подпись", Layout::Horizontal);
    CHECK(b.w() == 100);
    CHECK(b.h() == 26);
    CHECK(b.flags() == 0x48);
    CHECK(b.horizontalPadding() == 2);
    CHECK(b.verticalPadding() == 2);
    CHECK(std::string(b.label()) == "Подпись");
    CHECK((b.layout_damage() & (FL_LAYOUT_W | FL_LAYOUT_H)) != 0);
    CHECK(b.state() == SplitButton::Idle);
}

TEST_CASE("A split button runs the part's callback and shows the part's tooltip", "[ribbon]") {
    RibbonScene s;
    struct Case {
        const char* name;
        int part;
        const char* call;
        SplitButton::State hover;
        const char* tip;
    } cases[] = {
        {"image", SplitButtonRect::ImageRect, "main", SplitButton::ButtonHover, "Залить"},
        {"caption", SplitButtonRect::TextRect, "arrow", SplitButton::ArrowHover, "Выбрать цвет"},
        {"arrow", SplitButtonRect::ArrowRect, "arrow", SplitButton::ArrowHover, "Выбрать цвет"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        s.log.calls.clear();
        int x = 0, y = 0;
        s.centre(c.part, x, y);
        guitest::WindowScene::sendTo(*s.b, FL_MOVE, x, y);
        CHECK(s.b->state() == c.hover);
        CHECK(std::string(s.b->actualTooltip()) == c.tip);
        CHECK(Fl_Tooltip::widget() == s.b);
        s.click(c.part);
        CHECK(s.log.calls == std::vector<std::string>{c.call});
        CHECK(s.b->state() == SplitButton::Idle);
        CHECK(s.b->value() == 0);
    }
    // A button that goes takes its armed tip with it.
    {
        SplitButton gone("", Layout::Vertical);
        gone.arrowCallback(ribbonArrowClicked, &s.log);
        gone.arrowTooltip("Уходит");
        gone.setState(SplitButton::ArrowHover);
        Fl_Tooltip::enter_area(&gone, 0, 0, gone.w(), gone.h(), gone.actualTooltip());
        REQUIRE(Fl_Tooltip::widget() == &gone);
    }
    CHECK(Fl_Tooltip::widget() == nullptr);
    // Leaving resets the state.
    int x = 0, y = 0;
    s.centre(SplitButtonRect::ImageRect, x, y);
    guitest::WindowScene::sendTo(*s.b, FL_MOVE, x, y);
    guitest::WindowScene::sendTo(*s.b, FL_LEAVE, 0, 0);
    CHECK(s.b->state() == SplitButton::Idle);
}

TEST_CASE("A press dragged off the button runs no callback", "[ribbon]") {
    RibbonScene s;
    int x = 0, y = 0;
    s.centre(SplitButtonRect::ImageRect, x, y);
    guitest::WindowScene::sendTo(*s.b, FL_PUSH, x, y);
    CHECK(s.b->state() == SplitButton::ButtonPressed);
    CHECK(s.b->value() == 1);
    guitest::WindowScene::sendTo(*s.b, FL_DRAG, 600, 600);
    CHECK(s.b->state() == SplitButton::Idle);
    CHECK(s.b->value() == 0);
    guitest::WindowScene::sendTo(*s.b, FL_RELEASE, 600, 600);
    CHECK(s.log.calls.empty());
}

TEST_CASE("A toggle held by the arrow part keeps its value when the image is clicked", "[ribbon]") {
    RibbonScene s;
    s.b->type(FL_TOGGLE_BUTTON);
    s.b->setFlags(uint16_t((s.b->flags() & ~SplitButton::kToggleOnButtonPart) | SplitButton::kToggleOnArrowPart));
    CHECK(s.b->necessaryForToggleButtonPart() == SplitButton::ArrowPressed);

    s.click(SplitButtonRect::ImageRect);
    CHECK(s.b->value() == 0);
    CHECK(s.log.calls == std::vector<std::string>{"main"});

    s.click(SplitButtonRect::ArrowRect);
    CHECK(s.b->value() == 1);
    s.click(SplitButtonRect::ImageRect);
    CHECK(s.b->value() == 1);
    // The set toggle draws its part pressed, unless the pointer hovers it.
    CHECK(s.b->actualState() == SplitButton::ArrowPressed);
    s.b->setState(SplitButton::ArrowHover);
    CHECK(s.b->actualState() == SplitButton::ArrowHover);
    s.b->setState(SplitButton::ButtonHover);
    CHECK(s.b->actualState() == (SplitButton::ButtonHover | SplitButton::ArrowPressed));
    s.b->resetState();
    s.click(SplitButtonRect::TextRect);
    CHECK(s.b->value() == 0);
    CHECK(s.log.calls == std::vector<std::string>{"main", "arrow", "main", "arrow"});

    // Neither flag: the toggle part is undefined.
    s.b->setFlags(uint16_t(s.b->flags() & ~SplitButton::kToggleOnArrowPart));
    try {
        s.b->necessaryForToggleButtonPart();
        FAIL("no exception");
    } catch (const adt::Exception& e) {
        CHECK_THAT(std::string(e.what()), Catch::StartsWith("Result undefined in "));
    }
}

TEST_CASE("An unsplit toggle flips on every click and shows pressed while set", "[ribbon]") {
    RibbonScene s;
    s.b->arrowCallback(nullptr);
    s.b->type(FL_TOGGLE_BUTTON);
    s.click(SplitButtonRect::TextRect);
    CHECK(s.b->value() == 1);
    CHECK(s.b->actualState() == SplitButton::ButtonPressed);
    s.click(SplitButtonRect::ImageRect);
    CHECK(s.b->value() == 0);
    CHECK(s.log.calls == std::vector<std::string>{"main", "main"});
}

TEST_CASE("The arrow part drops down a popup menu under the button", "[ribbon]") {
    RibbonScene s;
    gui::PopupMenu dropDown;
    menutest::MenuItems items{"Красный", "Зелёный", "Синий"};
    s.log.dropDown = &dropDown;
    s.log.items = &items;
    s.click(SplitButtonRect::ArrowRect);
    REQUIRE(dropDown.window);
    CHECK(gui::Modality::top() == dropDown.window.get());
    CHECK(dropDown.window->isPopup());
    CHECK(dropDown.window->anchorBottom() == s.b->arrowRect().bottom);
    CHECK(dropDown.window->anchorLeft() == s.b->x());
    // The image part runs the command itself, no menu.
    dropDown.window->closeModal();
    dropDown.window.reset();
    s.click(SplitButtonRect::ImageRect);
    CHECK_FALSE(dropDown.window);
    CHECK(s.log.calls == std::vector<std::string>{"arrow", "main"});
}

TEST_CASE("Inactive buttons take no pointer events", "[ribbon]") {
    RibbonScene s;
    s.b->deactivate();
    s.click(SplitButtonRect::ImageRect);
    CHECK(s.log.calls.empty());
    CHECK(s.b->state() == SplitButton::Idle);
}

TEST_CASE("A ribbon line sets its visible groups in a row 5 pixels apart", "[ribbon]") {
    guitest::GlWindow::instance();
    guitest::WindowScene scene;
    struct EqualLine : gui::RibbonLine {
        bool equal = false;
        int offset = 0;
        int scrollOffset() const override { return offset; }
        bool equalHeights(int) const override { return equal; }
    };
    for (bool equal : {false, true}) {
        CAPTURE(equal);
        auto* line = new EqualLine();
        line->equal = equal;
        line->offset = 3;
        line->resize(10, 10, 20, 20);
        const int sizes[][2] = {{40, 30}, {50, 60}, {70, 20}};
        std::vector<Fl_Widget*> kids;
        for (auto& sz : sizes) {
            auto* g = new gui::Group();
            g->resize(0, 0, sz[0], sz[1]);
            line->add(g);
            kids.push_back(g);
        }
        kids[1]->hide();
        scene.top.add(line);
        scene.top.set_visible();
        line->layout_damage(FL_LAYOUT_ALL);
        line->layout();
        int cx = 0, cy = 0, cw = 0, ch = 0;
        line->clientArea(cx, cy, cw, ch);
        CHECK(kids[0]->x() == cx - 3);
        CHECK(kids[0]->y() == cy);
        CHECK(kids[2]->x() == cx - 3 + 40 + 5);
        CHECK(line->w() == 40 + 5 + 70 + 5);
        CHECK(line->h() == 30);
        CHECK(kids[2]->h() == (equal ? 30 : 20));
        scene.top.remove(line);
        delete line;
    }
}

TEST_CASE("A ribbon group shows its content or its minimised form by mode", "[ribbon]") {
    guitest::GlWindow::instance();
    guitest::WindowScene scene;
    struct TestRibbonGroup : gui::RibbonGroup {
        int mode = 1, minimizedLayouts = 0;
        gui::Group* content = new gui::Group();
        gui::Group* minimized = new gui::Group();
        TestRibbonGroup() {
            add(content);
            add(minimized);
        }
        int ribbonMode() const override { return mode; }
        gui::Group* contentGroup() override { return content; }
        Fl_Widget* minimizedStateWidget() override { return minimized; }
        void minimizedLayout() override { ++minimizedLayouts; }
    };
    auto* group = new TestRibbonGroup();
    scene.top.add(group);
    scene.top.set_visible();
    group->resize(0, 0, 10, 10);
    group->content->resize(0, 0, 120, 80);
    group->content->hide();

    group->layout();
    CHECK(group->content->visible());
    CHECK_FALSE(group->minimized->visible());
    CHECK(group->w() >= 120);
    CHECK(group->h() >= 80);

    group->mode = 3;
    group->layout();
    CHECK(group->minimizedLayouts == 1);

    group->mode = 4;
    CHECK_THROWS_AS(group->layout(), adt::Exception);
}
