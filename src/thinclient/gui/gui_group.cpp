// The group's life, its children and layout object, its insets, drawing,
// moving and arrow-key navigation. The layout pass itself is in
// gui_group_layout.cpp.
#include "gui_group.h"

#include "gui/fltk/Fl_Layout_Switches.h"

namespace gui {

Group::Group(int sizeKind) : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr), sizeKind) {
    box(FL_NO_BOX);
}

Group::~Group() {
    // Both timeout tables may still hold the zero-delay relayout.
    if (_relayoutScheduled) Fl::remove_timeout(nullptr, this);
    Layout* layout = _layout;
    _layout = nullptr;
    delete layout;
}

void Group::setLayout(Layout* layout) {
    Layout* old = _layout;
    _layout = layout;
    if (old != layout) delete old;
    relayout(FL_LAYOUT_ALL);
}

Group& Group::add(Fl_Widget* child) {
    insert(*child, children());
    if (_layout) child->set_flag(Fl_Widget::LAYOUT_MANAGED);
    return *this;
}

void Group::detachChildren() {
    // remove() forgets a saved focus, clears the parent, shrinks the array
    // and asks for a full relayout; a child list that stops shrinking ends
    // the loop.
    for (int n = children(); n > 0;) {
        remove(0);
        const int left = children();
        if (left == n) break;
        n = left;
    }
}

int Group::clientLeft() const {
    return Widget<Fl_Group>::clientLeft() + (_layout ? _layout->marginLeft : 0);
}

int Group::clientTop() const {
    return Widget<Fl_Group>::clientTop() + (_layout ? _layout->marginTop : 0);
}

int Group::nonClientWidth() const {
    return Widget<Fl_Group>::nonClientWidth() + (_layout ? _layout->marginLeft + _layout->marginRight : 0);
}

int Group::nonClientHeight() const {
    return Widget<Fl_Group>::nonClientHeight() + (_layout ? _layout->marginTop + _layout->marginBottom : 0);
}

void Group::freeArea(int& x, int& y, int& w, int& h, int& minW, int& minH) {
    if (layout_damage()) layout();
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible() || widgetAlign(*c) != WIDGET_ALIGN_CLIENT) continue;
        x = c->x();
        y = c->y();
        w = c->w();
        h = c->h();
        int maxW = 0, maxH = 0;
        c->size_range(minW, maxW, minH, maxH);
        return;
    }
    x = this->x();
    y = this->y();
    w = this->w();
    h = this->h();
    minW = minH = 0;
}

void Group::draw() {
    Fl_Group::draw();
    if (Fl_Layout_Switches::debug && _layout) _layout->drawDebug(*this);
}

void Group::resize(int X, int Y, int W, int H) {
    const int oldW = w(), oldH = h();
    const uchar before = layout_damage();
    Fl_Group::resize(X, Y, W, H);
    // Moving the children along with the group told the group that each of
    // them changed; a pure move leaves their arrangement as it was, so only
    // the group's own position bits stay.
    if (w() == oldW && h() == oldH) layout_damage(uchar(before | (layout_damage() & FL_LAYOUT_GEOMETRY)));
}

int Group::navigation(int key) {
    if (_noArrowNavigation) return 0;
    // The toolkit's walk: wrapping only in a parentless group, Up and Down
    // only to children that overlap the focused one horizontally.
    return Fl_Group::navigation(key);
}

void Group::relayoutLater(void* group) {
    static_cast<Group*>(group)->relayout(FL_LAYOUT_ALL);
}

}  // namespace gui
