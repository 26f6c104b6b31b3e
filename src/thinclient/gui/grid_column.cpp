#include "gui/grid_column.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "adt/adt_sort.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/rich_text.h"
#include "gui/style_grid.h"
#include "gui/text_draw.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr uint32_t kGridColumnUnset = GridColumn::kDefaultColour;

bool leafScrolledOut(int leaf, int from, int to) {
    return leaf >= from && leaf < to;
}

// Permutes list into the order of its raw pointers sorted by cmp; the
// owning elements move, so no reference is taken or dropped.
template <class RawCmp>
void sortColumnList(GridColumnList& list, RawCmp cmp) {
    const uint32_t n = list.count();
    if (n < 2) return;
    std::vector<GridColumn*> order;
    order.reserve(n);
    for (uint32_t i = 0; i < n; ++i) order.push_back(list[i].get());
    adt::_QuickSort(order.begin(), order.end(), cmp);
    std::vector<adt::OwnedPtr<GridColumn>> held;
    held.reserve(n);
    for (uint32_t i = 0; i < n; ++i) held.push_back(std::move(list[i]));
    for (uint32_t i = 0; i < n; ++i) {
        for (auto& owned : held) {
            if (owned.get() == order[i]) {
                list[i] = std::move(owned);
                break;
            }
        }
    }
}

bool clearColumnFilters(GridColumnList& list, bool onlyHidden, bool underHidden) {
    bool cleared = false;
    for (uint32_t i = 0; i < list.count(); ++i) {
        GridColumn& column = *list[i];
        const bool hidden = underHidden || !column.isVisible();
        if (!onlyHidden || hidden) {
            if (!column.filterText.IsEmpty()) cleared = true;
            column.filterText.Clear();
            column.flags &= ~uint32_t(GridColumn::kFilterApplied | GridColumn::kListFilter);
        }
        if (clearColumnFilters(column.children, onlyHidden, hidden)) cleared = true;
    }
    return cleared;
}

}  // namespace

uint32_t defaultHeaderColour() {
    return theme::settings().grid.headerColor;
}

GridColumn::GridColumn() = default;

GridColumn::GridColumn(const GridColumnRef& parentColumn) : parent(parentColumn) {}

GridColumn::~GridColumn() {
    if (footer) footer->detach();
}

GridColumnRef GridColumn::create() {
    return GridColumnRef(new GridColumn());
}

GridColumnRef GridColumn::create(const GridColumnRef& parentColumn) {
    return GridColumnRef(new GridColumn(parentColumn));
}

void GridColumn::release() {
    if (footer) {
        footer->detach();
        footer.reset();
    }
    // Keeps this column alive while its last outside reference may be the
    // one a child holds.
    GridColumnRef self(refCount() > 0 ? this : nullptr);
    parent.reset();
    richCaption.reset();
    children.clear();
}

void GridColumn::setVisible(bool visible) {
    if (isVisible() == visible) return;
    if (visible)
        flags |= kVisible;
    else
        flags &= ~uint32_t(kVisible);
    visibilityChanged();
    visibilityApplied();
}

void GridColumn::setOwnerFlag(bool on) {
    if (on)
        flags |= kOwnerFlag;
    else
        flags &= ~uint32_t(kOwnerFlag);
}

void GridColumn::setHideable(bool hideable) {
    if (hideable)
        flags |= kHideable;
    else
        flags &= ~uint32_t(kHideable);
}

bool GridColumn::anyChildMarked() const {
    for (uint32_t i = 0; i < children.count(); ++i) {
        if (children[i]->anyChildMarked()) return true;
    }
    return false;
}

bool GridColumn::isCellClickable(int, int mask) const {
    return (mask & 1) && cellKind() == kEllipsis;
}

bool GridColumn::showsButtonInEveryRow(int) const {
    return (flags & kButtonInEveryRow) != 0;
}

GridBorderSet GridColumn::borders(int set) const {
    GridBorderSet out;
    const GridColumnStyle* columnStyle = style.get();
    if (!columnStyle) columnStyle = &GridColumnStyle::instance();
    // Set 0 is the style's second group of four sides, set 1 its first.
    const uint32_t* group = columnStyle->_columnColors + (set == 0 ? 4 : 0);
    for (int side = 0; side < 4; ++side) {
        if (group[side] == kGridColumnUnset) continue;
        out.sides[side].colour = group[side];
        out.overridden |= 1u << side;
    }
    return out;
}

bool GridColumn::cellBorder(int side, GridBorder& out) const {
    int slot = 0;
    switch (side) {
        case kLeft: slot = 0; break;
        case kTop: slot = 1; break;
        case kRight: slot = 2; break;
        case kBottom: slot = 3; break;
        default: out = GridBorder(); return false;
    }
    const GridBorderSet set = borders(0);
    out = set.sides[slot];
    return (set.overridden & (1u << slot)) != 0;
}

