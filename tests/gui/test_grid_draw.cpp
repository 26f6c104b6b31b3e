// Grid painting: line layers and their order, border kinds, the
// indicator, selection fills, the zoom label, the off-screen copy, and a
// golden sheet of a banded grid at scale 1 and 2 and at zoom 150 %.
#include <catch2/catch.hpp>

#include <string>

#include "grid_test_util.h"
#include "gui/offscreen_painter.h"
#include "gui/rich_text.h"
#include "gui/style_grid.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "style_test_util.h"

using namespace guitest;
using gui::Grid;
using gui::GridColumn;

namespace {

// A column that follows the grid's zoom, as owners' columns do.
class GridSheetColumn : public GridColumn {
public:
    explicit GridSheetColumn(const double* zoom) : _zoomSource(zoom) {}
    double zoom() const override { return *_zoomSource; }
    bool isZoomed() const override { return *_zoomSource != 1.0; }

private:
    const double* _zoomSource;
};

// Rows 3 and 4 are selected; the grid exposes its line batch.
class GridSheet : public TestGrid {
public:
    SelectionState isRowSelected(int row) override {
        if (row == 3 || row == 4) return kSelected;
        return Grid::isRowSelected(row);
    }
    using Grid::addBorderLines;
};

gui::GridColumnRef sheetColumn(GridSheet& grid, const char* caption, int width, const gui::GridColumnRef& parent = {}) {
    gui::GridColumnRef column(new GridSheetColumn(&grid._zoom));
    column->parent = parent;
    column->caption = caption;
    column->width = width;
    if (parent)
        parent->children.add(adt::OwnedPtr<GridColumn>(column.get()));
    else
        grid.addColumn(column);
    return column;
}

void buildGridSheet(GridSheet& grid, double zoom) {
    grid._flags |= Grid::kZoom;
    grid._zoom = zoom;
    grid.labelfont(0);
    grid.labelsize(12);
    grid._indicatorWidth = 14;
    grid._requestedFixedCols = 1;
    grid._moreHeight = 16;
    grid._moreText = "Загрузить ещё";
    grid.ownStyle()->_highlight |= gui::GridStyle::kSelectedGradient;
    const gui::GridColumnRef code = sheetColumn(grid, "Код", 40);
    code->flags |= GridColumn::kSorted;
    const gui::GridColumnRef band = sheetColumn(grid, "Контрагент", 0);
    const gui::GridColumnRef name = sheetColumn(grid, "Наименование", 90, band);
    name->hint = "Полное наименование";
    name->flags |= GridColumn::kSorted | GridColumn::kSortedDescending;
    const gui::GridColumnRef rich = sheetColumn(grid, "", 70, band);
    rich->richCaption.reset(new gui::SimpleHTMLRender);
    rich->setCaption("<b>ИНН</b> <i>код</i>");
    const gui::GridColumnRef sum = sheetColumn(grid, "Сумма", 60);
    sum->_cellKind = GridColumn::kDropDown;
    grid.setRowCount(40);
    grid._curRow = 2;
    grid._curCol = 2;
    grid.resize(0, 0, 300, 200);
    grid.layoutNow();
}

}  // namespace

TEST_CASE("grid sheet", "[grid][golden]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    ImageListScope images;
    ImageListScope::addCollectionIcon(0x837, solidIco({{16, 0xFF2E8B57}}), squareSvg("#2E8B57"));
    ImageListScope::addCollectionIcon(0x836, solidIco({{16, 0xFFB22222}}), squareSvg("#B22222"));
    for (double zoom : {1.0, 1.5}) {
        for (int scale : {1, 2}) {
            Frame frame(scale);
            fl_rectf(0, 0, 320, 220, FL_WHITE);
            GridSheet grid;
            buildGridSheet(grid, zoom);
            grid.draw();
            const std::string png = frame.window.screenshot(0, 0, 300, 200);
            const std::string name = std::string("grid_sheet_") + (zoom == 1.0 ? "" : "zoom150_") + std::to_string(scale);
            CHECK(compareGolden(goldenDir(), name, png) == "");
        }
    }
}

