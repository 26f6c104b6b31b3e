#include "gui/offset_group.h"

#include <algorithm>

#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/gui_scroll.h"

namespace gui {

OffsetGroup::OffsetGroup()
    : Group(kOffsetGroupSizeKind),
      _scrollLeftButton(new BarButton(BarButton::GlyphArrowLeft, BarButton::BackgroundBox)),
      _scrollRightButton(new BarButton(BarButton::GlyphArrowRight, BarButton::BackgroundBox)) {
    for (BarButton* button : {_scrollLeftButton.get(), _scrollRightButton.get()}) {
        button->resize(0, 0, kArrowButtonSize, kArrowButtonSize);
        button->setWidgetAlign(WIDGET_ALIGN_RIGHT);
        button->hide();
        add(button);
    }
    _scrollLeftButton->callback(leftArrowCallback, this);
    _scrollRightButton->callback(rightArrowCallback, this);
}

OffsetGroup::~OffsetGroup() {
    // The group would delete its children: the arrows are owned here and
    // go right first, then left.
    remove(*_scrollRightButton);
    remove(*_scrollLeftButton);
    _scrollRightButton.reset();
    _scrollLeftButton.reset();
}

void OffsetGroup::leftArrowCallback(Fl_Widget*, void* data) {
    static_cast<OffsetGroup*>(data)->shiftTowardsStart();
}

void OffsetGroup::rightArrowCallback(Fl_Widget*, void* data) {
    static_cast<OffsetGroup*>(data)->shiftTowardsEnd();
}

void OffsetGroup::shiftContent(int dx) {
    if (dx == 0) return;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (isArrowButton(c)) continue;
        c->position(c->x() + dx, c->y());
    }
    if (_contentLeft <= _contentRight) {
        _contentLeft += dx;
        _contentRight += dx;
    }
    updateArrowStates();
    redraw();
}

void OffsetGroup::shiftTowardsEnd() {
    if (_contentRight - _contentLeft <= 9) return;
    const int hpad = nonClientWidth();
    const int limit = x() + w() - hpad - arrowsWidth();
    const int newRight = std::max(_contentRight - (w() - hpad) / 2, limit);
    if (newRight < _contentRight) shiftContent(newRight - _contentRight);
}

void OffsetGroup::shiftTowardsStart() {
    if (_contentRight - _contentLeft - arrowsWidth() < 10) return;
    const int hpad = nonClientWidth();
    const int clientStart = x() + clientLeft();
    const int newLeft = std::min(_contentLeft + (w() - hpad) / 2, clientStart);
    if (newLeft > _contentLeft) shiftContent(newLeft - _contentLeft);
}

void OffsetGroup::updateArrowStates() {
    if (!_scrollRightButton->visible()) return;
    const bool rightActive = x() + w() - arrowsWidth() - nonClientWidth() < _contentRight;
    const bool leftActive = _contentLeft < x() + clientLeft();
    rightActive ? _scrollRightButton->activate() : _scrollRightButton->deactivate();
    leftActive ? _scrollLeftButton->activate() : _scrollLeftButton->deactivate();
}

void OffsetGroup::layout() {
    if (Fl_Layout_Switches::relayout_all) layout_damage(uchar(layout_damage() | FL_LAYOUT_W | FL_LAYOUT_H));
    if (!layout_damage()) return;
    _contentLeft = 0x7FFF;
    _contentRight = -0x8000;
    int bottom = -0x8000;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (isArrowButton(c)) continue;
        if (c->visible() && c->layout_damage()) c->layout();
        if (!c->visible()) continue;
        _contentLeft = std::min(_contentLeft, c->x());
        _contentRight = std::max(_contentRight, c->x() + c->w());
        bottom = std::max(bottom, c->y() + c->h());
    }
    if (bottom > y() && bottom - y() != h()) size(w(), bottom - y());

    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const bool wasShown = _scrollRightButton->visible();
    if (_contentLeft <= _contentRight && cw < _contentRight - _contentLeft) {
        // The arrows are the last children, so they lie on top.
        remove(*_scrollRightButton);
        remove(*_scrollLeftButton);
        insert(*_scrollLeftButton, children());
        insert(*_scrollRightButton, children());
        _scrollRightButton->show();
        _scrollLeftButton->show();
        updateArrowStates();
    } else {
        _scrollRightButton->hide();
        _scrollLeftButton->hide();
        if (_contentLeft <= _contentRight) shiftContent(x() - _contentLeft);
    }
    // Showing or hiding a docked arrow changes what the fixed layout places.
    if (wasShown != _scrollRightButton->visible()) layout_damage(uchar(layout_damage() | FL_LAYOUT_ALL));
    Group::layout();
}

bool OffsetGroup::atInactiveArrow() const {
    for (const BarButton* b : {_scrollLeftButton.get(), _scrollRightButton.get()})
        if (b->visible() && !b->active() && Fl::event_inside(b)) return true;
    return false;
}

int OffsetGroup::handle(int event) {
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
        if (atInactiveArrow()) return 1;
        break;
    default: break;
    }
    if (event == FL_PUSH && Fl::event_button() == 3 && contentOverflows()) {
        _dragX = Fl::event_x();
        return 1;
    }
    if (event == FL_DRAG) return dragContent();
    return Group::handle(event);
}

int OffsetGroup::dragContent() {
    if (!(Fl::event_state() & FL_BUTTON3) || !contentOverflows()) return 1;
    const int ex = Fl::event_x();
    const int dx = ex - _dragX;
    int shift = 0;
    if (dx < 0) {
        const int limit = x() + w() - nonClientWidth() - arrowsWidth();
        shift = std::min(0, std::max(_contentRight + dx, limit) - _contentRight);
    } else if (dx > 0) {
        const int limit = x() + clientLeft();
        shift = std::max(0, std::min(_contentLeft + dx, limit) - _contentLeft);
    }
    if (shift != 0) {
        shiftContent(shift);
        _dragX = ex;
        return 1;
    }
    // Nothing more to slide here: the nearest enclosing scrollable pans.
    for (Fl_Widget* p = parent(); p; p = p->parent()) {
        auto* scrollable = dynamic_cast<Scrollable*>(p);
        auto* client = dynamic_cast<ClientSize*>(p);
        if (scrollable && client) return scrollable->handleScrollBars(*client, FL_DRAG);
    }
    return 1;
}

void OffsetGroup::draw() {
    fl_push_clip(x(), y(), w(), h());
    if ((damage() & ~FL_DAMAGE_CHILD) != 0) draw_box();
    draw_children();
    fl_pop_clip();
    if (Fl_Layout_Switches::debug && layoutObject()) layoutObject()->drawDebug(*this);
}

}  // namespace gui