void GridColumn::setStyle(adt::SharedPtr<GridColumnStyle>& newStyle) {
    std::swap(style, newStyle);
    const GridColumnStyle& applied = style ? *style : GridColumnStyle::instance();
    cellFont = GridFont{applied._font, applied._fontSize, applied._textColor};
    captionFont = GridFont{applied._headerFont, applied._headerFontSize, applied._headerTextColor};
    cellFontInherited = false;
    captionFontInherited = false;
    if (cellColour == kDefaultColour) cellColour = applied._color;
    if (style && style->_headerColor != kGridColumnUnset) headerColour = style->_headerColor;
}

bool GridColumn::filterTooltip(adt::LongString&) const {
    return false;
}

void GridColumn::setCaption(const adt::LongString& text) {
    if (richCaption) {
        richCaption->clearItems();
        richCaption->setText(text);
        richCaption->parse();
    } else {
        caption = text;
    }
}

int GridColumn::scaled(int value) const {
    if (!isZoomed()) return value;
    return int(std::lround(double(value) * zoom()));
}

int GridColumn::depth() const {
    int n = 0;
    for (const GridColumn* p = parent.get(); p; p = p->parent.get()) ++n;
    return n;
}

bool GridColumn::isShown() const {
    for (const GridColumn* p = this; p; p = p->parent.get()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

const GridStyle& GridColumn::headerStyle() const {
    const GridColumnStyle& columnStyle = style ? *style : GridColumnStyle::instance();
    if (columnStyle._gridStyle) return *columnStyle._gridStyle;
    return GridStyle::instance();
}

int GridColumn::headerPadH() const {
    return scaled(headerStyle()._padding2H);
}
int GridColumn::headerPadV() const {
    return scaled(headerStyle()._padding2V);
}
int GridColumn::headerOffsetLeft() const {
    return scaled(headerStyle()._padding2Left);
}
int GridColumn::headerOffsetTop() const {
    return scaled(headerStyle()._padding2Top);
}
int GridColumn::headerWidthReduction() const {
    return scaled(headerStyle()._padding2H);
}

bool GridColumn::layoutCaption(int baseHeight, int level, int& maxLevel) {
    if (visibleChildren < 0) countVisibleChildren(*this);
    captionAlign = captionAlignFlags();
    const int padV = headerPadV();
    const int padH = headerPadH();
    headerHeight = baseHeight + padV;
    if (!isLeaf()) {
        const int childLevel = level + 1;
        maxLevel = std::max(maxLevel, childLevel);
        int sum = 0;
        for (uint32_t i = 0; i < children.count(); ++i) {
            GridColumn& child = *children[i];
            child.layoutCaption(baseHeight, childLevel, maxLevel);
            if (child.isVisible()) sum += child.width + 1;
        }
        width = sum - 1;
    }
    const int cellWidth = scaled(width);
    const int available = cellWidth - padH;
    fl_font(captionFont.face, scaled(captionFont.size));
    int w = std::max(1, available), h = 0;
    if (richCaption) {
        richCaption->setFont(captionFont.face, scaled(captionFont.size), captionFont.colour);
        richCaption->measure(&w, &h, int(captionAlign) | TextWrap);
    } else {
        fl_measure(caption.c_str(), w, h);
    }
    captionWidth = w;
    if (padV + h > headerHeight) headerHeight = padV + h;
    captionTruncated = w + padH < 0 || w + padH > cellWidth;
    return captionTruncated;
}

void GridColumn::fillHeaderBackground(int visibleLeft, int top, const GridHeaderCursor& cursor) {
    const uint32_t colour = headerColour != kGridColumnUnset ? headerColour : cursor.defaultHeaderColour;
    const int w = scaled(width) + 1;
    fl_rectf(visibleLeft, top, w, headerHeight + 1, Fl_Color(colour));
}

void GridColumn::drawHintMark(int cellLeft, int top, int rightEnd) {
    // The cell's last pixel column is the one left of its border.
    const int last = rightEnd - 2;
    const int cellWidth = last - cellLeft + 1;
    const int rows = std::min(3, headerHeight - 1);
    fl_color(Fl_Color(kHintMarkColour));
    for (int row = 0; row < rows; ++row) {
        const int n = std::min(3 - row, cellWidth);
        if (n <= 0) continue;
        fl_rectf(last - n + 1, top + row, n, 1);
    }
}

void GridColumn::drawCaption(int visibleLeft, int cellLeft, int top, int rightEnd, const GridHeaderCursor& cursor) {
    fillHeaderBackground(visibleLeft, top, cursor);
    const int size = scaled(captionFont.size);
    fl_font(captionFont.face, size);
    fl_color(Fl_Color(captionFont.colour));
    const int tx = cellLeft + headerOffsetLeft();
    const int ty = top + headerOffsetTop();
    const int tw = rightEnd - cellLeft - 1 - headerWidthReduction();
    const int th = headerHeight - headerPadV();
    const int align = int(captionAlign) | TextClip | TextWrap;
    if (richCaption) {
        richCaption->setFont(captionFont.face, size, captionFont.colour);
        if (tw > 0 && th > 0) {
            fl_push_clip(tx, ty, tw, th);
            richCaption->draw(tx, ty, tw, th, align, false);
            fl_pop_clip();
        }
    } else if (!caption.IsEmpty()) {
        int bx = tx, bw = tw;
        // A band scrolled partly out keeps the end of its caption visible.
        if (!isLeaf() && captionWidth > tw) {
            bx = tx + tw - captionWidth;
            bw = captionWidth;
        }
        drawText(caption.c_str(), bx, ty, bw, th, align, true, tx, ty, tw, th);
    }
    if (!hint.IsEmpty()) drawHintMark(cellLeft, top, rightEnd);
}

void GridColumn::drawBorders(int left, int top, int right, int bottom) {
    fl_color(Fl_Color(kBorderColour));
    fl_line(right, top, right, bottom, left, bottom);
}

void GridColumn::drawHeaderCell(int visibleLeft, int cellLeft, int top, int rightEnd,
                                const GridHeaderCursor& cursor) {
    drawCaption(visibleLeft, cellLeft, top, rightEnd, cursor);
    drawBorders(visibleLeft, top, rightEnd - 1, top + headerHeight);
    if (isLeaf() && (flags & kSorted) && scaled(width) >= kSortIconMinWidth) {
        const int icon = (flags & kSortedDescending) ? kSortDescendingIcon : kSortAscendingIcon;
        const int x = std::max(rightEnd - 18, cellLeft - 3);
        drawImageListIcon(icon, 0, x, top + 2);
    }
}

void GridColumn::collectRowHeights(int level, int deepest, adt::Array<int>& rowHeights,
                                   adt::Array<int>& leafHeights) const {
    if (!isVisible()) return;
    if (isLeaf() && level < deepest) {
        leafHeights[level] = std::max(leafHeights[level], headerHeight);
    } else {
        rowHeights[level] = std::max(rowHeights[level], headerHeight);
    }
    if (isLeaf()) return;
    for (uint32_t i = 0; i < children.count(); ++i) {
        children[i]->collectRowHeights(level + 1, deepest, rowHeights, leafHeights);
    }
}

void GridColumn::applyRowHeights(int level, const adt::Array<int>& rowHeights, const adt::Array<int>& leafHeights) {
    if (!isVisible()) return;
    if (isLeaf()) {
        headerHeight = leafHeights[level];
        return;
    }
    headerHeight = rowHeights[level];
    for (uint32_t i = 0; i < children.count(); ++i) children[i]->applyRowHeights(level + 1, rowHeights, leafHeights);
}

void GridColumn::propagateFonts(const GridFont& captionFontIn, const GridFont& cellFontIn) {
    if (captionFontInherited)
        captionFont = captionFontIn;
    else if (captionFont.colour == kGridColumnUnset)
        captionFont.colour = captionFontIn.colour;
    if (cellFontInherited) cellFont = cellFontIn;
    for (uint32_t i = 0; i < children.count(); ++i) children[i]->propagateFonts(captionFont, cellFont);
}

bool anyMarked(const GridColumnList& list) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i]->anyChildMarked()) return true;
    }
    return false;
}

