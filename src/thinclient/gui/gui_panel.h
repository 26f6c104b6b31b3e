// The container panel of forms and windows: a group with a panel style.
#pragma once

#include "adt/adt_ptr.h"
#include "gui/gui_group.h"
#include "gui/style_panel.h"

namespace gui {

// A group that fills itself with its panel style's colour.
class Panel : public Group {
public:
    explicit Panel(int sizeKind = kDefaultSizeKind) : Group(sizeKind) {}
    ~Panel() override;

    // Null: the current panel style.
    const adt::SharedPtr<PanelStyle>& style() const { return _style; }
    void setStyle(adt::SharedPtr<PanelStyle> style);
    const PanelStyle& currentStyle() const;

protected:
    void draw() override;

private:
    adt::SharedPtr<PanelStyle> _style;
};

}  // namespace gui
