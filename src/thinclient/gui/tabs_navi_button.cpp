#include "gui/tabs_navi_button.h"

#include "gui/fltk/fl_draw.h"
#include "gui/tabs_line.h"

namespace gui {

NaviButton::NaviButton(int kind) : Button(nullptr, 0), _kind(kind) {
    resize(0, 0, kSide, kSide);
    clear_visible_focus();
}

void NaviButton::draw() {
    const uint8_t grey = pressed() ? kPressedGrey : kFaceGrey;
    fl_rectf(x(), y(), w(), h(), Fl_Color(uint32_t(grey) << 24 | uint32_t(grey) << 16 | uint32_t(grey) << 8));
    // A small filled triangle in the middle, pointing the kind's way.
    const int cx = x() + w() / 2, cy = y() + h() / 2;
    const int r = w() < 12 ? 2 : 3;
    fl_color(active_r() ? FL_BLACK : fl_inactive(FL_BLACK));
    switch (_kind) {
        case kPrevious:
            fl_polygon(cx + r / 2 - r, cy, cx + r / 2 + 1, cy - r - 1, cx + r / 2 + 1, cy + r + 1);
            break;
        case kNext:
            fl_polygon(cx - r / 2 + r, cy, cx - r / 2 - 1, cy - r - 1, cx - r / 2 - 1, cy + r + 1);
            break;
        default:
            fl_polygon(cx, cy + r / 2 + 1, cx - r - 1, cy - r / 2 - 1, cx + r + 1, cy - r / 2 - 1);
            break;
    }
}

int NaviButton::handle(int event) {
    if (event == FL_FOCUS) return 0;
    if (event == FL_PUSH && Fl::event_button() == 1) {
        // The button's own handling gives the pressed look until release.
        Button::handle(event);
        auto* line = dynamic_cast<TabLine*>(parent());
        if (!line) return 1;
        switch (_kind) {
            case kPrevious:
                line->scrollPrevious();
                break;
            case kNext:
                line->scrollNext();
                break;
            default:
                line->showTabsMenu();
                break;
        }
        return 1;
    }
    return Button::handle(event);
}

}  // namespace gui
