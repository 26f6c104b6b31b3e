#include "gui/style_scrollbar.h"

#include <algorithm>

#include "gui/run_state.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

constexpr uint32_t kScrollFieldColor = 0xF0F0F000;
constexpr uint32_t kScrollSliderColor = 0xCDCDCD00;
constexpr int32_t kScrollBarDefaultWidth = 18;

uint32_t scrollColorOr(uint32_t setting, uint32_t fallback) {
    return setting != Colors::clNone ? setting : fallback;
}

}  // namespace

ScrollBarStyle::ScrollBarStyle() {
    const theme::ScrollBarSettings& s = theme::settings().scrollbar;
    _color = scrollColorOr(s.color, kScrollFieldColor);
    _sliderRound = std::max(0, s.sliderRound);
    _buttonWidth = std::max(0, s.buttonWidth);
    _width = s.width > 0 ? s.width : kScrollBarDefaultWidth;
    _triangleWidth = std::max(0, s.triangleWidth);
    _wheelLines = std::max(1, runState().wheelLines);
    _buttonColor = scrollColorOr(s.buttonColor, kScrollFieldColor);
    _sliderColor = scrollColorOr(s.sliderColor, kScrollSliderColor);
    _alwaysVisible = s.alwaysVisible ? AlwaysVisible : Automatic;
}

ScrollBarStyle& ScrollBarStyle::instance() {
    return CurrentStyleSlot<ScrollBarStyle>::get();
}

adt::SharedPtr<ScrollBarStyle> ScrollBarStyle::sharedInstance() {
    return CurrentStyleSlot<ScrollBarStyle>::shared();
}

const GenericStyle& ScrollBarStyle::defaultStyle() const {
    return instance();
}

}  // namespace gui
