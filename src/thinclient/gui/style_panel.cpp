#include "gui/style_panel.h"

#include "gui/theme_settings.h"

namespace gui {

PanelStyle::PanelStyle() {
    _color = theme::settings().panelColor;
}

PanelStyle& PanelStyle::instance() {
    return CurrentStyleSlot<PanelStyle>::get();
}

adt::SharedPtr<PanelStyle> PanelStyle::sharedInstance() {
    return CurrentStyleSlot<PanelStyle>::shared();
}

const GenericStyle& PanelStyle::defaultStyle() const {
    return instance();
}

void PanelStyle::setEdgeColor(uint32_t color) {
    _edgeColor = colorOrCurrent<PanelStyle>(color, &PanelStyle::_edgeColor);
}

LabelStyle::LabelStyle() {
    const uint32_t text = theme::settings().labelTextColor;
    _textColor = text != Colors::clNone ? text : 0;
}

LabelStyle& LabelStyle::instance() {
    return CurrentStyleSlot<LabelStyle>::get();
}

adt::SharedPtr<LabelStyle> LabelStyle::sharedInstance() {
    return CurrentStyleSlot<LabelStyle>::shared();
}

const GenericStyle& LabelStyle::defaultStyle() const {
    return instance();
}

}  // namespace gui
