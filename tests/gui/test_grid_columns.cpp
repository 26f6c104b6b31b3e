// Grid columns: defaults, band trees (visibility, widths, filters),
// reordering, caption layout, header cell drawing and hit tests, styles
// and the release of a tree.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/grid_column.h"
#include "gui/style_grid.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "style_test_util.h"

using namespace guitest;
using gui::GridColumn;
using gui::GridColumnRef;

namespace {

GridColumnRef addGridTestColumn(gui::GridColumnList& list, const char* caption, int width = 64, int id = 0,
                                const GridColumnRef& parent = {}) {
    GridColumnRef column = GridColumn::create(parent);
    column->caption = caption;
    column->width = width;
    column->id = id;
    list.add(adt::OwnedPtr<GridColumn>(column.get()));
    return column;
}

std::string columnOrder(const gui::GridColumnList& list) {
    std::string s;
    for (uint32_t i = 0; i < list.count(); ++i) s += list[i]->caption.c_str();
    return s;
}

std::vector<std::string> leafCaptions(GridColumn& column) {
    adt::Array<GridColumnRef> out;
    gui::collectVisibleLeafColumns(column, out);
    std::vector<std::string> s;
    for (uint32_t i = 0; i < out.count(); ++i) s.push_back(out[i]->caption.c_str());
    return s;
}

// Top-level columns with the list's own cleanup: every column is
// released as the list lets it go.
struct ColumnTree {
    gui::GridColumnList top;
};

}  // namespace

TEST_CASE("a new column is visible, resizable, focusable and has no button", "[grid][column]") {
    const GridColumnRef column = GridColumn::create();
    CHECK(column->flags == 0x91);
    CHECK(column->width == 64);
    CHECK(column->minWidth == -1);
    CHECK(column->cellKind() == 0);
    CHECK(column->widthMode == 0);
    CHECK(column->focusable == 1);
    CHECK(column->newPosition == -1);
    CHECK(column->visibleChildren == -1);
    CHECK(column->cellColour == GridColumn::kDefaultColour);
    CHECK(column->isVisible());
    CHECK_FALSE(column->ownerFlag());
    column->setOwnerFlag(true);
    CHECK(column->flags == 0xD1);

    struct Case {
        uint8_t kind;
        int mask;
        bool clickable;
    };
    const Case cases[] = {{0, 1, false}, {1, 1, true}, {2, 1, false}, {3, 1, false}, {4, 1, false},
                          {0, 2, false}, {1, 2, false}, {3, 2, false}, {1, 3, true}};
    for (const Case& c : cases) {
        CAPTURE(int(c.kind), c.mask);
        column->_cellKind = c.kind;
        CHECK(column->isCellClickable(0, c.mask) == c.clickable);
    }
    CHECK_FALSE(column->showsButtonInEveryRow(0));
    column->flags |= GridColumn::kButtonInEveryRow;
    CHECK(column->showsButtonInEveryRow(5));
}

TEST_CASE("column lists reorder by requested positions", "[grid][column]") {
    ColumnTree tree;
    for (const char* c : {"A", "B", "C", "D"}) addGridTestColumn(tree.top, c);
    gui::number(tree.top);

    SECTION("D asking for 1 lands after B, whose index ties with it") {
        tree.top[3]->newPosition = 1;
        gui::applyNewOrder(tree.top);
        CHECK(columnOrder(tree.top) == "ABDC");
        for (uint32_t i = 0; i < 4; ++i) CHECK(tree.top[i]->newPosition == -1);
    }
    SECTION("a list where one column asks for 0 keeps its order") {
        tree.top[2]->newPosition = 0;
        gui::applyNewOrder(tree.top);
        CHECK(columnOrder(tree.top) == "ABCD");
        CHECK(tree.top[2]->newPosition == 0);
    }
    SECTION("sortByPosition takes requests before indexes and resets them") {
        tree.top[0]->newPosition = 3;
        tree.top[3]->newPosition = 0;
        gui::sortByPosition(tree.top);
        CHECK(columnOrder(tree.top).front() == 'D');
        CHECK(columnOrder(tree.top).back() == 'A');
        for (uint32_t i = 0; i < 4; ++i) CHECK(tree.top[i]->newPosition == -1);
    }
    SECTION("long lists sort as well, and children reorder too") {
        ColumnTree many;
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        for (const char* n : names) addGridTestColumn(many.top, n);
        for (uint32_t i = 0; i < many.top.count(); ++i) many.top[i]->newPosition = int(11 - i);
        const GridColumnRef band(many.top[0].get());
        addGridTestColumn(band->children, "x", 64, 0, band);
        addGridTestColumn(band->children, "y", 64, 0, band);
        band->children[0]->newPosition = 2;
        gui::applyNewOrder(many.top);
        CHECK(columnOrder(many.top) == "lkjihgfedcba");
        CHECK(columnOrder(band->children) == "yx");
    }
}

