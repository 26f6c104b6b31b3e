// The library's value slider: the program's flat slider with the library's
// interfaces and a callback for the release of the mouse button.
#pragma once

#include "gui/fltk/Fl_Orvo_Slider.h"
#include "gui/gui_widget.h"

namespace gui {

// The program's slider made the way the library's widgets are made: at a
// position, with a label.
class PlacedOrvoSlider : public FL_Orvo_Slider {
public:
    PlacedOrvoSlider(int x, int y, int w, int h, const char* label) : FL_Orvo_Slider(w, h) {
        position(x, y);
        if (label) this->label(label);
    }
};

// A horizontal slider, 100 x 26, stepped by one per wheel notch (past the
// range too); the owner hears of the end of a drag through onRelease.
class ValueSlider : public Widget<PlacedOrvoSlider> {
public:
    static constexpr int kSizeKind = 6;
    using ReleaseCallback = void (*)(ValueSlider* slider, void* data);

    ValueSlider();
    ~ValueSlider() override;

    void setReleaseCallback(ReleaseCallback callback, void* data) {
        _releaseCallback = callback;
        _releaseData = data;
    }

    int handle(int event) override;

private:
    ReleaseCallback _releaseCallback = nullptr;
    void* _releaseData = nullptr;
};

}  // namespace gui