void collectLeafColumns(const GridColumnList& list, adt::Array<GridColumnRef>& out) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        GridColumn& column = *list[i];
        if (column.hasChildren())
            collectLeafColumns(column.children, out);
        else
            out.add(GridColumnRef(&column));
    }
}

void collectVisibleLeafColumns(GridColumn& column, adt::Array<GridColumnRef>& out) {
    if (column.visibleChildren < 0) countVisibleChildren(column);
    if (column.visibleChildren == 0) {
        out.add(GridColumnRef(&column));
        return;
    }
    const GridColumnRef self(&column);
    for (uint32_t i = 0; i < column.children.count(); ++i) {
        GridColumn& child = *column.children[i];
        if (!child.isVisible()) continue;
        child.parent = self;
        collectVisibleLeafColumns(child, out);
    }
}

void countVisibleChildren(GridColumn& column) {
    int n = 0;
    for (uint32_t i = 0; i < column.children.count(); ++i) {
        GridColumn& child = *column.children[i];
        countVisibleChildren(child);
        if (child.isVisible()) ++n;
    }
    column.visibleChildren = n;
}

void number(GridColumnList& list) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        list[i]->index = int32_t(i);
        number(list[i]->children);
    }
}

GridColumnRef findById(const GridColumnList& list, int32_t id) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i]->id == id) return GridColumnRef(list[i].get());
    }
    return {};
}

