// Columns of the data grid: one record is both a column of data cells and
// a cell of the grid's header. Columns form a tree in which a band's
// caption spans the leaf columns below it; the walks here lay out, draw,
// hit-test, number, reorder and flatten such trees. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Enumerations.h"

namespace gui {

class GridColumn;
class GridColumnStyle;
class GridStyle;
class SimpleHTMLRender;

// The top-level columns of a grid, or the children of a band.
using GridColumnList = adt::Array<adt::OwnedPtr<GridColumn>>;
using GridColumnRef = adt::SharedPtr<GridColumn>;

// Font face, size and colour of a caption or of data cells.
struct GridFont {
    Fl_Font face = 0;
    int32_t size = 0;
    uint32_t colour = 0;

    bool operator==(const GridFont& other) const {
        return face == other.face && size == other.size && colour == other.colour;
    }
};

// What a column's footer cells hang on; the grid's footer rows implement
// it. The column tells it to let go before dropping it.
class GridColumnFooterLink : public adt::RcObject {
public:
    virtual void detach() {}
};

// One side of a cell border: a colour (kGridNoColour: none) and a kind
// (2 one line, 3 two lines, 4 four lines).
struct GridBorder {
    uint32_t colour = 0xD4D4D400;
    uint8_t kind = 2;
};

// The four sides of a column's cells, left, top, right, bottom, and which
// of them the column's style overrides (bits 1, 2, 4, 8).
struct GridBorderSet {
    GridBorder sides[4];
    uint32_t overridden = 0;
};

// The running state of a header drawing walk.
struct GridHeaderCursor {
    int x = 0;
    // Leaf columns met so far: the leaf index of the next one.
    int leaf = 0;
    // Leaf indexes in [scrolledFrom, scrolledTo) are scrolled out of view.
    int scrolledFrom = 0;
    int scrolledTo = 0;
    // Nothing left of it is drawn.
    int clipLeft = 0;
    // The background of header cells whose column sets none.
    uint32_t defaultHeaderColour = 0xF9F9F900;
};

// The cell a header hit test found.
struct GridHeaderHit {
    GridColumnRef column;
    int x = 0;
    int w = 0;
    int y = 0;
    int h = 0;
};

// What a column's fast-filter cell drawing needs of its grid.
struct GridFilterCellState {
    // The column's filter is in the grid's filter editor.
    bool edited = false;
    // The editor's text differs from what it started with.
    bool editorModified = false;
    // The colour of the marks and the text; kDefaultColour draws in 0.
    uint32_t colour = 0;
};

// One grid column, or a band over the columns below it.
class GridColumn : public adt::RcObject {
public:
    enum Flag : uint32_t {
        kVisible = 0x1,
        kStretchable = 0x2,
        kSorted = 0x4,
        kSortedDescending = 0x8,
        kResizable = 0x10,
        kFixed = 0x20,
        kOwnerFlag = 0x40,
        // The same bit: the user may hide the column.
        kHideable = 0x40,
        kOwnerFlag2 = 0x80,
        kFilterApplied = 0x200,
        kButtonInEveryRow = 0x400,
        kFilterDrawn = 0x800,
        kFastFilter = 0x1000,
        kListFilter = 0x2000,
        kUnmovable = 0x8000,
    };
    // Button kinds of the column's cells.
    enum CellKind : uint8_t { kNoButton = 0, kEllipsis = 1, kArrow = 2, kDropDown = 3, kSpin = 4 };
    // Border sides.
    enum Side : int { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

    static constexpr uint32_t kDefaultFlags = kVisible | kResizable | kOwnerFlag2;
    static constexpr uint32_t kDefaultColour = 0xFFFFFF1F;  // -225: not set
    static constexpr uint32_t kBorderColour = 0xD4D4D400;
    static constexpr uint32_t kHintMarkColour = 0x80000000;
    static constexpr int kSortAscendingIcon = 0x837;
    static constexpr int kSortDescendingIcon = 0x836;
    // Narrower leaves show no sort icon.
    static constexpr int kSortIconMinWidth = 10;

    GridColumn();
    explicit GridColumn(const GridColumnRef& parent);
    ~GridColumn() override;
    GridColumn(const GridColumn&) = delete;
    GridColumn& operator=(const GridColumn&) = delete;

    static GridColumnRef create();
    static GridColumnRef create(const GridColumnRef& parent);