TEST_CASE("bands: hidden subtrees, widths, leaves and filters", "[grid][column]") {
    Recording rec;
    ColumnTree tree;
    const GridColumnRef plain = addGridTestColumn(tree.top, "P", 30, 1);
    const GridColumnRef band = addGridTestColumn(tree.top, "Band", 0, 2);
    const GridColumnRef b1 = addGridTestColumn(band->children, "B1", 40, 3, band);
    const GridColumnRef b2 = addGridTestColumn(band->children, "B2", 50, 4, band);
    const GridColumnRef inner = addGridTestColumn(band->children, "Inner", 0, 5, band);
    const GridColumnRef i1 = addGridTestColumn(inner->children, "I1", 20, 6, inner);
    gui::number(tree.top);

    CHECK(i1->depth() == 2);
    CHECK(gui::findById(tree.top, 4) == nullptr);
    CHECK(gui::findByIdDeep(tree.top, 6) == i1.get());
    CHECK(gui::findByIdDeep(tree.top, 99) == nullptr);
    CHECK(b2->index == 1);

    SECTION("band width is the sum of visible children plus their gaps") {
        int maxLevel = 0;
        band->layoutCaption(10, 0, maxLevel);
        CHECK(maxLevel == 2);
        CHECK(inner->width == 20);
        CHECK(band->width == (40 + 1) + (50 + 1) + (20 + 1) - 1);
        b2->setVisible(false);
        gui::countVisibleChildren(*band);
        band->layoutCaption(10, 0, maxLevel);
        CHECK(band->width == (40 + 1) + (20 + 1) - 1);
    }
    SECTION("a hidden band hides its subtree") {
        CHECK(i1->isShown());
        CHECK(leafCaptions(*band) == std::vector<std::string>{"B1", "B2", "I1"});
        inner->setVisible(false);
        gui::countVisibleChildren(*band);
        CHECK_FALSE(i1->isShown());
        CHECK(i1->isVisible());
        CHECK(leafCaptions(*band) == std::vector<std::string>{"B1", "B2"});
    }
    SECTION("a band without visible children behaves as a leaf") {
        i1->setVisible(false);
        gui::countVisibleChildren(*inner);
        CHECK(inner->isLeaf());
        CHECK(leafCaptions(*inner) == std::vector<std::string>{"Inner"});
        int maxLevel = 0;
        inner->width = 33;
        inner->layoutCaption(10, 0, maxLevel);
        CHECK(maxLevel == 0);
        CHECK(inner->width == 33);
    }
    SECTION("clearing only hidden filters clears inside a hidden band") {
        plain->filterText = "p";
        plain->flags |= GridColumn::kFilterApplied;
        i1->filterText = "i";
        i1->flags |= GridColumn::kFilterApplied | GridColumn::kListFilter;
        CHECK_FALSE(gui::clearFilters(tree.top, true));
        CHECK(std::string(i1->filterText.c_str()) == "i");
        inner->setVisible(false);
        CHECK(gui::clearFilters(tree.top, true));
        CHECK(i1->filterText.IsEmpty());
        CHECK((i1->flags & 0x2200) == 0);
        CHECK(std::string(plain->filterText.c_str()) == "p");
        CHECK(gui::clearFilters(tree.top, false));
        CHECK(plain->filterText.IsEmpty());
        CHECK((plain->flags & GridColumn::kFilterApplied) == 0);
    }
    SECTION("collectLeafColumns takes every leaf, shown or not") {
        inner->setVisible(false);
        adt::Array<GridColumnRef> leaves;
        gui::collectLeafColumns(tree.top, leaves);
        REQUIRE(leaves.count() == 4);
        CHECK(leaves[3] == i1.get());
    }
}

