#include "gui/style_generic.h"

#include "gui/fltk/fl_draw.h"

namespace gui {

uint32_t inactiveColor(uint32_t color) {
    if (color == Colors::clNone) return color;
    return fl_inactive(color);
}

uint32_t blendColors(uint32_t c1, uint32_t c2, float weight) {
    return fl_color_average(c1, c2, weight);
}

GenericStyle::GenericStyle() : _fontSize(FL_NORMAL_SIZE) {}

GenericStyle::GenericStyle(const GenericStyle& other)
    : adt::RcObject(),
      _color(other._color),
      _font(other._font),
      _fontSize(other._fontSize),
      _textColor(other._textColor),
      _copied(1) {}

}  // namespace gui
