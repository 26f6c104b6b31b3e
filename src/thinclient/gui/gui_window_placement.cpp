// Where a window goes: kept reachable inside the work area, next to the
// anchor of a popup, fitted, maximised and restored.
#include <algorithm>

#include "gui/fltk/Fl_Window.h"
#include "gui/run_state.h"
#include "gui/gui_window.h"

namespace gui {

namespace {

// Lowers or raises v to the limit; notes whether it moved.
void lowerWindowEdge(int& v, int limit, bool& changed) {
    if (v > limit) {
        v = limit;
        changed = true;
    }
}
void raiseWindowEdge(int& v, int limit, bool& changed) {
    if (v < limit) {
        v = limit;
        changed = true;
    }
}

// The pixel scale the work area is measured in.
int workAreaScale() {
    return Fl::pixel_scale > 0 ? Fl::pixel_scale : 1;
}

}  // namespace

int Window::workWidth() {
    if (Fl::window_pixel_w > 0) return Fl::window_pixel_w / workAreaScale();
    const Fl_Window* top = Fl::first_window();
    return top ? top->w() : 0;
}

int Window::workHeight() {
    if (Fl::window_pixel_h > 0) return Fl::window_pixel_h / workAreaScale();
    const Fl_Window* top = Fl::first_window();
    return top ? top->h() : 0;
}

void Window::setAnchor(int left, int top, int right, int bottom) {
    _anchorLeft = left;
    _anchorTop = top;
    _anchorRight = right;
    _anchorBottom = bottom;
}

bool Window::setBounds(int X, int Y, int W, int H) {
    const bool anchored = isPopup() || (_flags & ANCHORED);
    if (anchored && !(_state & CHANGED_BY_USER) && _anchorRight >= _anchorLeft && _anchorBottom >= _anchorTop)
        return placeAtAnchor(W, H);
    return place(X, Y, W, H);
}

bool Window::place(int X, int Y, int W, int H) {
    // Strict placement keeps the whole window inside, except while the
    // user drags it; otherwise one caption height stays reachable.
    const bool strict = (_flags & STRICT_PLACEMENT) && !(_state & DRAGGING);
    int keepX = W, keepY = H;
    if (!strict) {
        keepX = keepY = _captionHeight;
        if (W < _captionHeight || H < _captionHeight) return false;
    }
    const int areaW = workWidth(), areaH = workHeight();
    if (X < -_border) {
        if (X + W < keepX) X = keepX - W;
    } else {
        X = std::min(X, areaW - keepX);
    }
    if (Y < 0) {
        if (Y + H < keepY) Y = keepY - H;
    } else {
        Y = std::min(Y, areaH - keepY - kBottomReserve + _border);
    }
    if (strict) {
        X = std::max(X, -_border);
        Y = std::max(Y, 0);
    }
    if (X == x() && Y == y() && W == w() && H == h()) return false;
    resize(X, Y, W, H);
    return true;
}

bool Window::placeAtAnchor(int W, int H) {
    const int L = _anchorLeft, T = _anchorTop, R = _anchorRight, B = _anchorBottom;
    const int areaW = workWidth(), areaH = workHeight();
    const bool strict = (_flags & STRICT_PLACEMENT) != 0;
    const bool rightAligned = (_flags & ANCHOR_RIGHT_ALIGNED) != 0;
    // A point anchor: the inner top-left corner goes to the point.
    if ((R <= L || B <= T) && L >= 0 && T >= 0) {
        const int X = rightAligned ? R - W + _border - 2 : L - _border + 1;
        return place(X, T - _border + 1, W, H);
    }
    int Y;
    if (_state & ANCHOR_BY_FREE_SPACE) {
        // Below while more than about a third of the area is free there.
        if ((areaH - 11) / 3 < areaH - B - 11) {
            Y = B - _border + 1;
            _flags &= ~uint32_t(OPENED_ABOVE);
        } else {
            Y = T - H + _border - 2;
            _flags |= OPENED_ABOVE;
        }
    } else if (B < areaH - H) {
        Y = B - _border + 1;
        _flags &= ~uint32_t(OPENED_ABOVE);
    } else if (T - H > 0) {
        Y = T - 2 + _border - H;
        _flags |= OPENED_ABOVE;
    } else {
        return place(L, areaH - H, W, H);
    }
    int X;
    if (rightAligned) {
        // No wider than its anchor: the popup starts where the anchor does.
        if (!strict && (R - L) + nonClientWidth() >= W) return place(L, Y, W, H);
        X = R - W + _border - 2;
    } else {
        if (!strict && L >= areaW - W) return place(L, Y, W, H);
        X = L - _border + 1;
    }
    if (strict) return place(X, Y, W, H);
    if (X == x() && Y == y() && W == w() && H == h()) return false;
    resize(X, Y, W, H);
    return true;
}

bool Window::clampToWorkArea(int& X, int& Y, int& W, int& H) const {
    bool changed = false;
    const int areaW = workWidth();
    lowerWindowEdge(W, areaW, changed);
    lowerWindowEdge(X, areaW - W, changed);
    raiseWindowEdge(X, 0, changed);
    const int areaH = workHeight() - kBottomReserve + _border;
    lowerWindowEdge(H, areaH, changed);
    lowerWindowEdge(Y, areaH - H, changed);
    raiseWindowEdge(Y, 0, changed);
    return changed;
}

void Window::fitToWorkArea() {
    if (_state & (PLACED | CHANGED_BY_USER)) return;
    int X = x(), Y = y(), W = w(), H = h();
    if (!clampToWorkArea(X, Y, W, H)) return;
    resize(X, Y, W, H);
    relayout(FL_LAYOUT_ALL);
}

int Window::maximize(bool& ok) {
    _restoreX = x();
    _restoreY = y();
    _restoreW = w();
    _restoreH = h();
    resize(0, 0, workWidth(), workHeight() - kMaximizedBottomReserve);
    ok = true;
    return 1;
}

void Window::restore(bool& ok) {
    if (runState().mobile) clampToWorkArea(_restoreX, _restoreY, _restoreW, _restoreH);
    resize(_restoreX, _restoreY, _restoreW, _restoreH);
    ok = true;
}

void Window::minimizeClicked() {
    _state |= PLACED | CHANGED_BY_USER;
    if (_state & MINIMIZED) {
        resize(x(), y(), _restoreW, _restoreH);
        _state &= ~uint32_t(MINIMIZED);
    } else {
        _restoreW = w();
        _restoreH = h();
        resize(x(), y(), w(), _captionHeight + 2 * _border);
        _state |= MINIMIZED;
    }
}

void Window::maximizeClicked() {
    _state |= PLACED | CHANGED_BY_USER;
    bool ok = false;
    if (_state & MAXIMIZED) {
        restore(ok);
        if (ok) {
            _state &= ~uint32_t(MAXIMIZED);
            setMaximizeGlyph(false);
        }
    } else {
        maximize(ok);
        if (ok) {
            _state |= MAXIMIZED;
            setMaximizeGlyph(true);
        }
    }
}

}  // namespace gui
