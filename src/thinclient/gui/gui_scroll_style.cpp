// The bar style of a scrollable: which style it draws with, and the numbers
// the geometry takes from it for the widget's display override.
#include <algorithm>

#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui_scroll.h"
#include "gui_scroll_style_provider.h"
#include "style_scrollbar.h"

namespace gui {

Scrollable::Scrollable(Fl_Widget* owner) : _owner(owner) {}

Scrollable::~Scrollable() {
    stopAutoRepeat();
}

void Scrollable::setStyle(adt::SharedPtr<ScrollBarStyle> style) {
    _style = static_cast<adt::SharedPtr<ScrollBarStyle>&&>(style);
}

void Scrollable::resolveStyle() {
    // The outermost provider with a scroll-bar style wins, unless one
    // without such a style stops the walk first.
    for (Fl_Widget* w = _owner; w; w = w->parent()) {
        const auto* provider = dynamic_cast<const ScrollBarStyleProvider*>(w);
        if (!provider || !provider->providesStyles()) continue;
        adt::SharedPtr<ScrollBarStyle> style = provider->scrollBarStyle();
        if (!style) break;
        _style = static_cast<adt::SharedPtr<ScrollBarStyle>&&>(style);
    }
    _styleResolved = true;
}

const ScrollBarStyle& Scrollable::currentStyle() const {
    // Without a style of its own the widget follows the current one, so a
    // theme change shows at the next paint.
    return _style ? *_style : ScrollBarStyle::instance();
}

bool Scrollable::alwaysVisible() const {
    return _barMode == 2 || (_barMode == 0 && currentStyle()._alwaysVisible == 1);
}

int Scrollable::scrollBarSize() const {
    const ScrollBarStyle& s = currentStyle();
    const int width = s._width;
    // Display kind 2: thin bars, never wider than the thin size.
    if (s._alwaysVisible == 2 && !alwaysVisible()) return std::min(width, kThinBarLimit);
    return width;
}

int Scrollable::thinBarSize() const {
    return std::min(int(currentStyle()._width), kThinBarLimit);
}

bool Scrollable::showButtons() const {
    const ScrollBarStyle& s = currentStyle();
    if (s._alwaysVisible == 2 && !alwaysVisible()) return false;
    return s._barKind == 0 || s._barKind == 1;
}

ScrollBarMetrics Scrollable::metrics() const {
    const ScrollBarStyle& s = currentStyle();
    ScrollBarMetrics m;
    m.thickness = scrollBarSize();
    m.thinThickness = thinBarSize();
    m.alwaysVisible = alwaysVisible();
    m.showButtons = showButtons();
    m.buttonWidth = s._buttonWidth;
    m.horizontalButtonInset = s._horizontalButtonInset;
    m.verticalButtonInset = s._verticalButtonInset;
    m.horizontalSliderInset = s._horizontalSliderInset;
    m.verticalSliderInset = s._verticalSliderInset;
    m.sliderGap = s._sliderGap;
    m.triangleWidth = s._triangleWidth;
    m.wheelLines = std::max(int(s._wheelLines), 1);
    m.arrowKind1 = s._barKind == 1;
    return m;
}

}  // namespace gui
