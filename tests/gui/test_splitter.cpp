// The splitter: binding beside docked targets and in layouts, drags that
// resize once on release within the limits of the target's and the fill
// area's minimum sizes, click collapse and restore, the handle and grip on
// the visible part of a long bar, and its three faces as goldens.
#include <catch2/catch.hpp>

#include <memory>

#include "gui/fltk/Fl.h"
#include "gui/layout_horz.h"
#include "gui/splitter.h"
#include "gui/theme_settings.h"
#include "gui_test_util.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using namespace layouttest;

namespace {

// Theme settings and the window's pixel size, restored afterwards.
class SplitterEnvScope {
public:
    SplitterEnvScope() : _theme(theme::settings()), _w(Fl::window_pixel_w), _h(Fl::window_pixel_h) {}
    ~SplitterEnvScope() {
        theme::settings() = _theme;
        Fl::window_pixel_w = _w;
        Fl::window_pixel_h = _h;
    }

private:
    theme::ThemeSettings _theme;
    int _w, _h;
};

void pointerAt(int x, int y) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
}

// A press at (x, y), drags through the points, and the release there.
void dragSplitter(gui::Splitter& s, int x, int y, std::initializer_list<std::pair<int, int>> path) {
    Fl::e_state = FL_BUTTON1;
    pointerAt(x, y);
    CHECK(s.handle(FL_PUSH) == 1);
    for (auto [px, py] : path) {
        pointerAt(px, py);
        CHECK(s.handle(FL_DRAG) == 1);
    }
    // The release carries the released button's bit.
    CHECK(s.handle(FL_RELEASE) == 1);
    Fl::e_state = 0;
}

void clickSplitter(gui::Splitter& s) {
    dragSplitter(s, s.x() + 1, s.y() + 1, {});
}

// A 400 x 200 docking group: a target docked on a side, the splitter
// beside it and a client child.
struct DockScene {
    ToolkitState state;
    SplitterEnvScope env;
    std::unique_ptr<gui::Group> form;
    LayoutBox* target = nullptr;
    LayoutBox* fill = nullptr;
    gui::Splitter* splitter = nullptr;

    explicit DockScene(uint32_t side, int size = 200) {
        form = std::make_unique<gui::Group>();
        form->resize(0, 0, 400, 200);
        const bool across = side == gui::WIDGET_ALIGN_LEFT || side == gui::WIDGET_ALIGN_RIGHT;
        target = new LayoutBox(across ? size : 10, across ? 10 : size);
        target->setWidgetAlign(side);
        form->add(target);
        fill = new LayoutBox(10, 10);
        fill->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
        form->add(fill);
        splitter = new gui::Splitter(form.get());
        splitter->setTarget(target);
        // Docking order: the target outermost, the bar next to it.
        for (int edge = 0; edge < 4; ++edge) splitter->margin(edge, 1);
        pass();
    }
    void pass() {
        for (int i = 0; i < 4 && form->layout_damage(); ++i) form->layout();
    }
};

}  // namespace

TEST_CASE("Splitter binding by the target's place", "[splitter]") {
    SECTION("docked sides: the bar docks beside the target, before or after it") {
        struct Case {
            uint32_t side;
            bool vertical;
            int index;  // of the splitter among target 0 and fill 1
            const char* rect;
        };
        const Case cases[] = {
            {gui::WIDGET_ALIGN_LEFT, true, 1, "(200,0 10x200)"},
            {gui::WIDGET_ALIGN_RIGHT, true, 0, "(190,0 10x200)"},
            {gui::WIDGET_ALIGN_TOP, false, 1, "(0,100 400x10)"},
            {gui::WIDGET_ALIGN_BOTTOM, false, 0, "(0,90 400x10)"},
        };
        for (const Case& c : cases) {
            CAPTURE(c.rect);
            DockScene s(c.side, c.side == gui::WIDGET_ALIGN_LEFT || c.side == gui::WIDGET_ALIGN_RIGHT ? 200 : 100);
            CHECK(s.splitter->vertical() == c.vertical);
            CHECK(gui::widgetAlign(*s.splitter) == c.side);
            CHECK(s.form->find(s.splitter) == c.index);
            CHECK(layoutRectText(layoutRectOf(*s.splitter)) == c.rect);
        }
    }
    SECTION("fill-docked, undocked or no target: hidden at (-1, -1, 0, 0)") {
        DockScene s(gui::WIDGET_ALIGN_LEFT);
        s.splitter->setTarget(s.fill);
        CHECK(layoutRectText(layoutRectOf(*s.splitter)) == "(-1,-1 0x0)");
        CHECK(gui::widgetAlign(*s.splitter) == gui::WIDGET_ALIGN_NONE);
        s.splitter->setTarget(s.target);
        s.splitter->setTarget(nullptr);
        CHECK(layoutRectText(layoutRectOf(*s.splitter)) == "(-1,-1 0x0)");
    }
    SECTION("thickness from the theme; 0 means 10") {
        SplitterEnvScope env;
        ToolkitState state;
        for (auto [size, expected] : {std::pair{0, 10}, std::pair{6, 6}}) {
            theme::settings().splitter.size = size;
            gui::Group form;
            form.resize(0, 0, 300, 100);
            auto* target = new LayoutBox(100, 10);
            target->setWidgetAlign(gui::WIDGET_ALIGN_LEFT);
            form.add(target);
            auto* s = new gui::Splitter(&form);
            CHECK(s->w() == expected);
            CHECK(s->h() == expected);
            CHECK(int(s->box()) == 2);
            s->setTarget(target);
            CHECK(s->w() == expected);
        }
    }
    SECTION("in a horizontal layout it fills across and keeps with the item before") {
        ToolkitState state;
        SplitterEnvScope env;
        LayoutGroup form(new gui::HorzLayout, 0, 0, 400, 100);
        LayoutBox& target = form.addBox(200, 80);
        auto* s = new gui::Splitter(&form);
        gui::Alignable::newAlignInfo(*s);
        s->setTarget(&target);
        CHECK(s->layoutKind() == gui::LAYOUT_HORIZONTAL);
        CHECK(s->vertical());
        CHECK(s->w() == 10);
        CHECK(s->alignInfo()->keepWithPrevious());
        CHECK(s->alignInfo()->vSizing == 1);
        CHECK(s->alignInfo()->hSizing == 2);
    }
}