TEST_CASE("release breaks the cycle between a band and its children", "[grid][column]") {
    GridColumnRef band = GridColumn::create();
    const GridColumnRef child = GridColumn::create(band);
    band->children.add(adt::OwnedPtr<GridColumn>(child.get()));
    CHECK(band->refCount() == 2);
    CHECK(child->refCount() == 2);
    band->release();
    CHECK(band->children.count() == 0);
    CHECK(child->parent == nullptr);
    CHECK(band->refCount() == 1);
    CHECK(child->refCount() == 1);
}

TEST_CASE("caption layout measures, wraps and flags cut captions", "[grid][column]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    Recording rec;
    const GridColumnRef column = GridColumn::create();
    column->captionFont = {0, 14, 0};
    fl_font(0, 14);
    const int H = fl_height();
    const int padV = gui::GridStyle::instance()._padding2V;
    int maxLevel = 0;

    column->caption = "Short";
    column->width = 200;
    CHECK_FALSE(column->layoutCaption(H, 0, maxLevel));
    CHECK(column->headerHeight == H + padV);
    CHECK(column->captionWidth == int(fl_width("Short") + 0.999));

    column->caption = "Several words that wrap";
    column->width = int(fl_width("Several")) + gui::GridStyle::instance()._padding2H + 4;
    column->layoutCaption(H, 0, maxLevel);
    CHECK(column->headerHeight >= 3 * H + padV);

    column->caption = "Unbreakablecaptionthatistoowide";
    column->width = 30;
    CHECK(column->layoutCaption(H, 0, maxLevel));
    CHECK(column->captionTruncated);
}

TEST_CASE("header drawing: bands over their leaves, hint marks, sort icons", "[grid][column]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    ImageListScope images;
    ImageListScope::addCollectionIcon(0x837, solidIco({{16, 0xFF00FF00}}), squareSvg("#00FF00"));
    ImageListScope::addCollectionIcon(0x836, solidIco({{16, 0xFFFF0000}}), squareSvg("#FF0000"));
    Recording rec;

    ColumnTree tree;
    const GridColumnRef band = addGridTestColumn(tree.top, "Band", 0);
    const GridColumnRef a = addGridTestColumn(band->children, "A", 40, 0, band);
    const GridColumnRef b = addGridTestColumn(band->children, "B", 8, 0, band);
    a->hint = "tip";
    a->flags |= GridColumn::kSorted;
    b->flags |= GridColumn::kSorted;
    band->headerHeight = 10;
    a->headerHeight = b->headerHeight = 12;
    gui::countVisibleChildren(*band);
    band->width = 40 + 1 + 8;

    gui::GridHeaderCursor cursor;
    cursor.x = 5;
    cursor.clipLeft = 0;
    gui::drawHeader(*band, 0, cursor);
    CHECK(cursor.x == 5 + 41 + 9);
    CHECK(cursor.leaf == 2);

    // Backgrounds: A, B at the lower row, then the band over both.
    const auto fills = rec.painter.of("fillRect");
    std::vector<std::vector<int>> backgrounds;
    for (const auto& f : fills) {
        if (f.r == 0xF9 && f.g == 0xF9 && f.b == 0xF9) backgrounds.push_back(f.ints);
    }
    REQUIRE(backgrounds.size() == 3);
    CHECK(backgrounds[0] == std::vector<int>{5, 11, 41, 13});
    CHECK(backgrounds[1] == std::vector<int>{46, 11, 9, 13});
    CHECK(backgrounds[2] == std::vector<int>{5, 0, 50, 11});

    // The hint mark: 3, 2 and 1 pixels right-aligned to A's last column.
    std::vector<std::vector<int>> marks;
    for (const auto& f : fills) {
        if (f.r == 0x80 && f.g == 0 && f.b == 0) marks.push_back(f.ints);
    }
    REQUIRE(marks.size() == 3);
    CHECK(marks[0] == std::vector<int>{42, 11, 3, 1});
    CHECK(marks[1] == std::vector<int>{43, 12, 2, 1});
    CHECK(marks[2] == std::vector<int>{44, 13, 1, 1});

    // Only A (40 wide) gets its sort icon; B is narrower than 10.
    std::vector<PainterCall> images_drawn;
    for (const auto& c : rec.painter.calls) {
        if (c.slot.rfind("drawImage", 0) == 0) images_drawn.push_back(c);
    }
    REQUIRE(images_drawn.size() == 1);
    CHECK(images_drawn[0].ints[0] == 46 - 18);
    CHECK(images_drawn[0].ints[1] == 11 + 2);

    SECTION("a leaf scrolled out takes no room and the band clips at the left edge") {
        Recording rec2;
        gui::GridHeaderCursor scrolled;
        scrolled.x = 5;
        scrolled.scrolledFrom = 0;
        scrolled.scrolledTo = 1;
        gui::drawHeader(*band, 0, scrolled);
        CHECK(scrolled.x == 5 + 9);
        gui::GridHeaderCursor hitCursor;
        hitCursor.x = 5;
        gui::GridHeaderHit hit;
        CHECK(gui::hitTestHeader(*band, 0, hitCursor, 20, 15, hit));
        CHECK(hit.column == a.get());
        CHECK(hit.x == 5);
        CHECK(hit.w == 41);
        hitCursor = gui::GridHeaderCursor();
        hitCursor.x = 5;
        CHECK(gui::hitTestHeader(*band, 0, hitCursor, 50, 3, hit));
        CHECK(hit.column == band.get());
        CHECK(hit.w == 50);
        hitCursor = gui::GridHeaderCursor();
        hitCursor.x = 5;
        CHECK_FALSE(gui::hitTestHeader(*band, 0, hitCursor, 56, 3, hit));
    }
    SECTION("the list hit test tests a band before its children") {
        int x = 0, leaf = 0;
        gui::GridHeaderHit hit;
        CHECK(gui::hitTestHeaderList(tree.top, x, 0, leaf, 0, 0, 45, 14, hit));
        CHECK(hit.column == b.get());
        CHECK(hit.x == 41);
        CHECK(hit.y == 11);
        x = 0;
        leaf = 0;
        CHECK(gui::hitTestHeaderList(tree.top, x, 0, leaf, 0, 0, 45, 4, hit));
        CHECK(hit.column == band.get());
    }
    SECTION("descending order shows the other icon") {
        Recording rec3;
        a->flags |= GridColumn::kSortedDescending;
        a->width = 12;
        gui::GridHeaderCursor again;
        gui::drawHeader(*a, 0, again);
        int drawn = 0;
        for (const auto& c : rec3.painter.calls) {
            if (c.slot.rfind("drawImage", 0) == 0) {
                ++drawn;
                CHECK(c.ints[0] == 0 - 3);
            }
        }
        CHECK(drawn == 1);
    }
}

