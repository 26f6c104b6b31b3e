#include "hotbox.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"

namespace gui {

namespace {

bool hotboxDragsLeft(int32_t p) { return p == Hotbox::kTopLeft || p == Hotbox::kBottomLeft || p == Hotbox::kLeftMiddle; }
bool hotboxDragsRight(int32_t p) {
    return p == Hotbox::kTopRight || p == Hotbox::kRightMiddle || p == Hotbox::kBottomRight;
}
bool hotboxDragsTop(int32_t p) { return p == Hotbox::kTopLeft || p == Hotbox::kTopCentre || p == Hotbox::kTopRight; }
bool hotboxDragsBottom(int32_t p) {
    return p == Hotbox::kBottomRight || p == Hotbox::kBottomCentre || p == Hotbox::kBottomLeft;
}

}  // namespace

Hotbox::Hotbox(Fl_Group* parent, int32_t position, Fl_Widget* target)
    : Widget<Fl_Widget>(parent), _position(position), _target(target), _host(dynamic_cast<HotboxHost*>(parent)) {
    resize(x(), y(), kSize, kSize);
}

int Hotbox::cursorFor(int32_t position) {
    // Toolkit cursor numbers: the resize arrow that points away from the
    // dragged corner or edge.
    static constexpr int kCursors[] = {68, 70, 69, 36, 8, 9, 7, 49};
    if (position < 0 || position > kLeftMiddle) return FL_CURSOR_ARROW;
    return kCursors[position];
}

void Hotbox::reposition() {
    if (!_target || !_target->visible()) {
        if (visible()) hide();
        return;
    }
    const int tx = _target->x(), ty = _target->y(), tw = _target->w(), th = _target->h();
    int ax = tx + 1, ay = ty + 1;
    switch (_position) {
        case kTopLeft: break;
        case kTopCentre: ax = tx + tw / 2; break;
        case kTopRight: ax = tx + tw - 1; break;
        case kRightMiddle: ax = tx + tw - 1, ay = ty + th / 2; break;
        case kBottomRight: ax = tx + tw - 1, ay = ty + th - 1; break;
        case kBottomCentre: ax = tx + tw / 2, ay = ty + th - 1; break;
        case kBottomLeft: ay = ty + th - 1; break;
        case kLeftMiddle: ay = ty + th / 2; break;
        default: break;
    }
    resize(ax - w() / 2, ay - h() / 2, w(), h());
    if (!visible()) show();
}

void Hotbox::layout() {
    reposition();
    Widget<Fl_Widget>::layout();
}

void Hotbox::draw() {
    fl_color_with_alpha(_borderColor, _alpha);
    fl_rect(x(), y(), w(), h());
    fl_color_with_alpha(_innerBorderColor, _alpha);
    fl_rect(x() + 1, y() + 1, w() - 2, h() - 2);
    fl_color_with_alpha(_fillColor, _alpha);
    fl_rectf(x() + 2, y() + 2, w() - 4, h() - 4);
    fl_color_with_alpha(_fillColor, 255);
}

void Hotbox::draw_overlay() {
    fl_color_with_alpha(_borderColor, _alpha);
    fl_rect(_bandX, _bandY, _bandW, _bandH);
    fl_color_with_alpha(_borderColor, 255);
}

void Hotbox::endDrag() {
    clear_flag(kDraggingFlag);
    if (_host) _host->hotboxDragEnded(this);
}

void Hotbox::updateRubberBand() {
    if (!dragging()) return;
    if (_position > kLeftMiddle) {
        endDrag();
        return;
    }
    const int dx = Fl::event_x() - _pressX, dy = Fl::event_y() - _pressY;
    int x = _targetX, y = _targetY, w = _targetW, h = _targetH;
    if (hotboxDragsLeft(_position)) x = _targetX + dx, w = _targetW - dx;
    if (hotboxDragsRight(_position)) w = _targetW + dx;
    if (hotboxDragsTop(_position)) y = _targetY + dy, h = _targetH - dy;
    if (hotboxDragsBottom(_position)) h = _targetH + dy;
    _bandX = std::min(x, _targetX + _targetW - kMinSize);
    _bandY = std::min(y, _targetY + _targetH - kMinSize);
    _bandW = std::max(w, kMinSize);
    _bandH = std::max(h, kMinSize);
    if (Fl_Window* win = window()) win->redraw();
}

int Hotbox::handle(int event) {
    switch (event) {
        case FL_PUSH:
            if (!_target) {
                if (dragging()) endDrag();
                return 1;
            }
            _pressX = Fl::event_x();
            _pressY = Fl::event_y();
            _targetX = _target->x();
            _targetY = _target->y();
            _targetW = _target->w();
            _targetH = _target->h();
            set_flag(kDraggingFlag);
            if (_host) _host->hotboxDragStarted(this);
            updateRubberBand();
            return 1;
        case FL_DRAG:
            updateRubberBand();
            return 1;
        case FL_RELEASE:
            if (!dragging()) return 1;
            updateRubberBand();
            // A position without edges ended the drag during the update.
            if (!dragging()) return 1;
            if (_host) _host->hotboxApply(this, _target, _bandX, _bandY, _bandW, _bandH);
            endDrag();
            return 1;
        case FL_ENTER:
            if (Fl_Window* win = window()) win->cursor(cursorFor(_position));
            return 1;
        case FL_LEAVE:
            if (Fl_Window* win = window()) win->cursor(FL_CURSOR_ARROW);
            return 1;
        case FL_KEYDOWN:
            if (Fl::event_key() == FL_Escape && dragging()) endDrag();
            return 0;
        default:
            return 0;
    }
}

}  // namespace gui
