// Helpers of the image view tests: PNG bytes of test pictures, events sent
// straight to the view, and a receiver that counts the view's signals.
#pragma once

#include <string>
#include <vector>

#include "core/core_callback.h"
#include "gui/fltk/Fl.h"
#include "gui/image_view.h"
#include "harness/golden.h"
#include "image_test_util.h"
#include "sandbox_util.h"

namespace guitest {

// PNG bytes of straight R, G, B, A rows.
inline std::string viewPng(int w, int h, const std::vector<uint8_t>& rgba) {
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba = rgba;
    sandbox::TempDir dir;
    const std::string path = dir.path() + "/v.png";
    if (!savePng(path, picture)) return std::string();
    return readFile(path);
}

// A picture whose every pixel differs from its neighbours: red follows x,
// green follows y, blue both.
inline std::vector<uint8_t> viewGradient(int w, int h) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 255 / (w > 1 ? w - 1 : 1)), uint8_t(y * 255 / (h > 1 ? h - 1 : 1)),
                                     uint8_t((x * 7 + y * 13) & 0xFF), 255});
    return rgba;
}

// Counts the firings of the view's three signals.
class ViewSignalCounter : public core::CallbackReceiver {
public:
    explicit ViewSignalCounter(gui::ScrollableImage& view) {
        view.onSelectionChanged.bind(this, [](core::Callback* b) {
            ++b->receiverAs<ViewSignalCounter>()->selectionChanges;
            return 1;
        });
        view.onImageCropped.bind(this, [](core::Callback* b) {
            ++b->receiverAs<ViewSignalCounter>()->crops;
            return 1;
        });
        view.onImageRestored.bind(this, [](core::Callback* b) {
            ++b->receiverAs<ViewSignalCounter>()->restores;
            return 1;
        });
    }
    int selectionChanges = 0;
    int crops = 0;
    int restores = 0;
};

inline int sendViewMouse(gui::ScrollableImage& view, int event, int x, int y, int state) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
    Fl::e_state = state;
    return view.handle(event);
}

// A left-button band from (x1, y1) to (x2, y2).
inline void dragViewBand(gui::ScrollableImage& view, int x1, int y1, int x2, int y2) {
    sendViewMouse(view, FL_PUSH, x1, y1, FL_BUTTON1);
    sendViewMouse(view, FL_DRAG, x2, y2, FL_BUTTON1);
    sendViewMouse(view, FL_RELEASE, x2, y2, FL_BUTTON1);
    Fl::e_state = 0;
}

inline int sendViewWheel(gui::ScrollableImage& view, int dy, int state) {
    Fl::e_dy = dy;
    Fl::e_state = state;
    const int r = view.handle(FL_MOUSEWHEEL);
    Fl::e_dy = 0;
    Fl::e_state = 0;
    return r;
}

inline int sendViewKey(gui::ScrollableImage& view, int key, int state) {
    Fl::e_keysym = key;
    Fl::e_state = state;
    const int r = view.handle(FL_KEYDOWN);
    Fl::e_keysym = 0;
    Fl::e_state = 0;
    return r;
}

}  // namespace guitest
