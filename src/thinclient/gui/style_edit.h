// The style of edit fields: fill and edge per state, paddings, cursor, and
// the style of the buttons the field carries.
#pragma once

#include <SDL2/SDL_rect.h>

#include "gui/style_generic.h"
#include "gui/style_navigator.h"

namespace gui {

// How an edit field looks.
class EditStyle : public GenericStyle {
public:
    // drawFrame flags.
    enum FrameFlags : uint32_t {
        kEditHovered = 0x1,
        kEditFocused = 0x2,
        kEditDisabled = 0x4,
        kEditReadOnly = 0x8,
        kEditRoundLeftOnly = 0x10,
        kEditNoEdge = 0x20,
        kEditError = 0x80,
        kEditNoRounding = 0x100,
    };

    EditStyle();
    EditStyle(const EditStyle& other) = default;

    static EditStyle& instance();
    static adt::SharedPtr<EditStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    // The field's background and edge for the state in flags.
    void drawFrame(const SDL_Rect& rect, uint32_t flags) const;
    // The style of the field's buttons: the current one for the current
    // edit style, else a private copy with this style's edges and radius.
    adt::SharedPtr<EditNavigatorStyle> navigatorStyle() const;

    int32_t _paddingLeft;
    int32_t _paddingRight;
    int32_t _paddingTop;
    int32_t _paddingBottom;
    mutable adt::SharedPtr<EditNavigatorStyle> _navigatorStyle;
    uint32_t _disabledColor;  // unset: the normal fill
    uint32_t _readOnlyColor;  // unset: the normal fill
    uint32_t _edgeColor;
    uint32_t _hoverEdgeColor;
    uint32_t _focusEdgeColor;
    uint32_t _hintTextColor = Palette::hintText;
    uint32_t _disabledEdgeColor = Colors::clNone;
    uint32_t _cursorColor = 0;
    int32_t _radius = 0;
    int32_t _cursorWidth = 2;
};

}  // namespace gui
