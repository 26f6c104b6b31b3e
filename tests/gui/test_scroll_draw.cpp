// Which bar is drawn full size and how the bars look: thin until the
// pointer is on them, near them (when not hover-only) or a thumb is
// pressed; both full size when always visible. Golden sheets at pixel
// scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/gui_scroll_style_provider.h"
#include "gui/style_scrollbar.h"
#include "gui_test_util.h"
#include "scroll_test_util.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

// Both bars over a 300 x 200 view at (100, 100): the horizontal strip is
// (100, 282, 300, 18), the vertical one (382, 100, 18, 182).
struct BarsScene {
    ToolkitState state;
    ThemeSettingsGuard theme;
    std::unique_ptr<Fl_Group> root;
    ScrollView* view;
    BarsScene() {
        useInitialThemeSettings();
        root = std::make_unique<Fl_Group>(0, 0, 800, 600);
        root->end();
        view = new ScrollView(root.get());
        view->resize(100, 100, 300, 200);
        view->setHorz(0, 300, 1000);
        view->setVert(0, 200, 1000);
        Fl::belowmouse_ = view;
    }
    void pointer(int x, int y) {
        Fl::e_x = x;
        Fl::e_y = y;
    }
    int horz() { return view->horzBarThickness(*view, 400, 300); }
    int vert() { return view->vertBarThickness(*view); }
};

}  // namespace

TEST_CASE("Bars are 18 thick and draw 8 thick until the pointer is on or near them", "[scroll][draw]") {
    BarsScene s;
    CHECK(s.view->scrollBarSize() == 18);
    CHECK(s.view->thinBarSize() == 8);
    struct Case {
        const char* what;
        int x, y;
        bool hoverOnly, underMouse;
        int horz, vert;
    };
    const Case cases[] = {
        {"pointer in the middle", 250, 200, true, true, 8, 8},
        {"on the horizontal strip", 250, 290, true, true, 18, 8},
        {"on the vertical strip", 390, 150, true, true, 8, 18},
        {"near the bottom, hover only", 250, 250, true, true, 8, 8},
        {"near the bottom", 250, 250, false, true, 18, 8},
        {"near the bottom, three bars away", 250, 246, false, true, 18, 8},
        {"just beyond three bars", 250, 245, false, true, 8, 8},
        {"near, but over another widget", 250, 250, false, false, 8, 8},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        s.pointer(c.x, c.y);
        s.view->setHoverOnly(c.hoverOnly);
        Fl::belowmouse_ = c.underMouse ? s.view : nullptr;
        CHECK(s.horz() == c.horz);
        CHECK(s.vert() == c.vert);
    }
    SECTION("always visible: full size wherever the pointer is") {
        s.view->setBarMode(2);
        s.pointer(0, 0);
        CHECK(s.horz() == 18);
    }
    SECTION("no bar: nothing") {
        s.view->setHorz(0, 300, 300);
        s.view->setVert(0, 200, 100);
        s.pointer(250, 290);
        CHECK(s.horz() == 0);
        CHECK(s.vert() == 0);
        CHECK_FALSE(s.view->isOverScrollBar(*s.view, 250, 290));
    }
}

TEST_CASE("The display kind and bar kind of the style", "[scroll][draw]") {
    BarsScene s;
    struct Case {
        const char* theme;
        int barMode;
        bool always, buttons;
        int size;
    };
    const Case cases[] = {
        {"", 0, false, true, 18},
        {"[scrollbar]\nalwaysVisible=1\n", 0, true, true, 18},
        {"[scrollbar]\nalwaysVisible=1\n", 1, false, true, 18},  // the widget's override wins
        {"", 2, true, true, 18},
        {"[scrollbar]\nwidth=12\n", 0, false, true, 12},
    };
    for (const Case& c : cases) {
        INFO(c.theme << " mode " << c.barMode);
        useInitialThemeSettings();
        applyTheme(c.theme);
        s.view->setBarMode(c.barMode);
        CHECK(s.view->alwaysVisible() == c.always);
        CHECK(s.view->showButtons() == c.buttons);
        CHECK(s.view->scrollBarSize() == c.size);
    }
    SECTION("thin display kind: at most 8 and no buttons unless always visible") {
        useInitialThemeSettings();
        adt::SharedPtr<gui::ScrollBarStyle> thin(new gui::ScrollBarStyle(gui::ScrollBarStyle::instance()));
        thin->_alwaysVisible = 2;
        s.view->setStyle(thin);
        s.view->setBarMode(0);
        CHECK(s.view->scrollBarSize() == 8);
        CHECK_FALSE(s.view->showButtons());
        s.view->setBarMode(2);
        CHECK(s.view->scrollBarSize() == 18);
        CHECK(s.view->showButtons());
        thin->_barKind = 3;
        CHECK_FALSE(s.view->showButtons());
    }
}

