#include "gui/style_grid.h"

#include <algorithm>

#include "gui/cached_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

uint32_t gridColorOr(uint32_t color, uint32_t fallback) {
    return color != Colors::clNone ? color : fallback;
}

int32_t gridFontSizeOr(int32_t size) {
    return size < 0 ? FL_NORMAL_SIZE : size;
}

// The tree variant: the tree setting's colour, flagged as a tree so that it
// and its copies resolve unset values against the tree instance.
class TreeStyle : public GridStyle {
public:
    TreeStyle() : GridStyle(true) {}
    TreeStyle(const TreeStyle& other) = default;

    static TreeStyle& instance() { return CurrentStyleSlot<TreeStyle>::get(); }
    static adt::SharedPtr<TreeStyle> sharedInstance() { return CurrentStyleSlot<TreeStyle>::shared(); }
};

}  // namespace

GridStyle::GridStyle() : GridStyle(false) {}

GridStyle::GridStyle(bool tree) {
    const theme::ThemeSettings& t = theme::settings();
    _color = gridColorOr(tree ? t.treeColor : t.grid.color, kWhite);
    _headerColor = t.grid.headerColor;
    _indicatorColor = t.grid.indicatorColor;
    _currentBorderColor = t.grid.currentBorderColor;
    _currentCellColor = t.grid.currentCellColor;
    _currentRowColor = t.grid.currentRowColor;
    _fastFilterColor = t.grid.fastFilterColor;
    _fastFilterTextColor = t.grid.fastFilterTextColor;
    _currentCellLightColor = t.derived.currentCellLightColor;
    _cellPaddingLeft = _padding2Left = std::max(0, t.cellPadding.left);
    _cellPaddingRight = _padding2Right = std::max(0, t.cellPadding.right);
    _cellPaddingTop = _padding2Top = std::max(0, t.cellPadding.top);
    _cellPaddingBottom = _padding2Bottom = std::max(0, t.cellPadding.bottom);
    _cellPaddingH = _padding2H = _cellPaddingLeft + _cellPaddingRight;
    _cellPaddingV = _padding2V = _cellPaddingTop + _cellPaddingBottom;
    _highlight = uint8_t((t.grid.hilightCurrentCell ? kHighlightCurrentCell : 0) |
                         (t.grid.hilightCurrentRow ? kHighlightCurrentRow : 0) |
                         (t.grid.selectedGradient ? kSelectedGradient : 0) | (tree ? kTreeStyle : 0));
    _fastFilterText = t.grid.fastFilterText;
    _headerFont = _font;
    _headerFontSize = _fontSize;
    _headerTextColor = _textColor;
    _footerColor = _indicatorColor;
    _footerFontSize = _fontSize;
}

GridStyle& GridStyle::instance() {
    return CurrentStyleSlot<GridStyle>::get();
}

adt::SharedPtr<GridStyle> GridStyle::sharedInstance() {
    return CurrentStyleSlot<GridStyle>::shared();
}

GridStyle& GridStyle::treeInstance() {
    return TreeStyle::instance();
}

adt::SharedPtr<GridStyle> GridStyle::sharedTreeInstance() {
    return TreeStyle::sharedInstance();
}

const GenericStyle& GridStyle::defaultStyle() const {
    if (_highlight & kTreeStyle) return treeInstance();
    return instance();
}

adt::SharedPtr<GridStyle::FilterButtonStyle> GridStyle::filterButtonStyle() const {
    if (!_filterButtonStyle) _filterButtonStyle = new FilterButtonStyle(*this);
    return _filterButtonStyle;
}

adt::SharedPtr<GridStyle::PageFetchButtonStyle> GridStyle::pageFetchButtonStyle() {
    static const adt::SharedPtr<PageFetchButtonStyle> once(new PageFetchButtonStyle());
    return once;
}

void GridStyle::setColorSlot0(uint32_t color) {
    if (!_copied) return;
    _colorSlot0 = color;
    if (color != Colors::clNone)
        _highlight |= kColorSlot0Set;
    else
        _highlight &= uint8_t(~kColorSlot0Set);
}

