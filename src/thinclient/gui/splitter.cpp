// The splitter: binding to its target, the handle and grip on the visible
// part of the bar, drag limits from the target's and the fill area's
// minimum sizes, the resize on release and collapse on a click.
#include "splitter.h"

#include <algorithm>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui_group.h"
#include "gui_layout.h"
#include "theme_settings.h"

namespace gui {

namespace {

Fl_Color splitterThemeColor(uint32_t setting) {
    return Fl_Color(setting);
}

// The layout object of w when it is a group with one.
Layout* splitterLayoutOf(Fl_Widget* w) {
    auto* g = dynamic_cast<Group*>(w);
    return g ? g->layoutObject() : nullptr;
}

// The docking order value of a side: the signed 16-bit edge distance.
int splitterOrderValue(const Fl_Widget& w, bool byLeft) {
    return w.margin(byLeft ? EDGE_LEFT : EDGE_TOP);
}

// The extent of the screen along an axis, in logical pixels; 0 unknown.
int splitterScreenExtent(bool alongY) {
    const int scale = Fl::pixel_scale > 0 ? Fl::pixel_scale : 1;
    return (alongY ? Fl::window_pixel_h : Fl::window_pixel_w) / scale;
}

}  // namespace

Splitter::Splitter(Fl_Group* parent) : Widget<Fl_Widget>(parent, 1) {
    const int size = theme::settings().splitter.size;
    if (size != 0) resize(x(), y(), size, size);
    box(Fl_Boxtype(2));
}

int Splitter::thickness() const {
    const int size = theme::settings().splitter.size;
    return size ? size : kDefaultThickness;
}

void Splitter::setTarget(Fl_Widget* target) {
    _target = target;
    _layoutKind = 0;
    if (!target) {
        resize(-1, -1, 0, 0);
        setWidgetAlign(WIDGET_ALIGN_NONE);
        return;
    }
    const int t = thickness();
    Fl_Group* parent = target->parent();
    if (auto* container = dynamic_cast<LayoutContainer*>(parent)) _layoutKind = uint8_t(container->layoutKind());
    if (inLayout()) {
        const bool horizontal = _layoutKind == LAYOUT_HORIZONTAL;
        _vertical = horizontal;
        setWidgetAlign(WIDGET_ALIGN_NONE);
        if (horizontal)
            size(t, h());
        else
            size(w(), t);
        if (AlignInfo* info = alignInfo()) {
            info->alignFlags = (info->alignFlags | AlignInfo::kKeepWithPrevious) & ~AlignInfo::kLineBreak;
            info->hAlign = 6;
            info->vAlign = 6;
            info->hSizing = horizontal ? 2 : 1;
            info->vSizing = horizontal ? 1 : 2;
        }
        return;
    }
    const uint32_t kind = widgetAlign(*target);
    const bool docked = parent && (kind == WIDGET_ALIGN_LEFT || kind == WIDGET_ALIGN_RIGHT ||
                                   kind == WIDGET_ALIGN_TOP || kind == WIDGET_ALIGN_BOTTOM);
    if (!docked) {
        resize(-1, -1, 0, 0);
        setWidgetAlign(WIDGET_ALIGN_NONE);
        return;
    }
    _vertical = kind == WIDGET_ALIGN_LEFT || kind == WIDGET_ALIGN_RIGHT;
    if (_vertical)
        size(t, h());
    else
        size(w(), t);
    const int at = parent->find(target);
    const bool after = kind == WIDGET_ALIGN_LEFT || kind == WIDGET_ALIGN_TOP;
    parent->insert(*this, after ? at + 1 : at);
    setWidgetAlign(kind);
}

void Splitter::visibleSpan(int& start, int& length) const {
    const int barStart = _vertical ? y() : x();
    const int barLength = _vertical ? h() : w();
    const int screen = splitterScreenExtent(_vertical);
    int lo = std::max(barStart, 0);
    int hi = barStart + barLength;
    if (screen > 0) hi = std::min(hi, screen);
    if (hi < lo) hi = lo;
    start = lo;
    length = hi - lo;
}

void Splitter::handleRect(int& hx, int& hy, int& hw, int& hh) const {
    int start, visible;
    visibleSpan(start, visible);
    const int length = std::min(kHandleLength, _vertical ? h() : w());
    const int at = start + (visible - length) / 2;
    if (_vertical) {
        hx = x(), hw = w(), hy = at, hh = length;
    } else {
        hy = y(), hh = h(), hx = at, hw = length;
    }
}

void Splitter::gripRect(int& gx, int& gy, int& gw, int& gh) const {
    int start, visible;
    visibleSpan(start, visible);
    const int length = std::min({kGripLength, _vertical ? h() : w(), visible});
    const int at = start + (visible - length) / 2;
    if (_vertical) {
        gx = x(), gw = w(), gy = at, gh = length;
    } else {
        gy = y(), gh = h(), gx = at, gw = length;
    }
}

bool Splitter::isOverHandle() {
    int hx, hy, hw, hh;
    handleRect(hx, hy, hw, hh);
    const int px = Fl::event_x(), py = Fl::event_y();
    return px >= hx && px < hx + hw && py >= hy && py < hy + hh;
}

void Splitter::targetMinimum(int& minW, int& minH) const {
    int maxW = 0, maxH = 0;
    minW = minH = 0;
    if (_target) _target->size_range(minW, maxW, minH, maxH);
    minW = std::max({minW, 0, int(_minSize)});
    minH = std::max({minH, 0, int(_minSize)});
}

bool Splitter::canCollapse() const {
    if (!_target) return false;
    int minW, minH;
    targetMinimum(minW, minH);
    return _vertical ? minW < _target->w() : minH < _target->h();
}

void Splitter::rememberSize() {
    if (!_target) {
        _restoreSize = int(_minSize);
        return;
    }
    _restoreSize = std::max(_vertical ? _target->w() : _target->h(), int(_minSize));
}

void Splitter::resizeAlong(Fl_Widget* w, int size) {
    if (Layout* layout = splitterLayoutOf(w)) {
        // A size the user set is not overridden by the content, except on
        // the other axis while collapsing or restoring.
        if (_vertical)
            layout->fitFlags = (layout->fitFlags | Layout::kFitHeight) & ~Layout::kFitWidth;
        else
            layout->fitFlags = (layout->fitFlags | Layout::kFitWidth) & ~Layout::kFitHeight;
        if (_collapsing) layout->fitFlags |= _vertical ? Layout::kFitWidth : Layout::kFitHeight;
    }
    if (_vertical)
        w->resize(w->x(), w->y(), size, w->h());
    else
        w->resize(w->x(), w->y(), w->w(), size);
}

void Splitter::toggleCollapse() {
    if (!_target) return;
    struct CollapsingScope {
        bool& field;
        bool saved;
        ~CollapsingScope() { field = saved; }
    } scope{_collapsing, _collapsing};
    _collapsing = false;
    int size;
    if (canCollapse()) {
        size = int(_minSize);
    } else {
        _collapsing = true;
        size = _restoreSize;
    }
    _restoreSize = std::max(_vertical ? _target->w() : _target->h(), int(_minSize));
    resizeAlong(_target, size);
}

Fl_Widget* Splitter::validateSplitWidget() const {
    if (_target && _target->visible()) return _target;
    Fl_Group* parent = this->parent();
    if (!parent || inLayout()) return nullptr;
    const uint32_t kind = widgetAlign(*this);
    const bool byLeft = kind == WIDGET_ALIGN_LEFT || kind == WIDGET_ALIGN_RIGHT;
    const int own = splitterOrderValue(*this, byLeft);
    std::vector<Fl_Widget*> candidates;
    for (int i = 0; i < parent->children(); ++i) {
        Fl_Widget* c = parent->child(i);
        if (c == this || !c->visible() || dynamic_cast<Splitter*>(c) || widgetAlign(*c) != kind) continue;
        const int v = splitterOrderValue(*c, byLeft);
        const bool onTargetSide = (kind == WIDGET_ALIGN_LEFT || kind == WIDGET_ALIGN_TOP) ? v < own : v > own;
        if (!onTargetSide) continue;
        auto at = std::lower_bound(candidates.begin(), candidates.end(), v, [&](Fl_Widget* a, int value) {
            return splitterOrderValue(*a, byLeft) < value;
        });
        candidates.insert(at, c);
    }
    return candidates.empty() ? nullptr : candidates.front();
}

void Splitter::computeLimits() {
    int minW, minH;
    targetMinimum(minW, minH);
    int fx, fy, fw, fh, fMinW = 0, fMinH = 0;
    Fl_Group* parent = this->parent();
    if (auto* client = dynamic_cast<ClientSize*>(parent)) {
        client->freeArea(fx, fy, fw, fh, fMinW, fMinH);
    } else {
        fx = parent->x(), fy = parent->y(), fw = parent->w(), fh = parent->h();
    }
    const Fl_Widget& D = *_dragWidget;
    if (_layoutKind == LAYOUT_HORIZONTAL) {
        _minPos = x() + minW - D.w();
        _maxPos = fx + fw - w() - fMinW;
        return;
    }
    if (_layoutKind == LAYOUT_VERTICAL) {
        _minPos = y() + minH - D.h();
        _maxPos = fy + fh - h() - fMinH;
        return;
    }
    const uint32_t kind = widgetAlign(*this);
    // The widths (heights) of the other visible children docked on the
    // bar's side whose position lies strictly between lo and hi: they keep
    // their size while the bar moves.
    auto between = [&](uint32_t side, int lo, int hi, bool widths) {
        int sum = 0;
        for (int i = 0; i < parent->children(); ++i) {
            const Fl_Widget* c = parent->child(i);
            if (c == this || c == &D || !c->visible() || widgetAlign(*c) != side) continue;
            const int at = widths ? c->x() : c->y();
            if (at > lo && at < hi) sum += widths ? c->w() : c->h();
        }
        return sum;
    };
    switch (kind) {
    case WIDGET_ALIGN_LEFT:
        _minPos = D.x() + minW;
        _maxPos = fx + fw - w() - fMinW - between(kind, D.x(), fx, true);
        break;
    case WIDGET_ALIGN_RIGHT:
        _minPos = fx + fMinW + between(kind, fx + fw, D.x(), true);
        _maxPos = D.x() + D.w() - w() - minW;
        break;
    case WIDGET_ALIGN_TOP:
        _minPos = D.y() + minH;
        _maxPos = fy + fh - h() - fMinH - between(kind, D.y(), fy, false);
        break;
    case WIDGET_ALIGN_BOTTOM:
        _minPos = fy + fMinH + between(kind, fy + fh, D.y(), false);
        _maxPos = D.y() + D.h() - h() - minH;
        break;
    default: return;
    }
    // The bar never has to jump to reach its limits.
    const int start = _vertical ? x() : y();
    const int end = start + (_vertical ? w() : h());
    _minPos = std::min(_minPos, start);
    _maxPos = std::max(_maxPos, end);
}

void Splitter::beginDrag() {
    _dragWidget = validateSplitWidget();
    if (!_dragWidget || !parent()) return;
    // From where the button went down: the first drag event comes only
    // after the pointer has already moved.
    _dragStart = _vertical ? _pushX : _pushY;
    computeLimits();
    update();
    set_flag(kDragFlag);
    redraw();
}

void Splitter::update() {
    const int pointer = _vertical ? Fl::event_x() : Fl::event_y();
    const int pos = (_vertical ? x() : y()) + (pointer - _dragStart);
    _dragPos = pos < _minPos ? _minPos : (pos > _maxPos ? _maxPos : pos);
    if (parent()) parent()->redraw();
}

void Splitter::endDrag() {
    _dragWidget = nullptr;
    if (flags() & kDragFlag) {
        clear_flag(kDragFlag);
        if (parent()) parent()->redraw();
    }
    _dragged = false;
    _dragStart = -1;
    if (Fl::pushed() == this) Fl::pushed(nullptr);
}

void Splitter::cancel_drag(int reason) {
    if (reason == 1) endDrag();
}

void Splitter::updateCursor(bool leaving) {
    Fl_Window* window = top_window();
    if (!window) return;
    if (leaving) window->cursor(FL_CURSOR_DEFAULT);
    if (!(flags() & kDragFlag) && !Fl::event_inside(this)) {
        window->cursor(FL_CURSOR_DEFAULT);
        return;
    }
    window->cursor(_vertical ? FL_CURSOR_WE : FL_CURSOR_NS);
}

int Splitter::handle(int event) {
    switch (event) {
    case FL_PUSH:
        if (Fl::event_state(FL_BUTTONS)) {
            _dragged = false;
            _pushX = Fl::event_x();
            _pushY = Fl::event_y();
            return 1;
        }
        endDrag();
        return 0;
    case FL_DRAG:
        if (!_dragged) {
            beginDrag();
            _dragged = true;
        }
        updateCursor(false);
        if (_dragWidget) update();
        return 1;
    case FL_RELEASE: {
        if ((flags() & kDragFlag) && _dragWidget) {
            Fl_Widget* w = _dragWidget;
            const int T = _vertical ? this->w() : h();
            int size = -1;
            switch (_layoutKind == LAYOUT_HORIZONTAL || _layoutKind == LAYOUT_VERTICAL ? 0u : widgetAlign(*this)) {
            case 0:
                size = _layoutKind == LAYOUT_HORIZONTAL ? w->w() + (_dragPos - x()) : w->h() + (_dragPos - y());
                break;
            case WIDGET_ALIGN_LEFT: size = _dragPos - w->x(); break;
            case WIDGET_ALIGN_RIGHT: size = w->x() + w->w() - _dragPos - T; break;
            case WIDGET_ALIGN_TOP: size = _dragPos - w->y(); break;
            case WIDGET_ALIGN_BOTTOM: size = std::max(w->y() + w->h() - _dragPos - T, 0); break;
            default: break;
            }
            if (size >= 0) {
                resizeAlong(w, size);
                _restoreSize = std::max(_vertical ? w->w() : w->h(), int(_minSize));
            }
        }
        if (!_dragged && Fl::event_state(FL_BUTTONS)) toggleCollapse();
        endDrag();
        return 1;
    }
    case FL_ENTER:
        updateCursor(false);
        return 1;
    case FL_LEAVE:
        updateCursor(true);
        return 1;
    case FL_MOVE:
        endDrag();
        return 1;
    case FL_SHORTCUT:
        endDrag();
        return 0;
    default: return 0;
    }
}

void Splitter::draw() {
    const bool hot = (flags() & kDragFlag) || (Fl::belowmouse() == this && Fl::event_inside(this));
    const theme::SplitterSettings& theme = theme::settings().splitter;
    Fl_Color fill = kUnset;
    if (hot) {
        fill = _ownColors ? _hoverColor : splitterThemeColor(theme.hoverColor);
        if (fill == kUnset) fill = kDefaultHoverColor;
    } else if (_backColor != kUnset) {
        fill = _backColor;
    } else {
        fill = _ownColors ? _color : splitterThemeColor(theme.color);
    }
    if (fill != kUnset) fl_rectf(x(), y(), w(), h(), fill);

    int gx, gy, gw, gh;
    gripRect(gx, gy, gw, gh);
    fl_color(kGripColor);
    if (gw > 3 && gh > 3) {
        for (int row = gy + 1; gy + gh - row > 2; row += 4)
            for (int col = gx + 1; gx + gw - col > 2; col += 4) fl_rectf(col, row, 2, 2);
    } else if (gw > 0 && gh > 0) {
        fl_rectf(gx, gy, gw, gh);
    }
    if (hot && isOverHandle()) {
        int hx, hy, hw, hh;
        handleRect(hx, hy, hw, hh);
        fl_rect(hx, hy, hw, hh, kHandleColor);
    }
}

void Splitter::draw_overlay() {
    if (!(flags() & kDragFlag)) return;
    const theme::SplitterSettings& theme = theme::settings().splitter;
    Fl_Color grab = _ownColors ? _grabColor : splitterThemeColor(theme.grabColor);
    if (grab == kUnset) grab = fl_color_average(kHandleColor, 0x00001f00, 0.67f);
    fl_color_with_alpha(grab, kOverlayAlpha);
    if (_vertical)
        fl_rectf(_dragPos, y(), w(), h());
    else
        fl_rectf(x(), _dragPos, w(), h());
    fl_color_with_alpha(grab, 255);
}

}  // namespace gui