namespace {

// A container with (or without) a style sheet of its own.
class StyledGroup : public Fl_Group, public gui::ScrollBarStyleProvider {
public:
    StyledGroup() : Fl_Group(0, 0, 800, 600) { end(); }
    bool provides = true;
    adt::SharedPtr<gui::ScrollBarStyle> style;
    bool providesStyles() const override { return provides; }
    adt::SharedPtr<gui::ScrollBarStyle> scrollBarStyle() const override { return style; }
};

adt::SharedPtr<gui::ScrollBarStyle> styleCopy(int width) {
    adt::SharedPtr<gui::ScrollBarStyle> s(new gui::ScrollBarStyle(gui::ScrollBarStyle::instance()));
    s->_width = width;
    return s;
}

}  // namespace

TEST_CASE("The first draw takes the scroll-bar style of the enclosing styled forms", "[scroll][draw]") {
    ToolkitState state;
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    StyledGroup outer;
    auto* inner = new StyledGroup;
    outer.add(inner);
    auto* view = new ScrollView(inner);
    const adt::SharedPtr<gui::ScrollBarStyle> outerStyle = styleCopy(20);
    const adt::SharedPtr<gui::ScrollBarStyle> innerStyle = styleCopy(14);
    outer.style = outerStyle;

    SECTION("the outermost style wins") {
        inner->style = innerStyle;
        view->draw();
        CHECK(view->style() == outerStyle);
        CHECK(view->scrollBarSize() == 20);
    }
    SECTION("a container that provides no styles is passed over") {
        inner->provides = false;
        inner->style = innerStyle;
        view->draw();
        CHECK(view->style() == outerStyle);
    }
    SECTION("a style sheet without a scroll-bar style stops the search") {
        view->draw();
        CHECK(view->style() == nullptr);
        CHECK(view->scrollBarSize() == 18);
    }
    SECTION("only the first draw looks") {
        inner->provides = false;
        view->draw();
        outer.style = innerStyle;
        view->draw();
        CHECK(view->style() == outerStyle);
    }
}

namespace {

constexpr int kSheetW = 330;
constexpr int kSheetH = 250;

// One view of the sheet: its place, state and where the pointer is.
struct SheetView {
    int x, y;
    int barMode;
    bool buttons;
    int px, py;  // pointer; 0, 0 keeps it away
    bool horz, vert;
};

void scrollBarsSheet() {
    ToolkitState state;
    Fl_Group root(0, 0, kSheetW, kSheetH);
    root.end();
    adt::SharedPtr<gui::ScrollBarStyle> noButtons(new gui::ScrollBarStyle(gui::ScrollBarStyle::instance()));
    noButtons->_barKind = 2;
    noButtons->_sliderRound = 3;
    const SheetView views[] = {
        {10, 10, 0, true, 0, 0, true, true},            // thin pair
        {120, 10, 0, true, 205, 75, true, true},        // vertical expanded and hot (pointer on its track)
        {230, 10, 0, true, 310, 110, true, false},      // horizontal expanded, pointer on the arrow
        {10, 130, 0, true, 95, 30 + 130, false, true},  // hovered thumb
        {120, 130, 2, true, 0, 0, true, true},          // always-visible pair
        {230, 130, 2, false, 0, 0, true, true},         // no buttons
    };
    for (const SheetView& v : views) {
        auto* view = new ScrollView(&root);
        view->box(FL_FLAT_BOX);
        view->color(0xE8F0F800);
        view->resize(v.x, v.y, 90, 110);
        if (v.horz) view->setHorz(30, 90, 300);
        if (v.vert) view->setVert(40, 110, 400);
        view->setBarMode(v.barMode);
        if (!v.buttons) view->setStyle(noButtons);
        Fl::belowmouse_ = v.px ? view : nullptr;
        Fl::e_x = v.px;
        Fl::e_y = v.py;
        view->draw_box();
        view->draw();
    }
    Fl::belowmouse_ = nullptr;
}

}  // namespace

TEST_CASE("Scroll bars sheet", "[scroll][golden]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    for (int scale : {1, 2}) {
        Frame frame(scale);
        scrollBarsSheet();
        const std::string png = frame.window.screenshot(0, 0, kSheetW, kSheetH);
        CHECK(compareGolden(goldenDir(), "scroll_bars_" + std::to_string(scale), png) == "");
    }
}
