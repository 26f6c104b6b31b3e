// The style of push buttons: fill, edge and text colours per state, corner
// radius, shadow and flags, and the drawing of the button's frame.
#pragma once

#include <SDL2/SDL_rect.h>

#include "gui/style_generic.h"

namespace gui {

// How a push button looks in each state.
class ButtonStyle : public SvgStyle {
public:
    // _flags bits.
    enum Flags : uint16_t {
        kDarkPushedFill = 0x40,   // pushed fill is 0x3B3B3B00
        kSvgStateColors = 0x80,   // the icon takes the _svgColors that are set
        kKeepIconColors = 0x400,  // the icon keeps its colours when inactive
        kFromFormStyle = 0x800,   // built from the form style tree
    };
    // drawFrame flags.
    enum FrameFlags : uint32_t {
        kFrameInactive = 0x1,
        kFrameHovered = 0x2,
        kFramePushed = 0x4,
        kFrameFocused = 0x8,
        kFrameNoEdge = 0x10,        // no edge when normal, focused or inactive
        kFrameNothingUnset = 0x20,  // nothing when both colours are unset
    };

    ButtonStyle();
    ButtonStyle(const ButtonStyle& other) = default;

    static ButtonStyle& instance();
    static adt::SharedPtr<ButtonStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // The inactive fill: its own, else the inactive form of the fill, else
    // the current instance's fill.
    uint32_t disabledColor() const;
    uint32_t disabledEdgeColor() const;

    // The shadow: the frame moved 2 right and down in a grey by _shadow.
    void drawShadow(const SDL_Rect& rect) const;
    // The button's background and edge for the state in flags.
    void drawFrame(const SDL_Rect& rect, uint32_t flags) const;
    // The state's text colour, or the plain one.
    uint32_t textColorFor(uint32_t flags) const;

    // Setters: an unset colour takes the current instance's.
    void setEdgeColor(uint32_t color);
    void setDisabledColor(uint32_t color);
    void setDisabledEdgeColor(uint32_t color);
    void setHoverColor(uint32_t color);
    void setHoverEdgeColor(uint32_t color);
    void setPushColor(uint32_t color);
    void setPushEdgeColor(uint32_t color);
    void setFocusColor(uint32_t color);
    void setFocusEdgeColor(uint32_t color);
    void setHoverTextColor(uint32_t color);
    void setPushTextColor(uint32_t color);
    void setDisabledTextColor(uint32_t color);
    void setFocusTextColor(uint32_t color);

    uint32_t _edgeColor = 0xC7CCD000;
    uint32_t _hoverColor;
    uint32_t _hoverEdgeColor;
    uint32_t _pushColor;
    uint32_t _pushEdgeColor;
    uint32_t _focusColor;
    uint32_t _focusEdgeColor;
    uint32_t _disabledColor;
    uint32_t _disabledEdgeColor = 0xC7CCD000;
    uint32_t _hoverTextColor = Colors::clNone;
    uint32_t _pushTextColor = Colors::clNone;
    uint32_t _disabledTextColor = 0x80808000;
    uint32_t _focusTextColor = Colors::clNone;
    uint16_t _alpha = 255;  // opacity of the frame
    int32_t _radius = 0;
    int32_t _shadow = 0;  // 0 to 100
    uint16_t _flags = 0;
};

}  // namespace gui
