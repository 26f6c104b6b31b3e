// The single tabs control: tabs by index, layout of the line and the page
// area, the page panel, events with the page slider, Ctrl+Tab, the drop of
// a dragged header and the pages the slider drives.
#include "gui/single_tabs.h"

#include "adt/adt_assert.h"
#include "gui/style_tab.h"

namespace gui {

SingleTabs::SingleTabs() : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr), Group::kDefaultSizeKind) {
    box(FL_NO_BOX);
    clip_children(true);
    const PagesStyle& st = TabsStyle::instance();
    _line._topMargin = st._topMarginHeader;
    _line._pageLineWidth = st._headerBottomLineWidth;
    _slider.bind(nullptr);
    insert(_line, 0);
    insert(_pages, 1);
}

SingleTabs::~SingleTabs() {
    Fl::remove_timeout(Fl::tab_bar_timer, this);
    // The slider's own destructor drops its cached effect image.
    _slider.unbind();
    _hoveredTab = nullptr;
}

const PagesStyle& SingleTabs::style() const {
    if (_style) return *_style;
    return TabsStyle::instance();
}

void SingleTabs::bindSlider() {
    _slider.bind(this);
    relayout(FL_LAYOUT_ALL);
}

int SingleTabs::firstTabChild() const {
    if (!(_flags & ScrollableLine)) return 0;
    return (_flags & MenuButton) ? 3 : 2;
}

int SingleTabs::tabCount() const {
    return std::max(0, _line.children() - firstTabChild());
}

int SingleTabs::currentIndex() const {
    for (int i = 0; i < _line.children(); ++i)
        if (_line.child(i)->argument() == 1) return std::max(0, i - firstTabChild());
    return 0;
}

SingleTabButton* SingleTabs::tabAt(int index) const {
    if (index < 0 || index >= tabCount()) return nullptr;
    return dynamic_cast<SingleTabButton*>(_line.child(index + firstTabChild()));
}

void SingleTabs::setActiveTab(int index, bool scrollIntoView) {
    const int count = tabCount();
    if (count <= 0) return;
    if (index < 0 || index >= count) index = 0;
    _line.setCurrent(tabAt(index), scrollIntoView);
}

void SingleTabs::addTab(const char* label) {
    auto* button = new SingleTabButton(label);
    _line.add(button);
    relayout(FL_LAYOUT_ALL);
    setActiveTab(tabCount() - 1, false);
}

void SingleTabs::removeTab(int index) {
    SingleTabButton* button = tabAt(index);
    if (!button) return;
    const int wasCurrent = currentIndex();
    if (_line._current == button) {
        _line._current = nullptr;
        _line._pending = 0;
    }
    if (_hoveredTab == button) _hoveredTab = nullptr;
    delete button;
    relayout(FL_LAYOUT_ALL);
    if (index != wasCurrent) return;
    const int count = tabCount();
    if (count > 0) setActiveTab(index < count ? index : count - 1, false);
}

void SingleTabs::relayoutNow() {
    relayout(FL_LAYOUT_ALL);
    layout();
    redraw();
}

void SingleTabs::layout() {
    const uchar damage = layout_damage();
    if (!damage) return;
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    const bool resizeAsked = (damage & SingleTabLine::kResizeDamage) ||
                             (_line.layout_damage() & SingleTabLine::kResizeDamage);
    if (resizeAsked) {
        int cx = 0, cy = 0, cw = 0, ch = 0;
        clientArea(cx, cy, cw, ch);
        // Flags, style and pages may have changed: the line arranges anew.
        if (damage & FL_LAYOUT_ALL) _line.layout_damage(uchar(_line.layout_damage() | FL_LAYOUT_ALL));
        if (_line.x() != cx || _line.w() != cw) _line.resize(cx, _line.y(), cw, _line.h());
        _line.layout();
        const int lh = _line.h();
        const bool onTop = (_flags & TabsOnTop) != 0;
        _line.resize(cx, onTop ? cy : cy + ch - lh, cw, lh);
        const int pagesY = onTop ? cy + lh : cy + 1;
        _pages.resize(cx + 1, pagesY, cw - 2, ch - lh - 1);
    }
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (c->visible() && c->layout_damage()) c->layout();
    }
    layout_damage(0);
}

void SingleTabs::draw() {
    const int lh = _line.h();
    if (damage() & ~FL_DAMAGE_CHILD) {
        const bool onTop = (_flags & TabsOnTop) != 0;
        uint32_t flags = onTop ? PagesStyle::kPanelHeadersAbove : 0;
        if (!(_pageFrameSides & kFrameLeft)) flags |= PagesStyle::kPanelNoLeft;
        if (!(_pageFrameSides & kFrameRight)) flags |= PagesStyle::kPanelNoRight;
        if (!(_pageFrameSides & kFrameTop)) flags |= PagesStyle::kPanelNoTop;
        if (!(_pageFrameSides & kFrameBottom)) flags |= PagesStyle::kPanelNoBottom;
        const SDL_Rect panel = onTop ? SDL_Rect{x(), y() + lh, w(), h() - lh} : SDL_Rect{x(), y(), w(), h() - lh};
        style().drawPanel(panel, flags);
    }
    draw_children();
    if (_slider.active() && _slider.kind() != Slider::kNone) {
        int sx = 0, sy = 0, sw = 0, sh = 0;
        slideArea(sx, sy, sw, sh);
        fl_push_clip(sx, sy, sw, sh);
        _slider.drawSlideEffect();
        fl_pop_clip();
    }
}