void GridStyle::drawCellFrame(const SDL_Rect& rect, uint32_t color, uint32_t sides) const {
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    const uint32_t background = gridColorOr(color, kWhite);
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    const int e = std::min(std::min(w, h) / 2, _cellRadius);
    const uint32_t all = kCellLeft | kCellRight | kCellTop | kCellBottom;
    if (_lineColor != Colors::clNone) {
        fl_color_with_alpha(_lineColor, 255);
        if ((sides & all) == all) {
            if (w > 0 && h > 0) painter->drawRect(&rect);
        } else {
            SDL_Point segments[8];
            int n = 0;
            auto segment = [&](int x1, int y1, int x2, int y2) {
                segments[n++] = {x1, y1};
                segments[n++] = {x2, y2};
            };
            if (sides & kCellLeft) segment(x, y, x, y + h);
            if (sides & kCellRight) segment(x + w - 1, y, x + w - 1, y + h - 1);
            if (sides & kCellTop) segment(x, y, x + w - 1, y);
            if (sides & kCellBottom) segment(x, y + h - 1, x + w, y + h - 1);
            if (n) painter->drawLines(segments, n);
        }
    }
    if (e <= 0) return;
    auto meet = [sides](uint32_t a, uint32_t b) { return (sides & a) && (sides & b); };
    if (meet(kCellLeft, kCellTop)) drawCornerMask(x, y, e, CornerTopLeft, background, _lineColor);
    if (meet(kCellRight, kCellTop))
        drawCornerMask(x + w - 1 - e, y, e, CornerTopRight, background, _lineColor);
    if (meet(kCellLeft, kCellBottom))
        drawCornerMask(x, y + h - 1 - e, e, CornerBottomLeft, background, _lineColor);
    if (meet(kCellRight, kCellBottom))
        drawCornerMask(x + w - 1 - e, y + h - 1 - e, e, CornerBottomRight, background, _lineColor);
}

GridStyle::FilterButtonStyle::FilterButtonStyle(const GridStyle& grid) {
    _color = gridColorOr(grid._indicatorColor, ButtonStyle::instance()._color);
    _font = grid._font;
    _fontSize = gridFontSizeOr(grid._fontSize);
    _textColor = gridColorOr(grid._textColor, ButtonStyle::instance()._textColor);
}

GridStyle::PageFetchButtonStyle::PageFetchButtonStyle() {
    _color = gridColorOr(theme::settings().grid.indicatorColor, ButtonStyle::instance()._color);
}

GridColumnStyle::GridColumnStyle() : GridColumnStyle(GridStyle::sharedInstance(), true) {}

GridColumnStyle::GridColumnStyle(const adt::SharedPtr<GridStyle>& grid) : GridColumnStyle(grid, false) {}

GridColumnStyle::GridColumnStyle(const adt::SharedPtr<GridStyle>& grid, bool current) : _gridStyle(grid) {
    const GridStyle& g = *grid;
    // The current instance itself has no instance to fall back to: it keeps
    // black text and an unset footer.
    const auto orCurrent = [current](uint32_t color, uint32_t GridColumnStyle::*field, uint32_t builtIn) {
        if (color != Colors::clNone) return color;
        return current ? builtIn : GridColumnStyle::instance().*field;
    };
    _color = g._color;
    _font = g._font;
    _fontSize = gridFontSizeOr(g._fontSize);
    _textColor = orCurrent(g._textColor, &GridColumnStyle::_textColor, 0);
    _headerColor = g._headerColor;
    _footerColor = orCurrent(g._footerColor, &GridColumnStyle::_footerColor, Colors::clNone);
    std::copy(std::begin(g._columnColors), std::end(g._columnColors), std::begin(_columnColors));
    _headerFont = g._headerFont;
    _headerFontSize = g._headerFontSize;
    _headerTextColor = g._headerTextColor;
    _footerFont = g._footerFont;
    _footerFontSize = gridFontSizeOr(g._footerFontSize);
    _footerTextColor = orCurrent(g._footerTextColor, &GridColumnStyle::_textColor, 0);
}

GridColumnStyle& GridColumnStyle::instance() {
    return CurrentStyleSlot<GridColumnStyle>::get();
}

adt::SharedPtr<GridColumnStyle> GridColumnStyle::sharedInstance() {
    return CurrentStyleSlot<GridColumnStyle>::shared();
}

const GenericStyle& GridColumnStyle::defaultStyle() const {
    return instance();
}

void GridColumnStyle::setHeaderColor(uint32_t color) {
    _headerColor = colorOrCurrent<GridColumnStyle>(color, &GridColumnStyle::_headerColor);
}

void GridColumnStyle::setFooterColor(uint32_t color) {
    _footerColor = colorOrCurrent<GridColumnStyle>(color, &GridColumnStyle::_footerColor);
}

PivotStyle::PivotStyle() {
    _color = Colors::clNone;
    std::fill(std::begin(_colorSlots), std::end(_colorSlots), Colors::clNone);
    for (PivotFontEntry& entry : _fonts) entry.size = _fontSize;
}

PivotStyle& PivotStyle::instance() {
    return CurrentStyleSlot<PivotStyle>::get();
}

adt::SharedPtr<PivotStyle> PivotStyle::sharedInstance() {
    return CurrentStyleSlot<PivotStyle>::shared();
}

const GenericStyle& PivotStyle::defaultStyle() const {
    return instance();
}

}  // namespace gui