TEST_CASE("Splitter drags resize once, on release, within the limits", "[splitter]") {
    SECTION("horizontal layout: +30 gives 230 wherever the drag began") {
        for (int grabY : {5, 40, 79}) {
            CAPTURE(grabY);
            ToolkitState state;
            SplitterEnvScope env;
            LayoutGroup form(new gui::HorzLayout, 0, 0, 400, 100);
            LayoutBox& target = form.addBox(200, 80);
            auto* s = new gui::Splitter(nullptr);
            form.add(s);
            gui::Alignable::newAlignInfo(*s);
            s->setTarget(&target);
            form.addBox(100, 80);
            framesToSettle(form);
            INFO(layoutRectsText(layoutChildRects(form)));
            const int barX = s->x();
            REQUIRE(barX == 200);
            dragSplitter(*s, barX + 3, grabY, {{barX + 13, grabY}, {barX + 33, grabY + 7}});
            CHECK(target.w() == 230);
            CHECK(s->restoreSize() == 230);
            CHECK_FALSE(s->dragging());
        }
    }
    SECTION("the overlay stops at the target's minimum") {
        DockScene s(gui::WIDGET_ALIGN_LEFT);
        s.target->size_limits(150, 0, 0, 0);
        s.splitter->setMinSize(20);
        Fl::e_state = FL_BUTTON1;
        pointerAt(205, 50);
        s.splitter->handle(FL_PUSH);
        pointerAt(100, 50);
        s.splitter->handle(FL_DRAG);
        CHECK(s.splitter->dragging());
        CHECK(s.splitter->minPos() == 150);
        CHECK(s.splitter->dragPos() == 150);
        pointerAt(10, 50);
        s.splitter->handle(FL_DRAG);
        CHECK(s.splitter->dragPos() == 150);
        // Nothing moves before the release.
        CHECK(s.target->w() == 200);
        s.splitter->handle(FL_RELEASE);
        CHECK(s.target->w() == 150);
    }
    SECTION("docked left: the fill child keeps its minimum width") {
        DockScene s(gui::WIDGET_ALIGN_LEFT);
        s.fill->size_limits(100, 0, 0, 0);
        dragSplitter(*s.splitter, 205, 50, {{400, 50}});
        s.pass();
        CHECK(s.target->w() == 290);
        CHECK(s.fill->w() == 100);
    }
    SECTION("docked left with another left panel between bar and fill") {
        DockScene s(gui::WIDGET_ALIGN_LEFT);
        s.fill->size_limits(100, 0, 0, 0);
        auto* between = new LayoutBox(40, 10);
        between->setWidgetAlign(gui::WIDGET_ALIGN_LEFT);
        between->margin(gui::EDGE_LEFT, 2);
        s.form->add(between);
        s.pass();
        REQUIRE(between->x() == 210);
        dragSplitter(*s.splitter, 205, 50, {{400, 50}});
        s.pass();
        CHECK(s.fill->w() == 100);
        CHECK(s.target->w() == 250);
    }
    SECTION("docked right: drags to the left grow the target up to the fill's minimum") {
        DockScene s(gui::WIDGET_ALIGN_RIGHT, 100);
        s.fill->size_limits(120, 0, 0, 0);
        REQUIRE(s.splitter->x() == 290);
        dragSplitter(*s.splitter, 295, 50, {{250, 50}});
        s.pass();
        CHECK(s.target->w() == 100 + 45);
        dragSplitter(*s.splitter, s.splitter->x() + 5, 50, {{0, 50}});
        s.pass();
        CHECK(s.fill->w() == 120);
    }
    SECTION("docked bottom: never below 0") {
        DockScene s(gui::WIDGET_ALIGN_BOTTOM, 60);
        dragSplitter(*s.splitter, 50, s.splitter->y() + 2, {{50, 500}});
        s.pass();
        CHECK(s.target->h() == 0);
    }
    SECTION("a move ends the drag without resizing") {
        DockScene s(gui::WIDGET_ALIGN_TOP, 80);
        Fl::e_state = FL_BUTTON1;
        pointerAt(50, 85);
        s.splitter->handle(FL_PUSH);
        pointerAt(50, 120);
        s.splitter->handle(FL_DRAG);
        REQUIRE(s.splitter->dragging());
        CHECK(s.splitter->handle(FL_MOVE) == 1);
        CHECK_FALSE(s.splitter->dragging());
        CHECK(s.splitter->dragWidget() == nullptr);
        CHECK(s.target->h() == 80);
    }
}

