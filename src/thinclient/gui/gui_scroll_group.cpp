// The scroll group's pass: content measured from the docked children, bars
// shown or hidden until both agree, then the fixed layout and the shift of
// the child groups by the offsets; wheel and bar events; follow-focus.
#include "gui_scroll_group.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Layout_Switches.h"

namespace gui {

namespace {

// Layout-damage bits that make each axis fit its bar: its size changed or
// a child needs layout. A full relayout counts as both.
constexpr uchar kHorzBarDamage = FL_LAYOUT_W | FL_LAYOUT_CHILD;
constexpr uchar kVertBarDamage = FL_LAYOUT_H | FL_LAYOUT_CHILD;
// What a bar appearing or going marks for the second pass.
constexpr uchar kBarChangeDamage = FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_CHILD;

Widget<Fl_Group>* scrollGroupChild(Fl_Widget* w) {
    return dynamic_cast<Widget<Fl_Group>*>(w);
}

// Moves w by (dx, dy) so that its parent hears nothing of it.
void moveDetached(Fl_Widget* w, int dx, int dy) {
    w->resize_detached({w, w->x() + dx, w->y() + dy, w->w(), w->h()});
}

// How far an offset moves so that the span [lo, lo + len) shows inside
// [viewLo, viewLo + viewLen); 0 when it shows or cannot be helped.
int followFocusShift(int lo, int len, int viewLo, int viewLen, bool& touched) {
    const int over = (lo + len) - (viewLo + viewLen);
    const int under = viewLo - lo;
    if (over <= 0 && under <= 0) return 0;
    touched = true;
    if ((under >= over && over > 0) || under < 0) return over;
    if (under > 0) return -under;
    return 0;
}

}  // namespace

ScrollableGroup::ScrollableGroup() : Scrollable(this) {
    // The bars lie over the frame as well, where the box type draws their
    // background.
    setIncludeFrame(true);
    set_flag(CLIP_CHILDREN);
}

ScrollableGroup::~ScrollableGroup() = default;

void ScrollableGroup::computeContentSize() {
    int W = 0, H = 0;
    for (int i = 0; i < children(); ++i) {
        const Fl_Widget* c = child(i);
        switch (widgetAlign(*c)) {
        case WIDGET_ALIGN_LEFT:
        case WIDGET_ALIGN_RIGHT: W += c->w(); break;
        case WIDGET_ALIGN_TOP:
        case WIDGET_ALIGN_BOTTOM: H += c->h(); break;
        case WIDGET_ALIGN_CLIENT:
            W += c->w();
            H += c->h();
            break;
        default: break;
        }
        W = std::max(W, c->w());
        H = std::max(H, c->h());
    }
    int minW, maxW, minH, maxH;
    Fl_Widget::size_range(minW, maxW, minH, maxH);
    if (minW) W = std::max(W, minW);
    if (maxW) W = std::min(W, maxW);
    if (minH) H = std::max(H, minH);
    if (maxH) H = std::min(H, maxH);
    _contentWidth = W;
    _contentHeight = H;
}

int ScrollableGroup::updateBox() {
    int type = kBoxNone;
    if (_horzBarShown && _vertBarShown)
        type = kBoxBothBars;
    else if (_horzBarShown)
        type = kBoxHorzBar;
    else if (_vertBarShown)
        type = kBoxVertBar;
    box(Fl_Boxtype(type));
    return type;
}

void ScrollableGroup::fitHorzBar() {
    int needed = _contentWidth;
    if (w() >= needed && _horzOffset > 0) needed = w() + _horzOffset;
    _horzBarChanged = false;
    // The other bar covers the last pixels of this axis' page: content that
    // fits only without it needs the bar as well.
    if (_vertBarShown && w() < needed + _barThickness) needed += _barThickness;
    if (w() < needed && !_horzBarShown) {
        _horzBarShown = true;
        _horzBarChanged = true;
        layout_damage(uchar(layout_damage() | kBarChangeDamage));
    } else if (w() >= needed && _horzBarShown) {
        _horzBarShown = false;
        _horzBarChanged = true;
        layout_damage(uchar(layout_damage() | kBarChangeDamage));
    } else {
        setHorzPos(std::max(0, _horzOffset));
        setHorzTotal(std::max(0, needed));
        setHorzPage(std::max(0, w()));
    }
}

void ScrollableGroup::fitVertBar() {
    int needed = _contentHeight;
    if (h() >= needed && _vertOffset > 0) needed = h() + _vertOffset;
    _vertBarChanged = false;
    if (_horzBarShown && h() < needed + _barThickness) needed += _barThickness;
    if (h() < needed && !_vertBarShown) {
        _vertBarShown = true;
        _vertBarChanged = true;
        layout_damage(uchar(layout_damage() | kBarChangeDamage));
    } else if (h() >= needed && _vertBarShown) {
        _vertBarShown = false;
        _vertBarChanged = true;
        layout_damage(uchar(layout_damage() | kBarChangeDamage));
    } else {
        setVertPos(std::max(0, _vertOffset));
        setVertTotal(std::max(0, needed));
        setVertPage(std::max(0, h()));
    }
}

void ScrollableGroup::layout() {
    // A bar that appears or goes changes the room of the other axis; the
    // pass repeats until neither changes. Bars only follow the content, so
    // two repeats settle it; the bound guards against a size limit that
    // keeps changing under the pass.
    for (int pass = 0; pass < 4; ++pass) {
        if (Fl_Layout_Switches::relayout_all) layout_damage(uchar(layout_damage() | FL_LAYOUT_W | FL_LAYOUT_H));
        uchar d = layout_damage();
        if (!d) return;
        if (d & FL_LAYOUT_ALL) d |= kBarChangeDamage;
        updateBox();
        computeContentSize();
        if (d & kHorzBarDamage) fitHorzBar();
        if (d & kVertBarDamage) fitVertBar();
        if (_horzBarChanged || _vertBarChanged) {
            _horzBarChanged = _vertBarChanged = false;
            continue;
        }
        break;
    }
    const uchar d = layout_damage();
    // The fixed layout starts from the children's unscrolled places, so that
    // children it leaves where they are do not drift pass after pass.
    shiftChildGroups(_appliedHorzOffset, _appliedVertOffset);
    _appliedHorzOffset = _appliedVertOffset = 0;
    layout_damage(d);
    Group::layout();
    shiftChildGroups(-_horzOffset, -_vertOffset);
    _appliedHorzOffset = _horzOffset;
    _appliedVertOffset = _vertOffset;
    // The shifted children lay out at once: the window's pass is over for
    // this group once it returns.
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible() || !scrollGroupChild(c)) continue;
        c->layout_damage(uchar(c->layout_damage() | d));
        c->layout();
    }
    layout_damage(0);
}