TEST_CASE("grid line layers come in a fixed order, the header lines on top", "[grid][draw]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    Recording rec;
    GridSheet grid;
    grid._indicatorWidth = 10;
    setUpGrid(grid, {40, 40}, 3, 200, 120);
    grid.draw();
    REQUIRE(grid._lines.layers.count() >= 5);
    CHECK(grid._lines.layers[0].colour == 0xB9B9B900);
    CHECK(grid._lines.layers[1].colour == gui::GridStyle::instance()._currentBorderColor);
    CHECK(grid._lines.layers[2].colour == 0xD4D4D400);
    CHECK(grid._lines.layers[3].colour == 0xDEDEDE00);
    CHECK(grid._lines.layers[4].colour == 39);
    CHECK(grid._layerHeader == 0);
    CHECK(grid._layerDrag == 4);
    // The batch is drawn last layer first: header-coloured lines come last.
    std::vector<PainterCall> lines;
    for (const auto& c : rec.painter.of("drawVertices")) {
        if (c.ints[0] == paint::ModeLines) lines.push_back(c);
    }
    REQUIRE_FALSE(lines.empty());
    CHECK(int(lines.back().r) == 0xB9);
    CHECK(int(lines.front().r) != 0xB9);

    SECTION("border kinds 2, 3 and 4 draw 1, 2 and 4 lines") {
        struct Case {
            uint8_t kind;
            int lines;
        };
        for (const Case& k : {Case{2, 1}, Case{3, 2}, Case{4, 4}, Case{5, 0}}) {
            CAPTURE(int(k.kind));
            gui::GridBorder border;
            border.colour = 0x12345600;
            border.kind = k.kind;
            grid.addBorderLines(border, 10, 10, 10, 30, -1, 0);
            int n = 0;
            for (uint32_t i = 0; i < grid._lines.layers.count(); ++i) {
                if (grid._lines.layers[i].colour == 0x12345600) {
                    n = int(grid._lines.layers[i].lineVertices.count() / 4);
                    grid._lines.layers[i].lineVertices.clear();
                }
            }
            CHECK(n == k.lines);
        }
    }
}

TEST_CASE("grid indicator, selection fill and zoom label", "[grid][draw]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    Recording rec;
    GridSheet grid;
    grid._indicatorWidth = 14;
    setUpGrid(grid, {40, 40}, 6, 200, 200);
    grid._curRow = 1;

    SECTION("the current row's triangle, and the selected one's colour") {
        grid.draw();
        bool plain = false;
        for (const auto& t : rec.painter.of("drawVertices"))
            plain |= t.ints[0] == paint::ModeTriangleStrip && t.r == 0x99 && t.g == 0x66 && t.b == 0xFF;
        CHECK(plain);
        Recording again;
        grid._curRow = 3;
        grid.draw();
        bool selected = false;
        for (const auto& t : again.painter.of("drawVertices"))
            selected |= t.ints[0] == paint::ModeTriangleStrip && t.r == 0xFF && t.g == 0x50 && t.b == 0x50;
        CHECK(selected);
    }
    SECTION("the zoom label between one and five row heights") {
        grid._showZoom = 1;
        grid._zoom = 1.5;
        grid.draw();
        bool shown = false;
        for (const auto& t : rec.painter.of("drawText")) shown |= t.text == "150%";
        CHECK(shown);
    }
}

TEST_CASE("grid off-screen copy re-renders only when stale", "[grid][draw][offscreen]") {
    ThemeSettingsGuard theme;
    useInitialThemeSettings();
    Frame frame(1);
    GridSheet grid;
    grid._flags |= Grid::kOffscreen;
    setUpGrid(grid, {40, 40}, 3, 200, 100);
    auto texts = [](const Recording& r) { return r.painter.of("drawText").size(); };

    SECTION("no copy and a deferred paint: nothing at all") {
        grid._deferPaint = 1;
        Recording rec;
        grid.draw();
        CHECK(grid._offscreen.get() == nullptr);
        CHECK(rec.painter.calls.empty());
        CHECK(grid._deferPaint == 0);
    }
    SECTION("the copy is kept until invalidated") {
        grid.draw();
        REQUIRE(grid._offscreen);
        paint::OffScreen* copy = grid._offscreen.get();
        const int version = copy->textureVersion;
        grid.draw();
        CHECK(copy->textureVersion == version);
        grid.invalidate();
        grid.draw();
        CHECK(grid._offscreen.get() == copy);
        CHECK(copy->textureVersion == version + 1);
        grid._deferPaint = 1;
        grid.invalidate();
        grid.draw();
        CHECK(copy->textureVersion == version + 1);
        grid.draw();
        CHECK(copy->textureVersion == version + 2);
        (void)texts;
    }
}