TEST_CASE("border sets and styles come from the column style", "[grid][column]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    const GridColumnRef column = GridColumn::create();
    gui::GridBorder border;
    CHECK_FALSE(column->cellBorder(GridColumn::kRight, border));
    CHECK(border.colour == 0xD4D4D400);
    CHECK(border.kind == 2);

    adt::SharedPtr<gui::GridColumnStyle> style(new gui::GridColumnStyle(gui::GridColumnStyle::instance()));
    style->_columnColors[4 + 2] = 0x11223300;  // set 0, right
    style->_columnColors[1] = 0x44556600;      // set 1, top
    style->_headerColor = 0xABCDEF00;
    style->_color = 0x01020300;
    style->_headerFont = 3;
    style->_headerFontSize = 17;
    style->_headerTextColor = 0x0A0B0C00;
    adt::SharedPtr<gui::GridColumnStyle> swapped = style;
    column->setStyle(swapped);
    CHECK(swapped == nullptr);
    CHECK(column->style == style.get());
    CHECK(column->cellBorder(GridColumn::kRight, border));
    CHECK(border.colour == 0x11223300);
    CHECK_FALSE(column->cellBorder(GridColumn::kTop, border));
    const gui::GridBorderSet set1 = column->borders(1);
    CHECK(set1.overridden == 2);
    CHECK(set1.sides[1].colour == 0x44556600);
    CHECK(column->headerColour == 0xABCDEF00);
    CHECK(column->cellColour == 0x01020300);
    CHECK(column->captionFont == gui::GridFont{3, 17, 0x0A0B0C00});
    CHECK_FALSE(column->captionFontInherited);
    CHECK_FALSE(column->cellFontInherited);

    // Fonts set by the style are kept when the grid passes its own down.
    const GridColumnRef child = GridColumn::create(column);
    column->children.add(adt::OwnedPtr<GridColumn>(child.get()));
    column->propagateFonts({1, 9, 0}, {1, 9, 0});
    CHECK(column->captionFont == gui::GridFont{3, 17, 0x0A0B0C00});
    CHECK(child->captionFont == gui::GridFont{3, 17, 0x0A0B0C00});
    column->release();
}