GridColumnRef findByIdDeep(const GridColumnList& list, int32_t id) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i]->id == id) return GridColumnRef(list[i].get());
        if (GridColumnRef found = findByIdDeep(list[i]->children, id)) return found;
    }
    return {};
}

bool clearFilters(GridColumnList& list, bool onlyHidden) {
    return clearColumnFilters(list, onlyHidden, false);
}

bool GridColumnComparator::operator()(const adt::OwnedPtr<GridColumn>& a, const adt::OwnedPtr<GridColumn>& b) const {
    return key(*a) < key(*b);
}

bool GridColumnNewOrderComparator::operator()(const adt::OwnedPtr<GridColumn>& a,
                                              const adt::OwnedPtr<GridColumn>& b) const {
    return a->newPosition < b->newPosition;
}

void sortByPosition(GridColumnList& list) {
    sortColumnList(list, [](const GridColumn* a, const GridColumn* b) {
        return GridColumnComparator::key(*a) < GridColumnComparator::key(*b);
    });
    for (uint32_t i = 0; i < list.count(); ++i) list[i]->newPosition = -1;
}

void applyNewOrder(GridColumnList& list) {
    bool asked = false;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i]->newPosition > 0) asked = true;
    }
    if (asked) {
        for (uint32_t i = 0; i < list.count(); ++i) {
            if (list[i]->newPosition < 0) list[i]->newPosition = int32_t(i);
        }
        sortColumnList(list, [](const GridColumn* a, const GridColumn* b) { return a->newPosition < b->newPosition; });
        for (uint32_t i = 0; i < list.count(); ++i) list[i]->newPosition = -1;
    }
    for (uint32_t i = 0; i < list.count(); ++i) applyNewOrder(list[i]->children);
}

void drawHeader(GridColumn& column, int y, GridHeaderCursor& cursor) {
    const int start = cursor.x;
    if (!column.isLeaf()) {
        for (uint32_t i = 0; i < column.children.count(); ++i) {
            GridColumn& child = *column.children[i];
            if (child.isVisible()) drawHeader(child, y + column.headerHeight + 1, cursor);
        }
    } else {
        const int leaf = cursor.leaf++;
        if (!leafScrolledOut(leaf, cursor.scrolledFrom, cursor.scrolledTo)) cursor.x += column.scaled(column.width) + 1;
    }
    const int visibleLeft = std::max(start, cursor.clipLeft);
    if (cursor.x > visibleLeft) column.drawHeaderCell(visibleLeft, start, y, cursor.x, cursor);
}

bool hitTestHeader(GridColumn& column, int y, GridHeaderCursor& cursor, int px, int py, GridHeaderHit& hit) {
    const int start = cursor.x;
    if (!column.isLeaf()) {
        for (uint32_t i = 0; i < column.children.count(); ++i) {
            GridColumn& child = *column.children[i];
            if (child.isVisible() && hitTestHeader(child, y + column.headerHeight + 1, cursor, px, py, hit))
                return true;
        }
    } else {
        const int leaf = cursor.leaf++;
        if (!leafScrolledOut(leaf, cursor.scrolledFrom, cursor.scrolledTo)) cursor.x += column.scaled(column.width) + 1;
    }
    if (px >= start && px < cursor.x && py >= y && py <= y + column.headerHeight) {
        hit.column = GridColumnRef(&column);
        hit.x = start;
        hit.w = cursor.x - start;
        hit.y = y;
        hit.h = column.headerHeight;
        return true;
    }
    return false;
}

bool hitTestHeaderList(const GridColumnList& list, int& x, int rowTop, int& leaf, int scrolledFrom,
                       int scrolledTo, int px, int py, GridHeaderHit& hit) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        GridColumn& column = *list[i];
        if (!column.isVisible()) continue;
        const int w = column.scaled(column.width);
        if (!leafScrolledOut(leaf, scrolledFrom, scrolledTo) && px >= x && px <= x + w && py >= rowTop &&
            py <= rowTop + column.headerHeight) {
            hit.column = GridColumnRef(&column);
            hit.x = x;
            hit.w = w;
            hit.y = rowTop;
            hit.h = column.headerHeight;
            return true;
        }
        if (!column.isLeaf()) {
            if (hitTestHeaderList(column.children, x, rowTop + column.headerHeight + 1, leaf, scrolledFrom,
                                  scrolledTo, px, py, hit))
                return true;
        } else {
            if (!leafScrolledOut(leaf, scrolledFrom, scrolledTo)) x += w + 1;
            ++leaf;
        }
    }
    return false;
}

}  // namespace gui
