// Grid, tree, column and pivot styles: values from the theme, the tree
// family, the button styles of grids, and cell frames.
#include <catch2/catch.hpp>

#include "gui/style_grid.h"
#include "gui_test_util.h"
#include "style_test_util.h"

using namespace guitest;

TEST_CASE("grid and tree styles come from the grid, cell and tree settings", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const gui::GridStyle& grid = gui::GridStyle::instance();
    CHECK(grid._color == 0xFFFFFF00);
    CHECK(grid._headerColor == 0xF9F9F900);
    CHECK(grid._currentCellColor == 0xDCEBFC00);
    CHECK(grid._currentCellLightColor == 0xDBEAFC00);
    CHECK(grid._lineColor == 0xC7CCD000);
    CHECK(grid._cellPaddingH == 4);
    CHECK(grid._padding2V == 4);
    CHECK(grid._highlight == 0x7);
    CHECK(grid._footerColor == grid._indicatorColor);
    CHECK(grid._headerFontSize == grid._fontSize);
    CHECK(std::string(grid._fastFilterText.c_str()) == "Введите текст для поиска и фильтра");
    CHECK(grid._columnColors[7] == gui::Colors::clNone);

    applyTheme(
        "[grid]\ncolor=101010\nhilightCurrentCell=false\ncurrentCellColor=FF0000\n"
        "[tree]\ncolor=202020\n[cell.padding]\nleft=-2\nright=5\n");
    const gui::GridStyle& themed = gui::GridStyle::instance();
    CHECK(themed._color == 0x10101000);
    CHECK(themed._highlight == 0x6);
    CHECK(themed._currentCellLightColor == 0xFF555500);
    CHECK(themed._cellPaddingLeft == 0);
    CHECK(themed._cellPaddingH == 5);
    const gui::GridStyle& tree = gui::GridStyle::treeInstance();
    CHECK(tree._color == 0x20202000);
    CHECK((tree._highlight & gui::GridStyle::kTreeStyle) != 0);
    CHECK(&tree != &themed);
}

TEST_CASE("the tree flag chooses the family's instance", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    CHECK(&gui::GridStyle::instance().defaultStyle() == &gui::GridStyle::instance());
    CHECK(&gui::GridStyle::treeInstance().defaultStyle() == &gui::GridStyle::treeInstance());
    // A tree grid whose own style lacks the flag answers the grid instance.
    gui::GridStyle copy(gui::GridStyle::treeInstance());
    CHECK(copy._copied == 1);
    copy._highlight &= uint8_t(~gui::GridStyle::kTreeStyle);
    CHECK(&copy.defaultStyle() == &gui::GridStyle::instance());
}

TEST_CASE("colour slot 0 and its bit change together, on copies only", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::GridStyle& current = gui::GridStyle::instance();
    current.setColorSlot0(0x01010100);
    CHECK(current._colorSlot0 == gui::Colors::clNone);
    gui::GridStyle copy(current);
    copy.setColorSlot0(0x01010100);
    CHECK(copy._colorSlot0 == 0x01010100);
    CHECK((copy._highlight & gui::GridStyle::kColorSlot0Set) != 0);
    copy.setColorSlot0(gui::Colors::clNone);
    CHECK((copy._highlight & gui::GridStyle::kColorSlot0Set) == 0);
}

TEST_CASE("column styles start from a grid style", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    adt::SharedPtr<gui::GridStyle> grid(new gui::GridStyle(gui::GridStyle::instance()));
    grid->_fontSize = -1;
    grid->_footerFontSize = -3;
    grid->_textColor = gui::Colors::clNone;
    grid->_footerColor = gui::Colors::clNone;
    grid->_headerColor = 0x0A0A0A00;
    grid->_columnColors[2] = 0x0B0B0B00;
    gui::GridColumnStyle column(grid);
    CHECK(column._gridStyle == grid);
    CHECK(column._fontSize == FL_NORMAL_SIZE);
    CHECK(column._footerFontSize == FL_NORMAL_SIZE);
    CHECK(column._textColor == gui::GridColumnStyle::instance()._textColor);
    CHECK(column._footerColor == gui::GridColumnStyle::instance()._footerColor);
    CHECK(column._headerColor == 0x0A0A0A00);
    CHECK(column._columnColors[2] == 0x0B0B0B00);
    column.setHeaderColor(gui::Colors::clNone);
    CHECK(column._headerColor == gui::GridColumnStyle::instance()._headerColor);
    // The current column instance follows the current grid style.
    CHECK(gui::GridColumnStyle::instance()._gridStyle.get() == &gui::GridStyle::instance());
    CHECK(gui::GridColumnStyle::instance()._footerColor == 0xF5F5F500);
}

