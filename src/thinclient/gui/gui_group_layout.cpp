// The group's layout pass: the layout object's arrangement with its retry
// timeout, the fixed layout of docked, client, centred and anchored
// children, and the size range that follows from them.
#include <algorithm>
#include <vector>

#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui_group.h"

namespace gui {

namespace {

// Layout-damage bits that make a group with a layout object arrange again:
// size changed, a child needs layout, layout invalid.
constexpr uchar kArrangeDamage = FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_CHILD | FL_LAYOUT_ALL;
// The same for the fixed layout, which a child's own layout does not move.
constexpr uchar kFixedLayoutDamage = FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL;

// One docked or client child waiting for its place.
struct DockedChild {
    // Placement order of the sides: top, bottom, left, right, client.
    int side;
    // The signed 16-bit edge distance of that side; children of a side go
    // in ascending order, and of equal distances the later child first.
    int key;
    int index;
    Fl_Widget* widget;
};

bool dockedBefore(const DockedChild& a, const DockedChild& b) {
    if (a.side != b.side) return a.side < b.side;
    if (a.key != b.key) return a.key < b.key;
    // Client children keep child order; docked ones of equal distance put
    // the later child first.
    return a.side == 4 ? a.index < b.index : a.index > b.index;
}

int dockSideOrder(uint32_t kind) {
    switch (kind) {
    case WIDGET_ALIGN_TOP: return 0;
    case WIDGET_ALIGN_BOTTOM: return 1;
    case WIDGET_ALIGN_LEFT: return 2;
    case WIDGET_ALIGN_RIGHT: return 3;
    case WIDGET_ALIGN_CLIENT: return 4;
    default: return -1;
    }
}

// The edge distance by which a side's list is ordered.
int dockKey(const Fl_Widget& w, int side) {
    switch (side) {
    case 0: return w.margin(EDGE_TOP);
    case 1: return w.margin(EDGE_BOTTOM);
    case 2: return w.margin(EDGE_LEFT);
    case 3: return w.margin(EDGE_RIGHT);
    default: return 0;
    }
}

// A form control's margins; none for any other widget.
void dockMargins(Fl_Widget* w, int& left, int& top, int& right, int& bottom) {
    if (const ClientSize* c = clientSizeOf(w))
        c->formMargins(left, top, right, bottom);
    else
        left = top = right = bottom = 0;
}

// Follows the anchors within the client area whose right and bottom edges
// are R and B: an anchored far edge keeps its designed distance; with both
// edges of an axis anchored the widget stretches (never below 0).
void placeAnchored(Fl_Widget* c, int R, int B) {
    int x = c->x(), y = c->y(), w = c->w(), h = c->h();
    const uint32_t anchors = widgetAnchors(*c);
    if (anchors & ANCHOR_RIGHT) {
        const int edge = R - c->margin(EDGE_RIGHT);
        if (anchors & ANCHOR_LEFT)
            w = std::max(0, edge - x);
        else
            x = edge - w;
    }
    if (anchors & ANCHOR_BOTTOM) {
        const int edge = B - c->margin(EDGE_BOTTOM);
        if (anchors & ANCHOR_TOP)
            h = std::max(0, edge - y);
        else
            y = edge - h;
    }
    c->resize(x, y, w, h);
    c->layout();
}

}  // namespace

void Group::layout() {
    if (Fl_Layout_Switches::relayout_all) layout_damage(uchar(layout_damage() | FL_LAYOUT_W | FL_LAYOUT_H));
    const uchar d = layout_damage();
    if (!d) return;
    if (d & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
    if (_layout) {
        if ((d & kArrangeDamage) && _layout->layout(*this)) {
            _relayoutScheduled = true;
            // Arms the one entry of this group, or re-arms it.
            Fl::add_timeout(0.0, relayoutLater, this);
        }
    } else if (d & kFixedLayoutDamage) {
        doFixedLayout();
    } else if (d & FL_LAYOUT_CHILD) {
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            if (c->visible() && c->layout_damage()) c->layout();
        }
    }
    // Placing the children marked the group again; a pass that changed the
    // group's own geometry redraws it.
    if (layout_damage() & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
}

bool Group::doFixedLayout() {
    const int n = children();
    int first = 0;
    for (; first < n; ++first) {
        Fl_Widget* c = child(first);
        if (!c->visible()) continue;
        if (!keepsDesignedPlace(*c)) break;
        c->layout();
    }
    if (first >= n) return false;

    int x0, y0, w0, h0;
    clientArea(x0, y0, w0, h0);
    const int R = x0 + w0, B = y0 + h0;

    // Centred and anchored children are placed at once in the whole client
    // area; docked and client ones wait for the lists. Children are
    // re-read by index: a child's own layout may not change the list, but
    // reading it again costs nothing.
    std::vector<DockedChild> docked;
    for (int i = first; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        const uint32_t kind = widgetAlign(*c);
        const int side = dockSideOrder(kind);
        if (side >= 0) {
            docked.push_back({side, dockKey(*c, side), i, c});
        } else if (kind == WIDGET_ALIGN_CENTER) {
            c->resize(x0 + (w0 - c->w()) / 2, y0 + (h0 - c->h()) / 2, c->w(), c->h());
            c->layout();
        } else if (keepsDesignedPlace(*c)) {
            c->layout();
        } else {
            placeAnchored(c, R, B);
        }
    }
    std::sort(docked.begin(), docked.end(), dockedBefore);

    for (const DockedChild& d : docked) {
        Fl_Widget* c = d.widget;
        int left, top, right, bottom;
        dockMargins(c, left, top, right, bottom);
        switch (d.side) {
        case 0: {
            c->resize(x0 + left, y0 + top, w0 - left - right, c->h());
            c->layout();
            const int taken = top + bottom + c->h();
            y0 += taken;
            h0 -= taken;
            break;
        }
        case 1: {
            const int height = c->h();
            h0 -= bottom + height;
            c->resize(x0 + left, y0 + h0, w0 - left - right, height);
            c->layout();
            h0 += height - c->h() - top;
            break;
        }
        case 2: {
            c->resize(x0 + left, y0 + top, c->w(), h0 - top - bottom);
            c->layout();
            const int taken = left + right + c->w();
            x0 += taken;
            w0 -= taken;
            break;
        }
        case 3: {
            const int width = c->w();
            w0 -= right + width;
            c->resize(x0 + w0, y0 + top, width, h0 - top - bottom);
            c->layout();
            w0 += width - c->w() - left;
            break;
        }
        default:
            // Several client children share the same rest and overlap.
            c->resize(x0 + left, y0 + top, w0 - left - right, h0 - top - bottom);
            c->layout();
            break;
        }
    }
    return true;
}

void Group::sizeRange(int& minW, int& maxW, int& minH, int& maxH) {
    Fl_Widget::size_range(minW, maxW, minH, maxH);
    int sumW = 0, sumH = 0, sumMaxW = 0;
    const bool clientItself = widgetAlign(*this) == WIDGET_ALIGN_CLIENT;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible() || keepsDesignedPlace(*c)) continue;
        const uint32_t kind = widgetAlign(*c);
        int cMinW, cMaxW, cMinH, cMaxH;
        c->size_range(cMinW, cMaxW, cMinH, cMaxH);
        if (clientItself || kind == WIDGET_ALIGN_CLIENT) {
            if (cMinW > 0) sumW += cMinW;
            if (cMaxW > 0) sumMaxW += cMaxW;
            if (cMinH > 0) sumH += cMinH;
        } else if (kind == WIDGET_ALIGN_TOP || kind == WIDGET_ALIGN_BOTTOM) {
            sumH += c->h();
            sumW = std::max(sumW, cMinW);
        } else if (kind == WIDGET_ALIGN_LEFT || kind == WIDGET_ALIGN_RIGHT) {
            sumW += c->w();
            sumH = std::max(sumH, cMinH);
        }
    }
    minW = std::max(minW, sumW);
    minH = std::max(minH, sumH);
    maxW = std::min(maxW, sumMaxW);
    if (maxW > 0 && maxW < minW) maxW = minW;
    if (maxH > 0 && maxH < minH) maxH = minH;
}

}  // namespace gui
