#include "gui/style_edit.h"

#include <algorithm>

#include "gui/style_frame.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr uint32_t kEditErrorFill = 0xFFC0CB00;

uint32_t editColorOr(uint32_t setting, uint32_t fallback) {
    return setting != Colors::clNone ? setting : fallback;
}

}  // namespace

EditStyle::EditStyle() {
    const theme::ThemeSettings& t = theme::settings();
    _color = editColorOr(t.edit.color, kWhite);
    _paddingLeft = std::max(0, t.editPadding.left);
    _paddingRight = std::max(0, t.editPadding.right);
    _paddingTop = std::max(0, t.editPadding.top);
    _paddingBottom = std::max(0, t.editPadding.bottom);
    _disabledColor = t.edit.disabledColor;
    _readOnlyColor = t.edit.readOnlyColor;
    _edgeColor = editColorOr(t.edit.edgeColor, 0xCBCBCB00);
    _hoverEdgeColor = editColorOr(t.edit.hoverEdgeColor, 0x3399FF00);
    _focusEdgeColor = editColorOr(t.edit.focusEdgeColor, 0x3484C400);
}

EditStyle& EditStyle::instance() {
    return CurrentStyleSlot<EditStyle>::get();
}

adt::SharedPtr<EditStyle> EditStyle::sharedInstance() {
    return CurrentStyleSlot<EditStyle>::shared();
}

const GenericStyle& EditStyle::defaultStyle() const {
    return instance();
}

void EditStyle::drawFrame(const SDL_Rect& rect, uint32_t flags) const {
    uint32_t fill = _color;
    if (flags & kEditDisabled)
        fill = editColorOr(_disabledColor, _color);
    else if (flags & kEditReadOnly)
        fill = editColorOr(_readOnlyColor, _color);
    else if (flags & kEditError)
        fill = kEditErrorFill;
    uint32_t edge = Colors::clNone;
    if (!(flags & kEditNoEdge)) {
        if (flags & kEditFocused)
            edge = _focusEdgeColor;
        else if (flags & kEditHovered)
            edge = _hoverEdgeColor;
        else if (flags & kEditDisabled)
            edge = editColorOr(_disabledEdgeColor, _edgeColor);
        else
            edge = _edgeColor;
    }
    const int radius = (flags & kEditNoRounding) ? 0 : _radius;
    drawStyledFrame(rect, {false, radius, radius}, fill, edge,
                    (flags & kEditRoundLeftOnly) ? DrawCorners::Left : DrawCorners::All);
}

adt::SharedPtr<EditNavigatorStyle> EditStyle::navigatorStyle() const {
    if (_navigatorStyle) return _navigatorStyle;
    if (CurrentStyleSlot<EditStyle>::isCurrent(this)) return EditNavigatorStyle::sharedInstance();
    adt::SharedPtr<EditNavigatorStyle> own(new EditNavigatorStyle(EditNavigatorStyle::instance()));
    if (_radius >= 0) {
        own->_outerRadius = _radius;
        own->_innerRadius = _radius;
    }
    own->_buttonEdgeColor = editColorOr(_edgeColor, own->_buttonEdgeColor);
    own->_hoverEdgeColor = editColorOr(_hoverEdgeColor, own->_hoverEdgeColor);
    own->_pushEdgeColor = editColorOr(_focusEdgeColor, own->_pushEdgeColor);
    own->setDisabledEdgeColor(_disabledEdgeColor);
    _navigatorStyle = own;
    return own;
}

}  // namespace gui
