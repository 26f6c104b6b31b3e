// The style of scroll bars: the track, arrow buttons and slider colours,
// sizes, insets, opacities and display kind.
#pragma once

#include "gui/style_generic.h"

namespace gui {

// How the scroll bars of a scrollable widget look and behave.
class ScrollBarStyle : public GenericStyle {
public:
    // _alwaysVisible values.
    enum DisplayKind : uint8_t { Automatic = 0, AlwaysVisible = 1, Thin = 2 };

    ScrollBarStyle();
    ScrollBarStyle(const ScrollBarStyle& other) = default;

    static ScrollBarStyle& instance();
    static adt::SharedPtr<ScrollBarStyle> sharedInstance();
    const GenericStyle& defaultStyle() const override;

    int32_t _sliderRound;  // corner radius of the slider
    int32_t _buttonWidth;
    int32_t _width;  // 18 when the theme leaves it 0
    int32_t _triangleWidth;
    int32_t _wheelLines;  // lines per wheel notch, at least 1
    int32_t _verticalSliderInset = 2;
    int32_t _horizontalSliderInset = 2;
    int32_t _sliderGap = 2;
    int32_t _verticalButtonInset = 2;
    int32_t _horizontalButtonInset = 2;
    uint32_t _buttonColor;
    uint32_t _buttonHoverColor = 0xDADADA00;
    uint32_t _sliderColor;
    uint32_t _sliderHoverColor = 0xA6A6A600;
    uint32_t _sliderPushColor = 0xC0C0C000;
    uint8_t _fieldAlpha = 255;   // the track
    uint8_t _buttonAlpha = 255;  // the arrow buttons
    uint8_t _sliderAlpha = 255;
    // 0 and 1 give arrow buttons (1 the second arrow look), others none.
    uint8_t _barKind = 1;
    uint8_t _alwaysVisible;  // a DisplayKind
};

}  // namespace gui
