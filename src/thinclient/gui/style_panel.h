// The styles of panels and labels: fill, edge, corner radius and paddings.
#pragma once

#include "gui/style_generic.h"

namespace gui {

// How a panel looks; an unset fill leaves the panel unfilled.
class PanelStyle : public GenericStyle {
public:
    PanelStyle();
    PanelStyle(const PanelStyle& other) = default;

    static PanelStyle& instance();
    static adt::SharedPtr<PanelStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    void setEdgeColor(uint32_t color);

    uint32_t _edgeColor = Colors::clNone;
    // A panel with a radius insets its client by min(radius, half the
    // smaller side).
    int32_t _radius = 0;
};

// How a label looks: its text colour, paddings and an optional outline.
class LabelStyle : public GenericStyle {
public:
    LabelStyle();
    LabelStyle(const LabelStyle& other) = default;

    static LabelStyle& instance();
    static adt::SharedPtr<LabelStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    int32_t _paddingLeft = 0;
    int32_t _paddingRight = 0;
    int32_t _paddingTop = 0;
    int32_t _paddingBottom = 0;
    // Set: the label outlines itself in it (its inactive form when inactive).
    uint32_t _edgeColor = Colors::clNone;
};

}  // namespace gui