TEST_CASE("Splitter clicks collapse and restore the target", "[splitter]") {
    DockScene s(gui::WIDGET_ALIGN_LEFT);
    s.splitter->setMinSize(20);
    const int expected[] = {20, 200, 20, 200};
    for (int want : expected) {
        clickSplitter(*s.splitter);
        s.pass();
        CHECK(s.target->w() == want);
    }
    // A target whose own minimum is its size cannot collapse: a click
    // restores instead.
    s.target->size_limits(200, 0, 0, 0);
    CHECK_FALSE(s.splitter->canCollapse());
}

TEST_CASE("Splitter handle and grip centre on the bar's visible part", "[splitter]") {
    DockScene s(gui::WIDGET_ALIGN_LEFT);
    Fl::window_pixel_w = 800;
    Fl::window_pixel_h = 300;
    s.splitter->resize(200, -100, 10, 1000);
    int x, y, w, h;
    s.splitter->handleRect(x, y, w, h);
    CHECK(layoutRectText({x, y, w, h}) == "(200,125 10x50)");
    s.splitter->gripRect(x, y, w, h);
    CHECK(layoutRectText({x, y, w, h}) == "(200,132 10x36)");
    pointerAt(205, 125);
    CHECK(s.splitter->isOverHandle());
    pointerAt(205, 175);
    CHECK_FALSE(s.splitter->isOverHandle());
    pointerAt(210, 150);
    CHECK_FALSE(s.splitter->isOverHandle());
    // A short bar: the handle is the bar's length.
    s.splitter->resize(200, 10, 10, 30);
    s.splitter->handleRect(x, y, w, h);
    CHECK(layoutRectText({x, y, w, h}) == "(200,10 10x30)");
}

TEST_CASE("Splitter faces: idle, hot with grip and handle, dragged overlay", "[golden][splitter]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        ToolkitState state;
        SplitterEnvScope env;
        theme::settings().splitter.color = 0xe8e8e800;
        Fl::window_pixel_w = 0;
        Fl::window_pixel_h = 0;
        auto root = std::make_unique<Fl_Group>(0, 0, 240, 100);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();
        // Three panes side by side, each with a splitter after its left panel.
        gui::Splitter* bars[3] = {};
        for (int i = 0; i < 3; ++i) {
            auto* pane = new gui::Group;
            root->add(*pane);
            pane->resize(i * 80, 0, 76, 100);
            auto* left = new LayoutBox(30, 10);
            left->color(0x9CC3E600);
            left->setWidgetAlign(gui::WIDGET_ALIGN_LEFT);
            pane->add(left);
            auto* rest = new LayoutBox(10, 10);
            rest->color(0xFFF2CC00);
            rest->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
            pane->add(rest);
            bars[i] = new gui::Splitter(pane);
            bars[i]->setTarget(left);
            bars[i]->margin(gui::EDGE_LEFT, 1);
            pane->layout();
        }
        // Hot: the pointer on the second bar's handle.
        pointerAt(bars[1]->x() + 5, 50);
        Fl::belowmouse(bars[1]);
        const bool hot = bars[1]->isOverHandle();
        CHECK(hot);
        // Dragged: the third bar's overlay 20 pixels to the right.
        Fl::e_state = FL_BUTTON1;
        pointerAt(bars[2]->x() + 5, 50);
        bars[2]->handle(FL_PUSH);
        pointerAt(bars[2]->x() + 25, 50);
        bars[2]->handle(FL_DRAG);
        REQUIRE(bars[2]->dragging());
        pointerAt(bars[1]->x() + 5, 50);
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
        const std::string png = frame.window.screenshot(0, 0, 240, 100);
        CHECK(compareGolden(goldenDir(), "splitter_" + std::to_string(scale), png) == "");
        bars[2]->endDrag();
        Fl::belowmouse(nullptr);
    }
}