    // Virtual operations, in the order derived column classes know them.
    // Breaks the parent-child cycle: footer, parent, rich caption and
    // children are let go.
    virtual void release();
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return (flags & kVisible) != 0; }
    virtual bool ownerQuery1() const { return false; }
    virtual void ownerAction() {}
    virtual bool ownerQuery2() const { return false; }
    virtual void setOwnerFlag(bool on);
    virtual bool ownerFlag() const { return (flags & kOwnerFlag) != 0; }
    virtual bool anyChildMarked() const;
    virtual uint8_t cellKind() const { return _cellKind; }
    virtual bool skipOnEnter() const { return _skipOnEnter != 0; }
    // 2: the grid draws the column's cells through drawInMultipleCells.
    virtual int drawKind() const { return 0; }
    virtual bool offersFastFilter() const { return (flags & kFastFilter) != 0; }
    virtual bool isCellClickable(int row, int mask) const;
    virtual bool showsButtonInEveryRow(int row) const;
    virtual GridBorderSet borders(int set) const;
    // Hands the column's style back in style.
    virtual void setStyle(adt::SharedPtr<GridColumnStyle>& style);
    virtual void visibilityChanged() {}
    virtual void visibilityApplied() {}
    virtual uint32_t captionAlignFlags() const { return 0; }
    virtual void markFilterDrawn() { flags |= kFilterDrawn; }
    // Measures the caption (and a band's children) for the header; answers
    // whether the caption was cut.
    virtual bool layoutCaption(int baseHeight, int level, int& maxLevel);
    virtual void drawHeaderCell(int visibleLeft, int cellLeft, int top, int rightEnd,
                                const GridHeaderCursor& cursor);
    virtual void drawCaption(int visibleLeft, int cellLeft, int top, int rightEnd, const GridHeaderCursor& cursor);
    virtual bool filterTooltip(adt::LongString& out) const;
    // The marks of the fast-filter cell (x, y, w, h): h x h squares at its
    // right end, and the filter text left of them.
    virtual void drawFilterCell(const GridFilterCellState& state, int x, int y, int w, int h);
    // The filter text in colour (kDefaultColour: the current one) at
    // (x + 2, y, w - 4, h), left aligned and clipped.
    virtual void drawFilterText(uint32_t colour, int x, int y, int w, int h);
    virtual void drawBorders(int left, int top, int right, int bottom);
    // One side (kLeft...kBottom) from border set 0; whether the style
    // overrides it.
    virtual bool cellBorder(int side, GridBorder& out) const;
    virtual double zoom() const { return 1.0; }
    virtual bool isZoomed() const { return false; }
    // Whether the user may hide the column; form columns add a rule of
    // their own to the flag.
    virtual bool isHideable() const { return (flags & kHideable) != 0; }
    // Records that the user hid or showed the column; plain columns keep
    // no such record, form columns save it with their settings.
    virtual void setUserHidden(bool) {}
    // 1 for an expanding column group of the form grid; 0 otherwise.
    virtual int groupKind() const { return 0; }

    // Plain operations.
    void setCaption(const adt::LongString& text);
    // Fast filter: the text becomes empty and the applied flag clear, for
    // this column and every column below it.
    void clearFilter();
    bool hasFilter() const { return !filterText.IsEmpty(); }
    // Text that has not been applied yet.
    bool hasPendingFilter() const { return hasFilter() && !(flags & kFilterApplied); }
    // value times zoom(), rounded, when zoomed.
    int scaled(int value) const;
    int depth() const;
    // The column and all its bands are visible.
    bool isShown() const;
    bool hasChildren() const { return children.count() != 0; }
    void setHideable(bool hideable);
    bool hasRichCaption() const { return richCaption != nullptr; }
    // A band with no visible children counts as a leaf.
    bool isLeaf() const { return visibleChildren <= 0; }
    const char* captionText() const { return caption.c_str(); }

    // Header paddings of the column's grid style, scaled.
    int headerPadH() const;
    int headerPadV() const;
    int headerOffsetLeft() const;
    int headerOffsetTop() const;
    int headerWidthReduction() const;

    // Per-level header heights (see GridHeaderLayout in grid.cpp).
    void collectRowHeights(int level, int deepest, adt::Array<int>& rowHeights, adt::Array<int>& leafHeights) const;
    void applyRowHeights(int level, const adt::Array<int>& rowHeights, const adt::Array<int>& leafHeights);