void SingleTabs::clearPressStates() {
    for (int i = _line.children() - 1; i >= 0; --i) {
        auto* b = dynamic_cast<SingleTabButton*>(_line.child(i));
        if (!b) continue;
        b->_pressed = false;
        b->_activateOnRelease = false;
        b->_dragging = false;
        b->_dropTarget = nullptr;
    }
}

int SingleTabs::handleTabKey() {
    const int state = Fl::event_state();
    const bool ctrl = state & FL_CTRL, shift = state & FL_SHIFT, alt = state & FL_ALT;
    // Plain Tab and Shift+Tab move the focus as everywhere else.
    if (alt || !ctrl) return -1;
    Fl_Widget* slide = shift ? previousSlide() : nextSlide();
    if (slide && dynamic_cast<SingleTabButton*>(slide)) slideCurrent(slide);
    return 1;
}

int SingleTabs::handle(int event) {
    switch (event) {
        case FL_PUSH: {
            clearPressStates();
            const int used = Fl_Group::handle(event);
            return sliderBound() ? 1 : used;
        }
        case FL_RELEASE:
            if (_slider.active()) {
                _slider.handleEvent(FL_RELEASE);
                clearPressStates();
                return 1;
            }
            return Fl_Group::handle(event);
        case FL_DRAG:
            if (sliderBound() && _slider.handleEvent(FL_DRAG)) return 1;
            return Fl_Group::handle(event);
        case FL_ENTER:
        case FL_LEAVE:
        case FL_FOCUS:
        case FL_UNFOCUS:
        case FL_MOVE:
            if (sliderBound()) _slider.stop();
            return Fl_Group::handle(event);
        case FL_KEYBOARD:
        case FL_SHORTCUT:
            if (Fl::event_key() == FL_Tab && Fl::focus() && contains(Fl::focus())) {
                const int used = handleTabKey();
                if (used >= 0) return used;
            }
            return Fl_Group::handle(event);
        case FL_SHOW:
            Fl::add_timeout(0.001, Fl::tab_bar_timer, this);
            return Fl_Group::handle(event);
        case FL_TAB_BAR_TIMER:
            // The current tab's stages run again once the control is shown,
            // so that owners switch their pages for it.
            Fl::remove_timeout(Fl::tab_bar_timer, this);
            if (children() > 1) setActiveTab(currentIndex(), false);
            return 1;
        default:
            return Fl_Group::handle(event);
    }
}

void SingleTabs::dropTab(SingleTabButton* dragged, SingleTabButton* target) {
    const int from = dragged ? _line.find(dragged) : _line.children();
    const int to = target ? _line.find(target) : _line.children();
    if (from >= _line.children() || to >= _line.children() || from == to) {
        _line.relayoutNow();
        relayoutNow();
        return;
    }
    // One neighbour swap at a time ends with the dragged header at to.
    _line.insert(*dragged, to > from ? to + 1 : to);
    Fl_Widget_Tracker alive(this);
    if (_tabMovedCallback) _tabMovedCallback(this, from, to);
    if (alive.deleted() || _line.find(dragged) >= _line.children()) return;
    _line.setCurrent(dragged, false);
}

Fl_Widget* SingleTabs::previousSlide() {
    const int first = ((_flags & MenuButton) ? 1 : 0) + ((_line._prevButton && _line._nextButton) ? 2 : 0);
    for (int i = _line.currentChildIndex() - 1; i >= first; --i)
        if (_line.child(i)->visible()) return _line.child(i);
    return nullptr;
}

Fl_Widget* SingleTabs::nextSlide() {
    for (int i = _line.currentChildIndex() + 1; i < _line.children(); ++i)
        if (_line.child(i)->visible()) return _line.child(i);
    return nullptr;
}

Fl_Widget* SingleTabs::currentSlide() {
    return _line.current();
}

void SingleTabs::slideCurrent(Fl_Widget* page) {
    auto* b = dynamic_cast<SingleTabButton*>(page);
    ADT_ASSERT_TEXT(b != nullptr, "b");
    b->_pressed = true;
    Fl_Widget_Tracker alive(b);
    b->activate();
    if (alive.deleted()) return;
    if (b->callback() && b->callback() != Fl_Widget::default_callback) b->do_callback(b, b->user_data());
}

void SingleTabs::slideArea(int& sx, int& sy, int& sw, int& sh) {
    clientArea(sx, sy, sw, sh);
}

int SingleTabs::forwardSlideEvent(int event) {
    if (_flags & SlideForwarding) return 1;
    _flags |= SlideForwarding;
    struct ForwardingReset {
        uint16_t& flags;
        ~ForwardingReset() { flags &= uint16_t(~SlideForwarding); }
    } reset{_flags};
    return sliderBound() && _slider.handleEvent(event) ? 1 : 0;
}

}  // namespace gui
