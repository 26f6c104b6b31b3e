#include "gui_scroll.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/Fl_Window.h"
#include "gui_mixins.h"

namespace gui {

namespace {

// Mouse buttons as Fl::event_button numbers them.
constexpr int kScrollLeftButton = 1;
constexpr int kScrollRightButton = 3;

using Push = Scrollable::Push;

bool isHorzScrollPart(Push p) {
    return p >= Push::LEFT && p <= Push::PAGE_RIGHT;
}

// A pan direction that did not move is free unless the pointer pushes past
// the end it stands at (then the enclosing scrollable may take the drag).
bool panDirectionFree(int64_t u, int maxPos, int pointer, int previousPointer) {
    if (u > 0 && u < maxPos) return true;
    if (u == 0 && pointer <= previousPointer) return true;
    if (u == maxPos && pointer >= previousPointer) return true;
    return false;
}

// Restores the scroll cause when the owner's scroll returns or throws.
class ScrollRegionScope {
public:
    ScrollRegionScope(Push& field, Push region) : _field(field), _previous(field) { field = region; }
    ScrollRegionScope(const ScrollRegionScope&) = delete;
    ScrollRegionScope& operator=(const ScrollRegionScope&) = delete;
    ~ScrollRegionScope() { _field = _previous; }
    Push previous() const { return _previous; }

private:
    Push& _field;
    Push _previous;
};

}  // namespace

bool ScrollableDelegate::ensureVisible(const ScrollRequest& request) {
    Fl_Widget* self = dynamic_cast<Fl_Widget*>(this);
    return self && passRequestUp(self, request);
}

bool passRequestUp(Fl_Widget* widget, const ScrollRequest& request) {
    if (!widget) return false;
    for (Fl_Widget* p = widget->parent(); p; p = p->parent()) {
        if (auto* s = dynamic_cast<Scrollable*>(p)) return s->ensureVisible(request);
        if (auto* d = dynamic_cast<ScrollableDelegate*>(p)) return d->ensureVisible(request);
    }
    return false;
}

// Scrolling ----------------------------------------------------------------

void Scrollable::doHorzScrollEx(int position, Push region) {
    Push previous;
    {
        ScrollRegionScope scope(_lastScrollRegion, region);
        previous = scope.previous();
        doHorzScroll(position);
    }
    ADT_ASSERT_TEXT(previous == Push::NONE, "_lastScrollRegion == Push::NONE");
}

void Scrollable::doVertScrollEx(int position, Push region) {
    Push previous;
    {
        ScrollRegionScope scope(_lastScrollRegion, region);
        previous = scope.previous();
        doVertScroll(position);
    }
    ADT_ASSERT_TEXT(previous == Push::NONE, "_lastScrollRegion == Push::NONE");
}

bool Scrollable::scrollHorzTo(int target) {
    if (!isHorzScrollable()) return false;
    // Clamped to 0 last: a scrolled view whose content now fits goes back
    // to 0, never below it.
    const int t = std::max(std::min(target, _horzTotal - _horzPage), 0);
    if (t == _horzPos) return false;
    doHorzScrollEx(t, Push::NONE);
    return true;
}

bool Scrollable::scrollVertTo(int target) {
    if (!isVertScrollable() || target == _vertPos) return false;
    const int lines = std::max(metrics().wheelLines, 1);
    if (target > _vertPos)
        target += lines - 1;
    else
        target -= lines - 1;
    const int t = std::max(std::min(target, _vertTotal - _vertPage + 1), 0);
    if (t == _vertPos) return false;
    doVertScrollEx(t, Push::NONE);
    return true;
}

bool Scrollable::scrollPageBack(bool vertical, Push part) {
    const ScrollAxis a = vertical ? vertAxis() : horzAxis();
    const int n = std::max(a.pos - a.page, 0);
    if (n == a.pos) return false;
    vertical ? doVertScrollEx(n, part) : doHorzScrollEx(n, part);
    return true;
}

bool Scrollable::scrollPageForward(bool vertical, Push part) {
    const ScrollAxis a = vertical ? vertAxis() : horzAxis();
    const int n = std::min(a.pos + a.page, a.maxPos());
    if (n == a.pos) return false;
    vertical ? doVertScrollEx(n, part) : doHorzScrollEx(n, part);
    return true;
}

// Geometry of the moment -------------------------------------------------------

ScrollRect Scrollable::plainClientRect(ClientSize& client) {
    ScrollRect r;
    client.clientArea(r.x, r.y, r.w, r.h);
    return r;
}

ScrollRect Scrollable::barClientRect(ClientSize& client) const {
    ScrollRect r = plainClientRect(client);
    if (_includeFrame) {
        r.w += client.nonClientWidth();
        r.h += client.nonClientHeight();
    }
    return r;
}

bool Scrollable::draggableHandleUnderPointer() {
    auto* d = dynamic_cast<Draggable*>(Fl::belowmouse());
    return d && d->isOverHandle();
}

Scrollable::Push Scrollable::partAt(const ScrollRect& area, int x, int y) const {
    const ScrollBarMetrics m = metrics();
    const bool h = isHorzScrollable(), v = isVertScrollable();
    if (h) {
        const ScrollBarParts p = scrollBarParts(horzScrollStrip(area, m.thickness), false, m, horzAxis());
        if (p.firstButton.contains(x, y)) return Push::LEFT;
        if (p.secondButton.contains(x, y)) return Push::RIGHT;
        if (p.thumb.contains(x, y)) return Push::HORZ_THUMB;
        if (p.pageBack.contains(x, y)) return Push::PAGE_LEFT;
        if (p.pageForward.contains(x, y)) return Push::PAGE_RIGHT;
    }
    if (v) {
        const ScrollBarParts p = scrollBarParts(vertScrollStrip(area, m.thickness, h), true, m, vertAxis());
        if (p.firstButton.contains(x, y)) return Push::UP;
        if (p.secondButton.contains(x, y)) return Push::DOWN;
        if (p.thumb.contains(x, y)) return Push::VERT_THUMB;
        if (p.pageBack.contains(x, y)) return Push::PAGE_UP;
        if (p.pageForward.contains(x, y)) return Push::PAGE_DOWN;
    }
    return Push::NONE;
}

bool Scrollable::isOverScrollBar(ClientSize& client, int x, int y) {
    const ScrollRect area = plainClientRect(client);
    const int b = scrollBarSize();
    const bool h = isHorzScrollable(), v = isVertScrollable();
    return (h && horzScrollStrip(area, b).contains(x, y)) ||
           (v && vertScrollStrip(area, b, h).contains(x, y));
}

void Scrollable::expandedBars(ClientSize& client, const ScrollRect& area, int right, int bottom, bool& horz,
                              bool& vert) const {
    horz = vert = false;
    const bool ha = isHorzScrollable(), va = isVertScrollable();
    if (alwaysVisible()) {
        horz = ha;
        vert = va;
        return;
    }
    const bool under = client.isUnderMouse();
    if (!_hoverOnly && !under) return;

    const int b = scrollBarSize();
    const int x = Fl::event_x(), y = Fl::event_y();
    const ScrollRect hStrip = horzScrollStrip(area, b);
    const ScrollRect vStrip = vertScrollStrip(area, b, ha);
    bool hoverH = under && ha && hStrip.contains(x, y);
    bool hoverV = under && va && vStrip.contains(x, y);
    if ((hoverH || hoverV) && draggableHandleUnderPointer()) hoverH = hoverV = false;

    const int zone = kProximityBars * b;
    const bool nearH =
        !_hoverOnly && ha && x >= area.x && x < area.x + area.w && y >= area.y + area.h - zone && y < bottom;
    const bool nearV =
        !_hoverOnly && va && y >= vStrip.y && y < vStrip.bottom() && x >= area.x + area.w - zone && x < right;

    if (ha) {
        if (_pushed == Push::HORZ_THUMB)
            horz = true;
        else if (_pushed == Push::VERT_THUMB || _pushed == Push::PAN)
            horz = false;
        else if (hoverH)
            horz = true;
        else if (hoverV)
            horz = false;
        else
            horz = nearH;
    }
    if (va) {
        if (horz || _pushed == Push::HORZ_THUMB)
            vert = false;
        else if (_pushed == Push::VERT_THUMB)
            vert = true;
        else if (_pushed == Push::PAN)
            vert = false;
        else if (hoverV)
            vert = true;
        else if (hoverH)
            vert = false;
        else
            vert = nearV;
    }
}

int Scrollable::horzBarThickness(ClientSize& client, int right, int bottom) {
    if (!isHorzScrollable() && !isVertScrollable()) return 0;
    const ScrollRect area = plainClientRect(client);
    const int b = scrollBarSize();
    if (horzScrollStrip(area, b).contains(Fl::event_x(), Fl::event_y())) return b;
    bool horz = false, vert = false;
    expandedBars(client, area, right, bottom, horz, vert);
    return horz ? b : thinBarSize();
}

int Scrollable::horzBarThicknessAtPointer(ClientSize& client) {
    if (!isHorzScrollable() && !isVertScrollable()) return 0;
    const int b = scrollBarSize();
    return horzScrollStrip(plainClientRect(client), b).contains(Fl::event_x(), Fl::event_y()) ? b
                                                                                              : thinBarSize();
}

int Scrollable::vertBarThickness(ClientSize& client) {
    if (!isHorzScrollable() && !isVertScrollable()) return 0;
    const int b = scrollBarSize();
    const ScrollRect strip = vertScrollStrip(plainClientRect(client), b, isHorzScrollable());
    return strip.contains(Fl::event_x(), Fl::event_y()) ? b : thinBarSize();
}

// Events -------------------------------------------------------------------------

int Scrollable::handleScrollBars(ClientSize& client, int event) {
    if (!isHorzScrollable() && !isVertScrollable()) {
        if (_active) stopAutoRepeat();
        switch (event) {
            case FL_RELEASE:
            case FL_FOCUS:
            case FL_UNFOCUS:
                passEventUp(event);
                return 0;
            case FL_DRAG:
                return Fl::event_state(FL_BUTTON3) ? passEventUp(event) : 0;
            default:
                return 0;
        }
    }
    // A splitter handle over the bars takes the pointer.
    if ((event == FL_PUSH || event == FL_RELEASE || event == FL_MOVE) && draggableHandleUnderPointer())
        return 0;

    const ScrollRect area = barClientRect(client);
    switch (event) {
        case FL_PUSH:
            return handlePush(area);
        case FL_DRAG:
            return handleDrag(area);
        case FL_RELEASE:
            return handleRelease(area);
        case FL_UNFOCUS:
            _pushed = _repeatPart = Push::NONE;
            _panArmed = false;
            return 0;
        case FL_MOVE: {
            _panArmed = false;
            stopAutoRepeat();
            const int b = scrollBarSize();
            const int x = Fl::event_x(), y = Fl::event_y();
            const bool h = isHorzScrollable(), v = isVertScrollable();
            if ((h && horzScrollStrip(area, b).contains(x, y)) ||
                (v && vertScrollStrip(area, b, h).contains(x, y))) {
                Fl_Window* top = _owner ? _owner->top_window() : nullptr;
                if (!top) top = Fl::first_window();
                if (top) top->cursor(FL_CURSOR_DEFAULT);
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

void Scrollable::startPan(int x, int y) {
    _dragStartHorzPos = _horzPos;
    _dragStartVertPos = _vertPos;
    _dragStartX = x;
    _dragStartY = y;
    _panHorzPage = std::max(_horzPage, kMinPanPage);
    _panVertPage = std::max(_vertPage, kMinPanPage);
    _pushed = _repeatPart = Push::PAN;
}

int Scrollable::handlePush(const ScrollRect& area) {
    _panArmed = false;
    const int x = Fl::event_x(), y = Fl::event_y();
    const int button = Fl::event_button();
    if (button == kScrollRightButton) {
        stopAutoRepeat();
        if (area.contains(x, y)) startPan(x, y);
        // The owner still sees the press (its context menu).
        return 0;
    }
    if (button != kScrollLeftButton) return 0;
    stopAutoRepeat();
    if (area.contains(x, y)) {
        // A right button joining this press later starts the pan from here.
        _snapHorzPos = _horzPos;
        _snapVertPos = _vertPos;
        _snapX = x;
        _snapY = y;
        _snapHorzPage = std::max(_horzPage, kMinPanPage);
        _snapVertPage = std::max(_vertPage, kMinPanPage);
        _panArmed = true;
    }

    const Push part = partAt(area, x, y);
    const ScrollBarMetrics m = metrics();
    switch (part) {
        case Push::LEFT:
        case Push::RIGHT:
        case Push::UP:
        case Push::DOWN:
            // An arrow moves by the step on release, or by single units when
            // held.
            startAutoRepeat(part);
            return 1;
        case Push::HORZ_THUMB: {
            const ScrollBarParts p = scrollBarParts(horzScrollStrip(area, m.thickness), false, m, horzAxis());
            _dragStartHorzPos = _horzPos;
            _dragStartX = x;
            _horzThumbOffset = p.thumb.x - x;
            _horzThumbLength = p.thumb.w;
            startAutoRepeat(part);
            return 1;
        }
        case Push::VERT_THUMB: {
            const ScrollBarParts p =
                scrollBarParts(vertScrollStrip(area, m.thickness, isHorzScrollable()), true, m, vertAxis());
            _dragStartVertPos = _vertPos;
            _dragStartY = y;
            _vertThumbOffset = p.thumb.y - y;
            _vertThumbLength = p.thumb.h;
            startAutoRepeat(part);
            return 1;
        }
        case Push::PAGE_LEFT:
        case Push::PAGE_UP:
            scrollPageBack(part == Push::PAGE_UP, part);
            startAutoRepeat(part);
            return 1;
        case Push::PAGE_RIGHT:
        case Push::PAGE_DOWN:
            scrollPageForward(part == Push::PAGE_DOWN, part);
            startAutoRepeat(part);
            return 1;
        default:
            break;
    }
    const bool h = isHorzScrollable(), v = isVertScrollable();
    if ((h && horzScrollStrip(area, m.thickness).contains(x, y)) ||
        (v && vertScrollStrip(area, m.thickness, h).contains(x, y)))
        return 1;
    return 0;
}

int Scrollable::handleDrag(const ScrollRect& area) {
    _repeatPart = Push::NONE;
    const int x = Fl::event_x(), y = Fl::event_y();
    if (Fl::event_state(FL_BUTTON3) && _pushed != Push::PAN) {
        if (_panArmed) {
            // The right button joined a left press: pan from the press.
            _panArmed = false;
            stopAutoRepeat();
            _dragStartHorzPos = _snapHorzPos;
            _dragStartVertPos = _snapVertPos;
            _dragStartX = _snapX;
            _dragStartY = _snapY;
            _panHorzPage = _snapHorzPage;
            _panVertPage = _snapVertPage;
            _pushed = _repeatPart = Push::PAN;
        } else if (Fl::pushed() == _owner) {
            stopAutoRepeat();
            if (area.contains(x, y)) {
                startPan(x, y);
                return 1;
            }
        }
    }

    const bool h = isHorzScrollable(), v = isVertScrollable();
    switch (_pushed) {
        case Push::LEFT:
        case Push::RIGHT:
        case Push::PAGE_LEFT:
        case Push::PAGE_RIGHT:
        case Push::UP:
        case Push::DOWN:
        case Push::PAGE_UP:
        case Push::PAGE_DOWN: {
            // The repeat pauses while the pointer is off the pressed part.
            const bool applies = isHorzScrollPart(_pushed) ? h : v;
            if (applies && partAt(area, x, y) == _pushed) _repeatPart = _pushed;
            if (_pushed == Push::PAGE_UP || _pushed == Push::PAGE_DOWN) return 1;
            return _active ? 1 : 0;
        }
        case Push::HORZ_THUMB:
            if (h) {
                const int track = thumbDragTrackLength(area.w, scrollBarSize(), v);
                const int n = thumbDragPosition(_dragStartHorzPos, x - _dragStartX, horzAxis(), track);
                if (n != _horzPos) doHorzScrollEx(n, Push::HORZ_THUMB);
            }
            return 1;
        case Push::VERT_THUMB:
            if (v) {
                const int track = thumbDragTrackLength(area.h, scrollBarSize(), h);
                const int n = thumbDragPosition(_dragStartVertPos, y - _dragStartY, vertAxis(), track);
                if (n != _vertPos) doVertScrollEx(n, Push::VERT_THUMB);
            }
            return 1;
        case Push::PAN:
            if (!Fl::event_state(FL_BUTTON3)) {
                _pushed = Push::NONE;
                return 1;
            }
            return panStep(area);
        default:
            return 0;
    }
}

int Scrollable::panStep(const ScrollRect& area) {
    const int b = scrollBarSize();
    const int x = Fl::event_x(), y = Fl::event_y();
    bool freeH = true, freeV = true, scrolledH = false;
    if (isHorzScrollable()) {
        // A widget squeezed to its bars has nothing to pan over: that
        // direction neither moves nor hands the drag up.
        const int track = area.w - 2 * b;
        if (track > 0) {
            const int maxPos = _horzTotal - _horzPage;
            const int64_t u = _dragStartHorzPos + int64_t(_dragStartX - x) * _panHorzPage / track;
            const int p = int(std::clamp<int64_t>(u, 0, std::max(maxPos, 0)));
            if (p != _horzPos) {
                doHorzScrollEx(p, Push::PAN);
                _active = true;
                scrolledH = true;
            } else {
                freeH = panDirectionFree(u, maxPos, x, Fl::previous_event_x);
            }
        }
    }
    if (isVertScrollable()) {
        const int track = area.h - 2 * b;
        if (track > 0) {
            const int maxPos = _vertTotal - _vertPage;
            const int64_t u = _dragStartVertPos + int64_t(_dragStartY - y) * _panVertPage / track;
            const int p = int(std::clamp<int64_t>(u, 0, std::max(maxPos, 0)));
            if (p != _vertPos) {
                doVertScrollEx(p, Push::PAN);
                _active = true;
                return 1;
            }
            freeV = panDirectionFree(u, maxPos, y, Fl::previous_event_y);
        }
    }
    if (scrolledH) return 1;
    // Pushing past an end in one direction only: the enclosing scrollable
    // takes the drag.
    if (freeH != freeV) passEventUp(FL_DRAG);
    return 1;
}

int Scrollable::handleRelease(const ScrollRect& area) {
    passEventUp(FL_RELEASE);
    _panArmed = false;
    stopAutoRepeat();
    const int x = Fl::event_x(), y = Fl::event_y();
    const Push pushed = _pushed;
    switch (pushed) {
        case Push::LEFT:
        case Push::RIGHT:
        case Push::UP:
        case Push::DOWN: {
            _pushed = Push::NONE;
            if (partAt(area, x, y) != pushed) return 1;
            const bool vertical = pushed == Push::UP || pushed == Push::DOWN;
            const int pos = vertical ? _vertPos : _horzPos;
            const int step = vertical ? _vertStep : _horzStep;
            const int maxPos = vertical ? _vertTotal - _vertPage : _horzTotal - _horzPage;
            int n;
            if (pushed == Push::LEFT || pushed == Push::UP) {
                if (pos <= 0 && !_unbounded) return 1;
                n = pos - step;
                if (n < 0 && !_unbounded) n = 0;
            } else {
                if (pos >= maxPos && !_unbounded) return 1;
                n = pos + step;
                if (n > maxPos && !_unbounded) n = maxPos;
            }
            vertical ? doVertScrollEx(n, pushed) : doHorzScrollEx(n, pushed);
            return 1;
        }
        case Push::PAN:
            // The owner sees the release too (its context menu).
            _pushed = Push::NONE;
            return 0;
        case Push::NONE:
            return 0;
        default:
            _pushed = Push::NONE;
            return 1;
    }
}

// Auto-repeat -----------------------------------------------------------------

int Scrollable::startAutoRepeat(Push part) {
    Fl::add_timeout(kRepeatDelay, autoRepeatTick, this);
    _pushed = _repeatPart = part;
    _active = true;
    return 1;
}

void Scrollable::stopAutoRepeat() {
    // Only one scrollable repeats at a time: whichever it is, it stops.
    Fl::remove_timeout(autoRepeatTick);
    _active = false;
}

void Scrollable::autoRepeatTick(void* data) {
    static_cast<Scrollable*>(data)->autoRepeatStep();
}

void Scrollable::autoRepeatStep() {
    if (!_active || !Fl::event_state(FL_BUTTON1)) {
        stopAutoRepeat();
        return;
    }
    // Held arrows repeat by single units, not by the step.
    switch (_repeatPart) {
        case Push::LEFT:
            if (_horzPos > 0) doHorzScrollEx(_horzPos - 1, Push::LEFT);
            break;
        case Push::RIGHT:
            if (_horzPos < _horzTotal - _horzPage) doHorzScrollEx(_horzPos + 1, Push::RIGHT);
            break;
        case Push::UP:
            if (_vertPos > 0) doVertScrollEx(_vertPos - 1, Push::UP);
            break;
        case Push::DOWN:
            if (_vertPos < _vertTotal - _vertPage) doVertScrollEx(_vertPos + 1, Push::DOWN);
            break;
        case Push::PAGE_LEFT:
        case Push::PAGE_UP:
            scrollPageBack(_repeatPart == Push::PAGE_UP, _repeatPart);
            break;
        case Push::PAGE_RIGHT:
        case Push::PAGE_DOWN:
            scrollPageForward(_repeatPart == Push::PAGE_DOWN, _repeatPart);
            break;
        default:
            break;
    }
    switch (_pushed) {
        case Push::NONE:
            stopAutoRepeat();
            return;
        case Push::HORZ_THUMB:
        case Push::VERT_THUMB:
        case Push::PAN:
            return;
        default:
            if (int(_pushed) > int(Push::PAN)) return;
            Fl::repeat_timeout(kRepeatPeriod, autoRepeatTick, this);
    }
}

// Passing up --------------------------------------------------------------------

int Scrollable::passEventUp(int event) {
    if (!_owner) return 0;
    for (Fl_Widget* p = _owner->parent(); p; p = p->parent()) {
        if (auto* s = dynamic_cast<Scrollable*>(p)) {
            if (auto* c = dynamic_cast<ClientSize*>(p)) return s->handleScrollBars(*c, event);
        }
        if (auto* d = dynamic_cast<ScrollableDelegate*>(p)) {
            if (const int r = d->handleScrollEvent(event)) return r;
        }
        if (auto* sd = dynamic_cast<SliderDelegate*>(p)) {
            const int r = sd->forwardSlideEvent(event);
            if (r & 0xFF) return r;
        }
    }
    return 0;
}

bool Scrollable::ensureVisible(const ScrollRequest& request) {
    return passRequestUp(_owner, request);
}

bool Scrollable::scrollIntoView(const ScrollRequest& request) {
    if (request.flag) return false;
    ClientSize* client = clientSizeOf(_owner);
    if (!client) return false;
    const ScrollRect c = plainClientRect(*client);
    const ScrollRect t{request.x, request.y, request.w, request.h};

    const int hStart = c.x - _horzPos;
    const int hLength = isHorzScrollable() ? _horzTotal : c.w;
    const int vStart = c.y - _vertPos;
    const int vLength = isVertScrollable() ? _vertTotal : c.h;
    auto within = [](int edge, int start, int length) { return edge >= start && edge <= start + length; };
    if ((!within(t.x, hStart, hLength) && !within(t.right(), hStart, hLength)) ||
        (!within(t.y, vStart, vLength) && !within(t.bottom(), vStart, vLength)))
        return passRequestUp(_owner, request);

    // Wholly visible here: an enclosing scrollable may still need to move.
    const int ix = std::max(t.x, c.x), iy = std::max(t.y, c.y);
    const int ir = std::min(t.right(), c.right()), ib = std::min(t.bottom(), c.bottom());
    if (ScrollRect{ix, iy, ir - ix, ib - iy} == t) return passRequestUp(_owner, request);

    if (t.x < c.x || c.right() < t.right()) {
        const int n =
            t.w >= c.w ? _horzPos + (t.x - c.x) - 1 : _horzPos + (t.right() - c.x) - c.w + thinBarSize();
        scrollHorzTo(n);
    }
    if (t.y < c.y || c.bottom() < t.bottom()) {
        const int n = t.h >= c.h ? _vertPos + (t.y - c.y) - 1 : _vertPos + (t.bottom() - c.y) - c.h;
        scrollVertTo(n);
    }
    return true;
}

}  // namespace gui