TEST_CASE("filter buttons per grid style; the page-fetch button keeps the first theme", "[style][grid]") {
    ThemeSettingsGuard guard;
    const uint32_t firstFetch = gui::GridStyle::pageFetchButtonStyle()->_color;
    applyTheme("[grid]\nindicatorColor=0C0D0E\n");
    CHECK(gui::GridStyle::pageFetchButtonStyle()->_color == firstFetch);

    const gui::GridStyle& grid = gui::GridStyle::instance();
    adt::SharedPtr<gui::GridStyle::FilterButtonStyle> filter = grid.filterButtonStyle();
    CHECK(filter->_color == 0x0C0D0E00);
    CHECK(grid.filterButtonStyle() == filter);
    // Copies share it.
    gui::GridStyle copy(grid);
    CHECK(copy.filterButtonStyle() == filter);
    // An unset indicator colour takes the button instance's fill.
    gui::GridStyle noIndicator(grid);
    noIndicator._indicatorColor = gui::Colors::clNone;
    noIndicator._filterButtonStyle = nullptr;
    noIndicator._fontSize = -5;
    CHECK(noIndicator.filterButtonStyle()->_color == gui::ButtonStyle::instance()._color);
    CHECK(noIndicator.filterButtonStyle()->_fontSize == FL_NORMAL_SIZE);
}

TEST_CASE("cell frames draw the sides asked for and round where two meet", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    gui::GridStyle style(gui::GridStyle::instance());
    style._cellRadius = 3;
    Recording rec;
    style.drawCellFrame({20, 30, 10, 10}, gui::Colors::clNone, 0x5);
    auto lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].ints == std::vector<int>{20, 30, 20, 40, 20, 30, 29, 30});
    CHECK(drawnColor(lines[0]) == 0xC7CCD000);
    CHECK(cornerImagesAt(rec.painter) == std::vector<int>{20, 30});

    rec.painter.calls.clear();
    style.drawCellFrame({20, 30, 10, 10}, 0x11111100, 0xA);
    lines = rec.painter.of("drawLines");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].ints == std::vector<int>{29, 30, 29, 39, 20, 39, 30, 39});
    CHECK(cornerImagesAt(rec.painter) == std::vector<int>{26, 36});

    rec.painter.calls.clear();
    style._cellRadius = 0;
    style.drawCellFrame({20, 30, 10, 10}, gui::Colors::clNone, 0xF);
    CHECK(rec.painter.of("drawRect").size() == 1);
    CHECK(cornerImagesAt(rec.painter).empty());

    rec.painter.calls.clear();
    style._lineColor = gui::Colors::clNone;
    style.drawCellFrame({20, 30, 10, 10}, gui::Colors::clNone, 0xF);
    CHECK(rec.painter.calls.empty());
}

TEST_CASE("a fresh pivot style has usable font entries and unset slots", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const gui::PivotStyle& pivot = gui::PivotStyle::instance();
    CHECK(pivot._color == gui::Colors::clNone);
    for (const gui::PivotFontEntry& f : pivot._fonts) {
        CHECK(f.font == 0);
        CHECK(f.size == FL_NORMAL_SIZE);
        CHECK(f.color == 0);
    }
    for (uint32_t c : pivot._colorSlots) CHECK(c == gui::Colors::clNone);
    CHECK(pivot._values[11] == 0);
    CHECK(pivot._lastColorSlot == gui::Colors::clNone);
}

TEST_CASE("a theme change drops the grid, tree, column and pivot instances", "[style][grid]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    adt::SharedPtr<gui::GridStyle> grid = gui::GridStyle::sharedInstance();
    adt::SharedPtr<gui::GridStyle> tree = gui::GridStyle::sharedTreeInstance();
    adt::SharedPtr<gui::GridColumnStyle> column = gui::GridColumnStyle::sharedInstance();
    adt::SharedPtr<gui::PivotStyle> pivot = gui::PivotStyle::sharedInstance();
    applyTheme("[tree]\ncolor=303030\n");
    CHECK(gui::GridStyle::sharedInstance() != grid);
    CHECK(gui::GridStyle::sharedTreeInstance() != tree);
    CHECK(gui::GridStyle::treeInstance()._color == 0x30303000);
    CHECK(tree->_color == 0xFFFFFF00);
    CHECK(gui::GridColumnStyle::sharedInstance() != column);
    CHECK(gui::PivotStyle::sharedInstance() != pivot);
}
