#include "gui/gui_button_slider.h"

namespace gui {

ValueSlider::ValueSlider() : Widget<PlacedOrvoSlider>(static_cast<const char*>(nullptr), kSizeKind) {
    type(FL_HOR_SLIDER);
    box(FL_FLAT_BOX);
    slider_size(0.05);
}

ValueSlider::~ValueSlider() = default;

int ValueSlider::handle(int event) {
    if (event == FL_RELEASE && Fl::event_button() == 1 && _releaseCallback) _releaseCallback(this, _releaseData);
    // Hover, press, focus and the wheel step are the program slider's.
    return FL_Orvo_Slider::handle(event);
}

}  // namespace gui
