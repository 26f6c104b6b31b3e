// The window's events: raising on a press, the frame zones with their
// cursors, caption drag and frame resize, the cancel keys and clicks, the
// caption's tooltip and the caption buttons' actions.
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/gui_window.h"

namespace gui {

namespace {

// One frame zone: its number, cursor, whether this window has it, and its
// rectangle.
struct FrameZone {
    int zone;
    int cursor;
    bool enabled;
    int x, y, w, h;
};

}  // namespace

int Window::handle(int event) {
    if (!visible()) return event == FL_HIDE ? Fl_Group::handle(event) : 0;
    const int previous = _lastEvent;
    _lastEvent = event;
    switch (event) {
    case FL_PUSH:
        return handlePush();
    case FL_DRAG:
        return handleDrag();
    case FL_RELEASE: {
        if (previous == FL_DRAG) {
            Fl_Widget_Tracker self(this);
            dockTo(DOCK_DRAG_ENDED);
            if (self.deleted()) return 1;
            _state &= ~uint32_t(DRAGGING);
        }
        if (!hitZone()) {
            Fl_Group::handle(event);
            return 1;
        }
        resetCursor();
        setHitZone(ZONE_NONE);
        return 1;
    }
    case FL_LEAVE:
        resetCursor();
        if (hitZone() != ZONE_CAPTION) setHitZone(ZONE_NONE);
        return Fl_Group::handle(event);
    case FL_ENTER:
        return 1;
    case FL_MOVE:
        return handleMove();
    case FL_KEYBOARD:
    case FL_SHORTCUT: {
        const int key = Fl::event_key();
        const bool focusInside = Fl::focus() && contains(Fl::focus());
        if ((key == kKeyEscape && isPopup()) || (key == kKeyBack && (isPopup() || isDialog()) && focusInside)) {
            endModal(kResultCancel);
            return 1;
        }
        return Fl_Group::handle(event);
    }
    case FL_SHOW: {
        _state &= ~uint32_t(CLOSED_BY_OUTSIDE_CLICK);
        if (_ownerModal != Modality::top()) _ownerModal = Modality::top();
        const int r = Fl_Group::handle(event);
        return r ? r : 1;
    }
    default:
        return Fl_Group::handle(event);
    }
}

int Window::handlePush() {
    const bool inside = Fl::event_inside(this) != 0;
    if (isPopup() && !inside) {
        Fl_Widget_Tracker self(this);
        if (const int r = Fl_Group::handle(FL_PUSH)) return r;
        if (self.deleted()) return 1;
        // What decides the answer is read before the result handler may
        // delete the window.
        const bool swallow = (_state & SWALLOW_OUTSIDE_CLICK) != 0;
        const bool onAnchor = hasAnchorArea() && Fl::event_x() >= _anchorLeft && Fl::event_x() <= _anchorRight &&
                              Fl::event_y() >= _anchorTop && Fl::event_y() <= _anchorBottom;
        _state |= CLOSED_BY_OUTSIDE_CLICK;
        endModal(kResultCancel);
        // The click that would open the popup again is swallowed.
        if (onAnchor) return 1;
        return swallow ? 1 : 0;
    }
    if (inside && !(_state & (MODAL_DIALOG | MODAL_POPUP)) && (!_ownerModal || _ownerModal == Modality::top()) &&
        dockSide() <= DOCK_FLOATING) {
        if (Fl_Group* p = parent()) p->insert(*this, p->children());
    }
    if (!hitTest(true)) {
        const int r = Fl_Group::handle(FL_PUSH);
        return r ? r : inside ? 1 : 0;
    }
    _dragOffsetX = x() - Fl::event_x();
    _dragOffsetY = y() - Fl::event_y();
    _dragWidth = w();
    _dragHeight = h();
    if (hitZone() == ZONE_CAPTION && Fl::event_clicks() && onCaptionDoubleClick()) setHitZone(ZONE_NONE);
    return 1;
}

int Window::handleDrag() {
    _state |= DRAGGING;
    const int zone = hitZone();
    const int px = Fl::event_x() + _dragOffsetX, py = Fl::event_y() + _dragOffsetY;
    if (zone == ZONE_CAPTION) {
        const int oldX = x(), oldY = y();
        moveTo(px, py);
        if (x() != oldX || y() != oldY) {
            _state |= PLACED;
            redraw();
        }
        return 1;
    }
    if (zone == ZONE_NONE) {
        _state &= ~uint32_t(DRAGGING);
        Fl_Group::handle(FL_DRAG);
        return 1;
    }
    _state |= CHANGED_BY_USER | DRAGGING;
    int X = x(), Y = y(), W = w(), H = h();
    // The edge under the pointer follows it; the opposite edge stays.
    if (zone == ZONE_LEFT || zone == ZONE_TOP_LEFT || zone == ZONE_BOTTOM_LEFT) {
        X = px;
        W = x() + w() - X;
    }
    if (zone == ZONE_RIGHT || zone == ZONE_TOP_RIGHT || zone == ZONE_BOTTOM_RIGHT) W = _dragWidth + (px - x());
    if (zone == ZONE_TOP || zone == ZONE_TOP_LEFT || zone == ZONE_TOP_RIGHT) {
        Y = py;
        H = y() + h() - Y;
    }
    if (zone == ZONE_BOTTOM || zone == ZONE_BOTTOM_LEFT || zone == ZONE_BOTTOM_RIGHT) H = _dragHeight + (py - y());
    if (setBounds(X, Y, W, H)) _state |= PLACED;
    return 1;
}

int Window::handleMove() {
    const int r = Fl_Group::handle(FL_MOVE);
    if (hitTest(false)) return 1;
    const bool overCaption = Fl::event_x() >= _captionLeft && Fl::event_x() < _captionRight &&
                             Fl::event_y() >= _captionTop && Fl::event_y() < _captionBottom;
    if ((_state & CAPTION_TRUNCATED) && overCaption) {
        if (!(_state & CAPTION_TOOLTIP_SHOWN)) {
            Fl_Tooltip::enter_area_at(this, _captionLeft, _captionTop, _captionRight - _captionLeft, _captionHeight,
                                      _caption.c_str(), _captionLeft + 2, _captionTop + 2);
            _state |= CAPTION_TOOLTIP_SHOWN;
        }
    } else if (_state & CAPTION_TOOLTIP_SHOWN) {
        Fl_Tooltip::exit_(this);
        _state &= ~uint32_t(CAPTION_TOOLTIP_SHOWN);
    }
    if (r) return r;
    return Fl::event_inside(this) ? 1 : 0;
}

bool Window::hitTest(bool withCaption) {
    setHitZone(ZONE_NONE);
    if (_flags & RESIZABLE) {
        bool left = true, right = true, top = true, bottom = true;
        // A popup resizes only on the sides away from its anchor.
        if (isPopup()) {
            left = (_flags & ANCHOR_RIGHT_ALIGNED) != 0;
            right = !left;
            top = y() < _anchorTop;
            bottom = !top;
        }
        const int b = _border, X = x(), Y = y(), W = w(), H = h();
        const bool noLeftTopBottom = (_state & NO_LEFT_TOP_BOTTOM_BORDER) != 0;
        const bool noLeftTopRight = (_state & NO_LEFT_TOP_RIGHT_BORDER) != 0;
        const bool sidesAndCorners = !noLeftTopBottom && !noLeftTopRight;
        const FrameZone zones[] = {
            {ZONE_TOP_LEFT, kCursorNwSe, sidesAndCorners && left && top, X, Y, b, b},
            {ZONE_TOP_RIGHT, kCursorNeSw, sidesAndCorners && right && top, X + W - b, Y, b, b},
            {ZONE_TOP, kCursorNorth, sidesAndCorners && top, X + b, Y, W - 2 * b, b},
            {ZONE_BOTTOM_LEFT, kCursorNeSw, sidesAndCorners && left && bottom, X, Y + H - b, b, b},
            {ZONE_BOTTOM_RIGHT, kCursorNwSe, sidesAndCorners && right && bottom, X + W - b, Y + H - b, b, b},
            {ZONE_LEFT, kCursorWest, sidesAndCorners && left, X, Y + b, b, H - 2 * b},
            {ZONE_BOTTOM, kCursorSouth, !noLeftTopBottom && bottom, X + b, Y + H - b, W - 2 * b, b},
            {ZONE_RIGHT, kCursorEast, !noLeftTopRight && right, X + W - b, Y + b, b, H - 2 * b},
        };
        for (const FrameZone& z : zones) {
            if (!z.enabled || !Fl::event_inside(z.x, z.y, z.w, z.h)) continue;
            if (z.cursor != _cursor) setCursor(z.cursor);
            setHitZone(z.zone);
            return true;
        }
    }
    updateCaptionArea();
    if (withCaption && (!isPopup() || (_state & POPUP_CAPTION_DRAG)) &&
        Fl::event_inside(_captionLeft, _captionTop, _captionRight - _captionLeft, _captionBottom - _captionTop)) {
        setHitZone(ZONE_CAPTION);
        resetCursor();
        return true;
    }
    resetCursor();
    return false;
}

void Window::closeClicked() {
    if (_state & (MODAL_DIALOG | MODAL_POPUP)) {
        endModal(kResultCancel);
        return;
    }
    Fl_Widget_Tracker self(this);
    hide();
    if (self.exists() && _closedCallback.isBound()) _closedCallback.fire(this);
}

void Window::closeButtonCallback(Fl_Widget* button, void*) {
    Fl_Group* parent = button->parent();
    if (auto* window = dynamic_cast<Window*>(parent))
        window->closeClicked();
    else if (parent)
        parent->hide();
}

void Window::minimizeButtonCallback(Fl_Widget* button, void*) {
    if (auto* window = dynamic_cast<Window*>(button->parent())) window->minimizeClicked();
}

void Window::maximizeButtonCallback(Fl_Widget* button, void*) {
    if (auto* window = dynamic_cast<Window*>(button->parent())) window->maximizeClicked();
}

void Window::placementButtonCallback(Fl_Widget* button, void*) {
    auto* window = dynamic_cast<Window*>(button->parent());
    if (window && placementMenuHook) placementMenuHook(*window);
}

}  // namespace gui
