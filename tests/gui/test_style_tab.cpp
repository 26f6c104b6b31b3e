// The tab and page styles: values from the "page" and "tab" sections, the
// tab face's colours and shape, the header line and the panel frame.
#include <catch2/catch.hpp>

#include "gui/style_tab.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

using Pages = gui::PagesStyle;

// The edge colour of the first outline call, or clNone.
uint32_t tabEdgeDrawn(const RecordingPainter& painter) {
    for (const PainterCall& c : painter.calls)
        if (c.slot == "drawRect" || c.slot == "drawPolyline" || c.slot == "drawLines") return drawnColor(c);
    return gui::Colors::clNone;
}

uint32_t tabFillDrawn(const RecordingPainter& painter) {
    for (const PainterCall& c : painter.calls)
        if (c.slot == "fillRect") return drawnColor(c);
    return gui::Colors::clNone;
}

}  // namespace

TEST_CASE("tab and page styles read their sections; the header line is the tabs' only", "[style][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const Pages& page = Pages::instance();
    CHECK(page._color == gui::kWhite);
    CHECK(page._headerColor == gui::kWhite);
    CHECK(page._edgeColor == 0xB1B1B100);
    CHECK(page._headerBottomLineColor == 0xB1B1B100);
    CHECK(page._headerBottomLineWidth == 1);
    CHECK(page._otherEdgeColor == gui::Colors::clNone);
    CHECK(page._options == 0);
    CHECK(gui::TabsStyle::instance()._options == Pages::kTabsStyle);
    CHECK(&gui::TabsStyle::instance().defaultStyle() == &gui::TabsStyle::instance());
    CHECK(&page.defaultStyle() == &page);

    applyTheme("[page]\nheaderBottomLineColor=102030\nheaderBottomLineWidth=3\nedgeColor=FF0000\n"
               "lineWidth=-4\nborderRadius=5\nallcaps=1\nheaderColor=AABBCC\n"
               "[tab]\nboldActive=1\n[tab.padding]\nleft=-3\nright=7\n");
    const Pages& page2 = Pages::instance();
    CHECK(page2._headerBottomLineColor == 0xB1B1B100);
    CHECK(page2._headerBottomLineWidth == 1);
    CHECK(page2._edgeColor == 0xB1B1B100);  // "edgeColor" stays unread
    CHECK(page2._lineWidth == 0);
    CHECK(page2._radius == 5);
    CHECK(page2._headerColor == 0xAABBCC00);
    CHECK(page2._options == Pages::kAllCaps);
    const gui::TabsStyle& tabs = gui::TabsStyle::instance();
    CHECK(tabs._headerBottomLineColor == 0x10203000);
    CHECK(tabs._headerBottomLineWidth == 3);
    CHECK(tabs._edgeColor == 0xB1B1B100);
    CHECK(tabs._options == (Pages::kTabsStyle | Pages::kBoldActive));
    CHECK(tabs._paddingLeft == 0);
    CHECK(tabs._paddingRight == 7);
    CHECK(tabs._headerColor == gui::kWhite);
}

TEST_CASE("tab style setters fall back to the page style's current instance", "[style][tabs]") {
    ThemeSettingsGuard guard;
    applyTheme("[page]\nlineColor=010203\n");
    Pages own(Pages::instance());
    CHECK(own._copied == 1);
    own.setLineColor(0x0A0B0C00);
    CHECK(own._lineColor == 0x0A0B0C00);
    own.setLineColor(gui::Colors::clNone);
    CHECK(own._lineColor == 0x01020300);
    own.setOtherEdgeColor(gui::Colors::clNone);
    CHECK(own._otherEdgeColor == gui::Colors::clNone);
    // Active text: the current value, else the current text colour.
    own.setActiveTextColor(gui::Colors::clNone);
    CHECK(own._activeTextColor == Pages::instance()._textColor);
}

TEST_CASE("a tab face takes its colours by state", "[style][tabs]") {
    ThemeSettingsGuard guard;
    applyTheme("[page]\nheaderColor=E0E0E0\ndisabledHeaderColor=C0C0C0\n");
    Pages style(Pages::instance());
    Recording rec;
    const uint32_t top = Pages::kTabHeadersTop | Pages::kTabFirstRow;
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t face;
        uint32_t hoverEdge;
        uint32_t fill;
        uint32_t edge;
    } cases[] = {
        {"current", Pages::kTabCurrent | top, gui::Colors::clNone, gui::Colors::clNone, 0xE0E0E000, 0xB1B1B100},
        {"current, own face", Pages::kTabCurrent | top, 0x11223300, gui::Colors::clNone, 0x11223300,
         0xB1B1B100},
        {"highlighted, no hover edge", Pages::kTabOther | Pages::kTabHighlighted | top, gui::Colors::clNone,
         gui::Colors::clNone, 0xE0E0E000, 0x3399FF00},
        {"highlighted, own hover edge", Pages::kTabOther | Pages::kTabHighlighted | top, gui::Colors::clNone,
         0x00FF0000, 0xE0E0E000, 0x00FF0000},
        {"other", Pages::kTabOther | top, gui::Colors::clNone, gui::Colors::clNone, 0xC0C0C000,
         gui::Colors::clNone},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        style._hoverEdgeColor = c.hoverEdge;
        rec.painter.calls.clear();
        style.drawTabFace(c.flags, c.face, 10, 10, 60, 24);
        CHECK(tabFillDrawn(rec.painter) == c.fill);
        CHECK(tabEdgeDrawn(rec.painter) == c.edge);
    }
}

