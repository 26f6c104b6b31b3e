// The styles of navigator buttons and of the buttons an edit field carries
// (spin halves included), and their drawing by state.
#pragma once

#include <SDL2/SDL_rect.h>

#include "gui/style_generic.h"

namespace gui {

// How the buttons of a navigator row look in each state.
class NavigatorStyle : public SvgStyle {
public:
    // draw flags.
    enum DrawFlags : uint32_t {
        kNavInactive = 0x1,
        kNavHovered = 0x2,
        kNavPushed = 0x4,
        kNavChecked = 0x8,
        kNavFirstInRow = 0x10,
        kNavLastInRow = 0x20,
        kNavVerticalRow = 0x40,
    };

    NavigatorStyle();
    NavigatorStyle(const NavigatorStyle& other) = default;

    static NavigatorStyle& instance();
    static adt::SharedPtr<NavigatorStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // The button's background and edge for the state in flags.
    virtual void draw(const SDL_Rect& rect, uint32_t flags) const;

    int32_t _paddingLeft;
    int32_t _paddingRight;
    int32_t _paddingTop;
    int32_t _paddingBottom;
    uint32_t _buttonColor;  // unset: the button is not filled
    uint32_t _buttonEdgeColor = Colors::clNone;
    uint32_t _hoverColor;
    uint32_t _hoverEdgeColor;
    uint32_t _pushColor;
    uint32_t _pushEdgeColor;
    uint32_t _checkColor;
    uint32_t _checkEdgeColor;
    uint32_t _separatorColor;
    int32_t _outerRadius = 0;  // at the ends of a row
    int32_t _innerRadius = 0;  // between buttons
    int32_t _separatorOffset = 0;
    uint8_t _boldChecked = 0;  // a checked button's caption in bold
};

// How the buttons inside edit fields look: the edit's edges and radius on
// a light grey button. Built once per process: theme changes keep it.
class EditNavigatorStyle : public NavigatorStyle {
public:
    // _navFlags bits.
    enum NavFlags : uint8_t {
        kNoLeftEdge = 0x1,
        kSvgIconColors = 0x2,
        kHandOnHover = 0x4,
        kHandWhilePushed = 0x10,
        kKeepActiveLook = 0x20,
    };
    // draw flags beyond the navigator's.
    enum EditDrawFlags : uint32_t {
        kEditFocused = 0x80,
        kEditHovered = 0x100,
        kSpinUpper = 0x200,
        kSpinLower = 0x400,
        kKeepRadius = 0x800,
        kSquare = 0x1000,  // radius 0 unless kKeepRadius
    };

    EditNavigatorStyle();
    EditNavigatorStyle(const EditNavigatorStyle& other) = default;

    static EditNavigatorStyle& instance();
    static adt::SharedPtr<EditNavigatorStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    void draw(const SDL_Rect& rect, uint32_t flags) const override;
    // Only on copies; unset takes the current instance's.
    void setDisabledEdgeColor(uint32_t color);

    uint8_t _navFlags = 0;
    uint32_t _disabledColor = Colors::clNone;
    uint32_t _disabledEdgeColor = Colors::clNone;
};

// One half of a spin pair: the corner away from the edit (top-right for the
// upper half, bottom-right for the lower) rounded with radius, and no edge
// on the side the halves share.
void drawEditNavigatorButton(const SDL_Rect& rect, int radius, uint32_t color, uint32_t edgeColor,
                             bool upper);

}  // namespace gui
