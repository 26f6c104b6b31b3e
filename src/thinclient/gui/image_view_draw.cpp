// Drawing of the image view: the grey ground, the image, the dimming
// around a selection or a rubber band, and the scroll bars on top.
#include <algorithm>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "image_view.h"

namespace gui {

namespace {

constexpr uchar kViewGround = 211;
constexpr uchar kDimGrey = 169;
constexpr int kDimAlpha = 191;

void fillIfPositive(int x, int y, int w, int h) {
    if (w > 0 && h > 0) fl_rectf(x, y, w, h);
}

}  // namespace

void ScrollableImage::dimOutside(int ix, int iy, int iw, int ih) {
    // The displayed image in window coordinates.
    const adt::SharedPtr<SdlSurface> shown = _host->displayedSurface();
    if (!shown) return;
    const int ax = _host->x() + kMargin, ay = _host->y() + kMargin;
    const int ar = ax + shown->width(), ab = ay + shown->height();
    // The inner rectangle, kept within the image.
    const int l = std::clamp(ix, ax, ar), r = std::clamp(ix + iw, ax, ar);
    const int t = std::clamp(iy, ay, ab), b = std::clamp(iy + ih, ay, ab);
    fl_color_with_alpha(fl_rgb_color(kDimGrey, kDimGrey, kDimGrey), kDimAlpha);
    fillIfPositive(ax, ay, l - ax, ab - ay);
    fillIfPositive(r, ay, ar - r, ab - ay);
    fillIfPositive(l, ay, r - l, t - ay);
    fillIfPositive(l, b, r - l, ab - b);
    fl_color_with_alpha(fl_rgb_color(kDimGrey, kDimGrey, kDimGrey), 255);
}

void ScrollableImage::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_rectf(x(), y(), w(), h(), fl_rgb_color(kViewGround, kViewGround, kViewGround));
    draw_children();
    if (selectionShown()) {
        dimOutside(_selection->x(), _selection->y(), _selection->w(), _selection->h());
    } else if (_banding) {
        const int bx = std::min(_bandStartX, _bandEndX), by = std::min(_bandStartY, _bandEndY);
        const int bw = std::abs(_bandEndX - _bandStartX), bh = std::abs(_bandEndY - _bandStartY);
        dimOutside(bx, by, bw, bh);
        fl_rect(bx, by, bw, bh, kOutlineColor);
    }
    drawScrollBars(*this, x() + w(), y() + h());
    fl_pop_clip();
}

}  // namespace gui