TEST_CASE("a tab face's rectangle follows the header side and the first-row flag", "[style][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    Pages style(Pages::instance());
    style._radius = 0;
    style._edgeColor = gui::Colors::clNone;  // fill only: one fillRect gives the rectangle
    Recording rec;
    struct Case {
        uint32_t flags;
        int radius;
        SDL_Rect filled;
    } cases[] = {
        {Pages::kTabCurrent | Pages::kTabHeadersTop | Pages::kTabFirstRow, 0, {10, 20, 50, 29}},
        {Pages::kTabOther | Pages::kTabHeadersTop, 0, {10, 20, 50, 30}},
        {Pages::kTabCurrent | Pages::kTabFirstRow, 0, {10, 20, 50, 30}},
        {Pages::kTabOther, 0, {10, 20, 50, 30}},
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags);
        style._radius = c.radius;
        rec.painter.calls.clear();
        style.drawTabFace(c.flags, gui::Colors::clNone, 10, 20, 50, 30);
        const auto fills = rec.painter.of("fillRect");
        REQUIRE(fills.size() == 1);
        CHECK(fills[0].ints == std::vector<int>{c.filled.x, c.filled.y, c.filled.w, c.filled.h});
    }
}

TEST_CASE("a bottom tab without the first-row flag and radius 6 starts 6 px higher", "[style][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    Pages style(Pages::instance());
    style._radius = 6;
    Recording rec;
    style.drawTabFace(Pages::kTabOther, gui::Colors::clNone, 10, 20, 50, 30);
    int top = 1 << 30, bottom = -(1 << 30);
    for (const PainterCall& c : rec.painter.calls) {
        if (c.slot != "fillRect") continue;
        top = std::min(top, c.ints[1]);
        bottom = std::max(bottom, c.ints[1] + c.ints[3]);
    }
    CHECK(top == 14);
    CHECK(bottom == 50);
}

TEST_CASE("the header line: band and edge line, only where the flags allow", "[style][tabs]") {
    ThemeSettingsGuard guard;
    applyTheme("[page]\nlineWidth=3\nlineColor=FF0000\n");
    Pages style(Pages::instance());
    style._lineColor = 0xFF000000;
    Recording rec;
    auto bands = [&](uint32_t flags) {
        rec.painter.calls.clear();
        style.drawTabFace(flags, gui::Colors::clNone, 10, 20, 50, 30);
        std::vector<std::vector<int>> red;
        for (const PainterCall& c : rec.painter.of("fillRect"))
            if (drawnColor(c) == 0xFF000000) red.push_back(c.ints);
        return red;
    };
    // Current, on top, first row: the band at the bottom of the 29-high face.
    CHECK(bands(Pages::kTabCurrent | Pages::kTabHeadersTop | Pages::kTabFirstRow) ==
          std::vector<std::vector<int>>{{11, 46, 49, 3}});
    CHECK(bands(Pages::kTabOther | Pages::kTabHeadersTop | Pages::kTabFirstRow).empty());
    CHECK(bands(Pages::kTabCurrent | Pages::kTabHeadersTop).empty());
    CHECK(bands(Pages::kTabCurrent | Pages::kTabFirstRow) == std::vector<std::vector<int>>{{11, 47, 49, 3}});
    // Highlighted tabs use the header bottom line colour instead.
    CHECK(bands(Pages::kTabOther | Pages::kTabHighlighted | Pages::kTabFirstRow).empty());
    style._options |= Pages::kNoPageLine;
    CHECK(bands(Pages::kTabCurrent | Pages::kTabFirstRow).empty());
    style._options = 0;
    style._radius = 4;
    CHECK(bands(Pages::kTabCurrent | Pages::kTabFirstRow) == std::vector<std::vector<int>>{{14, 47, 42, 3}});
}

TEST_CASE("the page panel: fill, then at most three sides", "[style][tabs]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const Pages& style = Pages::instance();
    Recording rec;
    const SDL_Rect r{10, 20, 100, 50};
    struct Case {
        uint32_t flags;
        const char* slot;
        std::vector<int> points;
    } cases[] = {
        {Pages::kPanelHeadersAbove, "drawPolyline", {10, 20, 10, 70, 110, 70, 110, 20}},
        {0, "drawPolyline", {10, 70, 10, 20, 110, 20, 110, 70}},
        {Pages::kPanelHeadersAbove | Pages::kPanelNoLeft, "drawPolyline", {10, 70, 110, 70, 110, 20}},
        {Pages::kPanelHeadersAbove | Pages::kPanelNoBottom, "drawLines", {10, 20, 10, 70, 110, 70, 110, 20}},
        {Pages::kPanelHeadersAbove | Pages::kPanelNoLeft | Pages::kPanelNoBottom, "drawLine", {110, 70, 110, 20}},
        {Pages::kPanelNoLeft | Pages::kPanelNoTop, "drawLine", {110, 70, 110, 20}},
        {Pages::kPanelHeadersAbove | Pages::kPanelNoRight | Pages::kPanelNoBottom, "drawPolyline",
         {10, 20, 10, 70}},
        // The near side being "left out" changes nothing: the far side stays.
        {Pages::kPanelHeadersAbove | Pages::kPanelNoTop, "drawPolyline", {10, 20, 10, 70, 110, 70, 110, 20}},
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags);
        rec.painter.calls.clear();
        style.drawPanel(r, c.flags);
        REQUIRE(rec.painter.of("fillRect").size() == 1);
        const auto lines = rec.painter.of(c.slot);
        REQUIRE(lines.size() == 1);
        CHECK(lines[0].ints == c.points);
        CHECK(drawnColor(lines[0]) == 0xB1B1B100);
    }
    rec.painter.calls.clear();
    style.drawPanel(r, 0x1E);
    REQUIRE(rec.painter.calls.size() == 1);
    CHECK(rec.painter.calls[0].slot == "fillRect");
}
