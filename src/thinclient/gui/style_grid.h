// The styles of grids and trees, grid columns, the grid's filter and
// page-fetch buttons, and the pivot table, and the drawing of cell frames.
#pragma once

#include <SDL2/SDL_rect.h>

#include "adt/adt_strings.h"
#include "gui/style_button.h"
#include "gui/style_generic.h"

namespace gui {

// How a grid or a tree looks: cell colours, highlights, paddings, header
// and footer fonts.
class GridStyle : public GenericStyle {
public:
    // _highlight bits.
    enum Highlight : uint8_t {
        kHighlightCurrentCell = 0x1,
        kHighlightCurrentRow = 0x2,
        kSelectedGradient = 0x4,
        kColorSlot0Set = 0x8,
        kTreeStyle = 0x10,  // defaultStyle answers the tree instance
        kFormOption = 0x20,
    };
    // drawCellFrame sides.
    enum CellSides : uint32_t { kCellLeft = 0x1, kCellRight = 0x2, kCellTop = 0x4, kCellBottom = 0x8 };

    class FilterButtonStyle;
    class PageFetchButtonStyle;

    GridStyle();
    GridStyle(const GridStyle& other) = default;

    static GridStyle& instance();
    static adt::SharedPtr<GridStyle> sharedInstance();
    // The current tree style (the tree setting's colour, flagged as a tree).
    static GridStyle& treeInstance();
    static adt::SharedPtr<GridStyle> sharedTreeInstance();
    // The tree instance for a style flagged as a tree, else the grid one.
    const GenericStyle& defaultStyle() const override;

    // The grid's filter button style, made from this style on first use.
    adt::SharedPtr<FilterButtonStyle> filterButtonStyle() const;
    // The page-fetch button style, one per process: the first theme stays.
    static adt::SharedPtr<PageFetchButtonStyle> pageFetchButtonStyle();

    // Copies only: the slot and its bit in _highlight change together.
    void setColorSlot0(uint32_t color);

    // The frame of one cell: the sides asked for in _lineColor, and rounded
    // corners of _cellRadius where two drawn sides meet; an unset colour
    // (the cell's background) is white.
    void drawCellFrame(const SDL_Rect& rect, uint32_t color, uint32_t sides) const;

    adt::SharedPtr<GenericStyle> _linkedStyle;  // shared by copies
    mutable adt::SharedPtr<FilterButtonStyle> _filterButtonStyle;
    uint32_t _colorSlot0 = Colors::clNone;
    uint32_t _headerColor;
    uint32_t _indicatorColor;
    uint32_t _currentBorderColor;
    uint32_t _currentCellColor;
    uint32_t _currentRowColor;
    uint32_t _colorSlot1 = Colors::clNone;
    uint32_t _colorSlot2 = Colors::clNone;
    uint32_t _fastFilterColor;
    uint32_t _fastFilterTextColor;
    // Set: the grid uses it instead of _currentCellColor in one cell state.
    uint32_t _altCurrentCellColor = Colors::clNone;
    uint32_t _colorSlot3 = Colors::clNone;
    uint32_t _currentCellLightColor;
    uint32_t _lineColor = 0xC7CCD000;  // grid lines and cell frames
    uint32_t _columnColors[8] = {Colors::clNone, Colors::clNone, Colors::clNone, Colors::clNone,
                                 Colors::clNone, Colors::clNone, Colors::clNone, Colors::clNone};
    int32_t _cellPaddingLeft;
    int32_t _cellPaddingRight;
    int32_t _cellPaddingTop;
    int32_t _cellPaddingBottom;
    int32_t _cellPaddingH;
    int32_t _cellPaddingV;
    int32_t _padding2Left;
    int32_t _padding2Right;
    int32_t _padding2Top;
    int32_t _padding2Bottom;
    int32_t _padding2H;
    int32_t _padding2V;
    uint8_t _highlight;
    adt::LongString _fastFilterText;
    adt::LongString _text2;
    int32_t _cellRadius = 0;
    Fl_Font _headerFont;
    int32_t _headerFontSize;
    uint32_t _headerTextColor;
    uint32_t _footerColor;
    uint8_t _footerFlag = 0;
    Fl_Font _footerFont = 0;
    int32_t _footerFontSize;
    uint32_t _footerTextColor = 0;

protected:
    // A grid style, or a tree style with the tree's colour.
    explicit GridStyle(bool tree);
};

// The button style of a grid's filter buttons: the grid's indicator colour
// and font.
class GridStyle::FilterButtonStyle : public ButtonStyle {
public:
    explicit FilterButtonStyle(const GridStyle& grid);
    FilterButtonStyle(const FilterButtonStyle& other) = default;
};

// The button style of the grid's page-fetch button: the theme's indicator
// colour.
class GridStyle::PageFetchButtonStyle : public ButtonStyle {
public:
    PageFetchButtonStyle();
    PageFetchButtonStyle(const PageFetchButtonStyle& other) = default;
};

// How one grid column looks, starting from a grid style's values.
class GridColumnStyle : public GenericStyle {
public:
    // From the current grid style.
    GridColumnStyle();
    explicit GridColumnStyle(const adt::SharedPtr<GridStyle>& grid);
    GridColumnStyle(const GridColumnStyle& other) = default;

    static GridColumnStyle& instance();
    static adt::SharedPtr<GridColumnStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // Setters: an unset colour takes the current column instance's.
    void setHeaderColor(uint32_t color);
    void setFooterColor(uint32_t color);

    adt::SharedPtr<GridStyle> _gridStyle;
    uint32_t _headerColor;
    uint32_t _footerColor;
    uint32_t _columnColors[8];
    Fl_Font _headerFont;
    int32_t _headerFontSize;
    uint32_t _headerTextColor;
    Fl_Font _footerFont;
    int32_t _footerFontSize;
    uint32_t _footerTextColor;

private:
    GridColumnStyle(const adt::SharedPtr<GridStyle>& grid, bool current);
};

// A font, its size and its colour, as the pivot style keeps them.
struct PivotFontEntry {
    Fl_Font font = 0;
    int32_t size;
    uint32_t color = 0;
};

// How the pivot analysis table looks; its slots belong to the pivot
// control and its form style.
class PivotStyle : public GenericStyle {
public:
    PivotStyle();
    PivotStyle(const PivotStyle& other) = default;

    static PivotStyle& instance();
    static adt::SharedPtr<PivotStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    int32_t _value0 = 0;
    uint32_t _colorSlots[22];
    int32_t _values[12] = {};
    PivotFontEntry _fonts[3];
    uint32_t _lastColorSlot = Colors::clNone;
};

}  // namespace gui
