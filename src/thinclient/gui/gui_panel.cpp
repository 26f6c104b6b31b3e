#include "gui/gui_panel.h"

#include <utility>

#include "gui/fltk/fl_draw.h"

namespace gui {

Panel::~Panel() = default;

void Panel::setStyle(adt::SharedPtr<PanelStyle> style) {
    _style = std::move(style);
    redraw();
}

const PanelStyle& Panel::currentStyle() const {
    return _style ? *_style : PanelStyle::instance();
}

void Panel::draw() {
    if (damage() & ~FL_DAMAGE_CHILD) {
        const PanelStyle& style = currentStyle();
        if (style._color != Colors::clNone) fl_rectf(x(), y(), w(), h(), Fl_Color(style._color));
        if (style._edgeColor != Colors::clNone) fl_rect(x(), y(), w(), h(), Fl_Color(style._edgeColor));
    }
    draw_children();
}

}  // namespace gui
