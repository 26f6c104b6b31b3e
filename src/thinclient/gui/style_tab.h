// The styles of tab strips: page sets and the lighter single-line tabs share
// one class (the tab strip's style is a page style with its own theme
// section), with the two drawing operations of a tab strip: the face of one
// tab header and the frame of the page panel. UI thread only.
#pragma once

#include <SDL2/SDL_rect.h>

#include <cstdint>

#include "gui/style_generic.h"

namespace theme {
struct PagesSettings;
struct PaddingSettings;
}  // namespace theme

namespace gui {

// How a page set looks (sections "page" and "page.padding").
class PagesStyle : public GenericStyle {
public:
    // drawTabFace flags.
    enum TabFaceFlags : uint32_t {
        kTabOther = 0x1,        // a tab that is not current
        kTabCurrent = 0x2,
        kTabHighlighted = 0x4,  // under the pointer, not current (with kTabOther)
        kTabHeadersTop = 0x8,
        kTabFirstRow = 0x10,    // the current tab or a tab of the first row
    };
    // drawPanel flags.
    enum PanelFlags : uint32_t {
        kPanelHeadersAbove = 0x1,
        kPanelNoLeft = 0x2,
        kPanelNoRight = 0x4,
        kPanelNoTop = 0x8,
        kPanelNoBottom = 0x10,
    };
    // _options bits.
    enum Options : uint8_t {
        kAllCaps = 0x1,
        kBoldActive = 0x2,
        kNoPageLine = 0x4,  // set by form styles only
        kTabsStyle = 0x8,   // the style is a TabsStyle
    };
    static constexpr uint32_t kEdgeColor = 0xB1B1B100;
    // The edge of a highlighted tab whose style has only the family's edge.
    static constexpr uint32_t kHoverEdgeColor = 0x3399FF00;

    PagesStyle();
    PagesStyle(const PagesStyle& other) = default;

    static PagesStyle& instance();
    static adt::SharedPtr<PagesStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // Setters: an unset colour takes the page style's current value.
    void setHeaderColor(uint32_t color);
    void setDisabledHeaderColor(uint32_t color);
    void setEdgeColor(uint32_t color);
    void setLineColor(uint32_t color);
    void setTopMarginHeaderColor(uint32_t color);
    void setHeaderBottomLineColor(uint32_t color);
    void setOtherEdgeColor(uint32_t color);
    // Unset takes the current value, or the current text colour when that
    // is unset too.
    void setActiveTextColor(uint32_t color);

    // The face of one tab header (TabFaceFlags).
    void drawTabFace(uint32_t flags, uint32_t faceColor, int x, int y, int w, int h) const;
    // Fill and frame of the page area (PanelFlags); the side next to the
    // headers is left to the tab faces.
    void drawPanel(const SDL_Rect& rect, uint32_t flags) const;

    int32_t _paddingLeft = 0;
    int32_t _paddingRight = 0;
    int32_t _paddingTop = 0;
    int32_t _paddingBottom = 0;
    uint32_t _headerColor = kWhite;          // face of the current tab
    uint32_t _disabledHeaderColor = kWhite;  // other tabs and the header band
    uint32_t _edgeColor = kEdgeColor;
    uint32_t _lineColor = kWhite;
    uint32_t _topMarginHeaderColor = kWhite;
    uint32_t _headerBottomLineColor = kEdgeColor;
    uint32_t _otherEdgeColor = Colors::clNone;
    uint32_t _activeTextColor = Colors::clNone;
    uint32_t _hoverEdgeColor = Colors::clNone;
    uint8_t _options = 0;
    int32_t _lineWidth = 0;
    int32_t _topMarginHeader = 0;
    int32_t _headerBottomLineWidth = 1;
    int32_t _radius = 0;

protected:
    void readSettings(const theme::PagesSettings& section, const theme::PaddingSettings& padding);
};

// How the single-line tab strips look (sections "tab" and "tab.padding",
// and the header bottom line shared with "page").
class TabsStyle : public PagesStyle {
public:
    TabsStyle();
    TabsStyle(const TabsStyle& other) = default;

    static TabsStyle& instance();
    static adt::SharedPtr<TabsStyle> sharedInstance();
};

}  // namespace gui