void ScrollableGroup::shiftChildGroups(int dx, int dy) {
    if (!dx && !dy) return;
    for (int i = 0; i < children(); ++i)
        if (Fl_Widget* c = child(i); scrollGroupChild(c)) moveDetached(c, dx, dy);
}

void ScrollableGroup::doHorzScroll(int p) {
    const int total = horzTotal(), page = horzPage();
    _horzOffset = _horzOffset + total > page ? std::min(total - page, p) : 0;
    layout_damage(uchar(layout_damage() | kHorzBarDamage));
    relayout(FL_LAYOUT_ALL);
}

void ScrollableGroup::doVertScroll(int p) {
    const int total = vertTotal(), page = vertPage();
    _vertOffset = _vertOffset + total > page ? std::min(total - page, p) : 0;
    layout_damage(uchar(layout_damage() | kVertBarDamage));
    relayout(FL_LAYOUT_ALL);
}

void ScrollableGroup::draw() {
    Group::draw();
    drawScrollBars(*this, x() + w(), y() + h());
}

int ScrollableGroup::handle(int event) {
    if (pushed() != Push::NONE) return handleScrollBars(*this, event);
    if (event == FL_MOUSEWHEEL && Fl::event_inside(this)) {
        if (const int r = Fl_Group::handle(event)) return r;
        if (isVertScrollable()) {
            const int v = std::max(0, vertPos() + Fl::event_dy() * kWheelStep);
            if (v != vertPos()) doVertScroll(v);
            return 1;
        }
        if (isHorzScrollable()) {
            const int v = std::max(0, horzPos() + Fl::event_dx() * kWheelStep);
            if (v != horzPos()) doHorzScroll(v);
            return 1;
        }
    }
    if (const int r = handleScrollBars(*this, event)) return r;
    return Fl_Group::handle(event);
}

void ScrollableGroup::scrollIntoView(Fl_Widget* widget) {
    if (!widget) return;
    ScrollableGroup* group = nullptr;
    for (Fl_Widget* p = widget->parent(); p && !group; p = p->parent()) group = dynamic_cast<ScrollableGroup*>(p);
    if (!group) return;
    bool touched = false;
    group->_horzOffset += followFocusShift(widget->x(), widget->w(), group->x(), group->w(), touched);
    group->_vertOffset += followFocusShift(widget->y(), widget->h(), group->y(), group->h(), touched);
    if (touched) group->relayout(FL_LAYOUT_W | FL_LAYOUT_H);
}

}  // namespace gui