    // Copies the fonts where inherited, then passes its own fonts down.
    void propagateFonts(const GridFont& captionFontIn, const GridFont& cellFontIn);

    // Fields, in the order owners know them.
    int32_t id = 0;
    int32_t width = 64;
    int32_t captionWidth = 0;
    uint32_t cellColour = kDefaultColour;
    int32_t index = 0;
    int32_t newPosition = -1;
    adt::SharedPtr<GridColumnStyle> style;
    uint32_t headerColour = kDefaultColour;
    GridColumnRef parent;
    adt::LongString name;
    uint32_t flags = kDefaultFlags;
    uint8_t _cellKind = kNoButton;
    int32_t headerHeight = 0;
    // 0 not set, 1 fixed width, 2 stretched with the grid.
    uint8_t widthMode = 0;
    int32_t minWidth = -1;
    // Where Enter moves after an edit: 0 grid default, 1 next column, 2
    // next row, 3 no move.
    int32_t enterMode = 0;
    uint8_t _skipOnEnter = 0;
    uint8_t focusable = 1;
    uint32_t captionAlign = 0;
    GridFont captionFont;
    bool captionFontInherited = true;
    GridFont cellFont;
    bool cellFontInherited = true;
    uint8_t captionMarkup = 0;
    adt::LongString caption;
    adt::UniquePtr<SimpleHTMLRender> richCaption;
    adt::LongString hint;
    bool captionTruncated = false;
    GridColumnList children;
    // -1: not counted yet.
    int32_t visibleChildren = -1;
    adt::SharedPtr<GridColumnFooterLink> footer;
    int32_t ownerData = 0;
    adt::LongString filterText;
    uint8_t ownerMark = 0;
    // Shown in column lists when the caption is empty or rich text.
    adt::LongString altCaption;
    // The children are folded into this column: lists show it as a leaf.
    bool childrenFolded = false;

protected:
    // An owning list lets the column go: the tree's cycle is broken then.
    void onRelease() override { release(); }

private:
    void fillHeaderBackground(int visibleLeft, int top, const GridHeaderCursor& cursor);
    void drawHintMark(int cellLeft, int top, int rightEnd);
    const GridStyle& headerStyle() const;
};

// Walks over column lists.
bool anyMarked(const GridColumnList& list);
void collectLeafColumns(const GridColumnList& list, adt::Array<GridColumnRef>& out);
void collectVisibleLeafColumns(GridColumn& column, adt::Array<GridColumnRef>& out);
void countVisibleChildren(GridColumn& column);
void number(GridColumnList& list);
GridColumnRef findById(const GridColumnList& list, int32_t id);
GridColumnRef findByIdDeep(const GridColumnList& list, int32_t id);
// Clears filter texts and their applied and list-filter flags; with
// onlyHidden only under hidden columns. Whether any text was cleared.
bool clearFilters(GridColumnList& list, bool onlyHidden);
void sortByPosition(GridColumnList& list);
void applyNewOrder(GridColumnList& list);

// Draws a column's caption band tree from cursor.x at y; a band's cell
// spans exactly its visible leaf columns.
void drawHeader(GridColumn& column, int y, GridHeaderCursor& cursor);
// The caption cell of column's tree under (px, py), walking as drawHeader
// does from cursor.x; true with hit filled.
bool hitTestHeader(GridColumn& column, int y, GridHeaderCursor& cursor, int px, int py, GridHeaderHit& hit);
// The caption cell under (px, py) among list, walking from x at the band
// row top rowTop; leaf is the running leaf counter.
bool hitTestHeaderList(const GridColumnList& list, int& x, int rowTop, int& leaf, int scrolledFrom,
                       int scrolledTo, int px, int py, GridHeaderHit& hit);

// Orders by newPosition when set, else by index.
struct GridColumnComparator {
    bool operator()(const adt::OwnedPtr<GridColumn>& a, const adt::OwnedPtr<GridColumn>& b) const;
    static int key(const GridColumn& column) { return column.newPosition >= 0 ? column.newPosition : column.index; }
};
// Orders by newPosition alone.
struct GridColumnNewOrderComparator {
    bool operator()(const adt::OwnedPtr<GridColumn>& a, const adt::OwnedPtr<GridColumn>& b) const;
};

// The background of header cells whose column sets none: the grid style
// setting "headerColor".
uint32_t defaultHeaderColour();

}  // namespace gui
