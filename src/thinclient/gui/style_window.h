// The styles of in-app windows and of the tooltip window: insets of the
// client area, edge colour, corner radius, and the drawing of the shadow
// rings, the caption piece and the body by the window's flags.
#pragma once

#include <SDL2/SDL_rect.h>

#include "gui/style_generic.h"

namespace gui {

// Window style flags the drawing reads.
enum WindowStyleFlags : uint32_t {
    kWindowNoCaptionText = 0x2,
    kWindowPopup = 0x400,
    kWindowDialogLook = 0x800,
    kWindowRadiusOnTop = 0x4000,
    kWindowDockedLeft = 0x10000,
    kWindowDockedRight = 0x20000,
    kWindowDockedBottom = 0x40000,
    kWindowDockedTop = 0x80000,
    kWindowFrameVariant = 0x100000,
    kWindowCaptionReachesBottom = 0x200000,
};

// How a window looks: white with the form margin left and right of its
// client area.
class WindowStyle : public GenericStyle {
public:
    WindowStyle();
    WindowStyle(const WindowStyle& other) = default;

    static WindowStyle& instance();
    static adt::SharedPtr<WindowStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // count rings outlined in the form edge colour inside rect, fainter
    // outwards; nothing without a form edge colour.
    void drawShadowRings(const SDL_Rect& rect, int count) const;
    // The caption's background and frame.
    void drawCaptionPiece(const SDL_Rect& rect, uint32_t flags) const;
    // The client part's background and frame.
    void drawBody(const SDL_Rect& rect, uint32_t flags) const;

    int32_t _leftInset;          // added to the client left
    int32_t _horizontalInset;    // on both sides of the non-client width
    int32_t _topInset = 0;       // added to the client top
    int32_t _verticalInset = 0;  // above and below in the non-client height
    // Unset: the edge colour of the window's flags.
    uint32_t _edgeColor = Colors::clNone;
    int32_t _radius = 0;
};

// The tooltip window's style: nearly white with a grey edge.
class TooltipWindowStyle : public WindowStyle {
public:
    TooltipWindowStyle();
    TooltipWindowStyle(const TooltipWindowStyle& other) = default;

    static TooltipWindowStyle& instance();
    static adt::SharedPtr<TooltipWindowStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;
};

}  // namespace gui
