#include "gui/ribbon_group.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/fl_draw.h"

namespace gui {

Delimiter::Delimiter(double widthFactor) : Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr)), _widthFactor(widthFactor) {}

void Delimiter::widthFactor(double factor) {
    if (factor == _widthFactor) return;
    _widthFactor = factor;
    redraw();
}

void Delimiter::draw() {
    int cx = 0, cy = 0, cw = 0, ch = 0;
    clientArea(cx, cy, cw, ch);
    const int b = int(cw * _widthFactor);
    // Under one pixel there is no line.
    if (b != 0) fl_rectf(cx + cw / 2 - b / 2, cy, b, ch, Fl_Color(kLineColor));
    clear_damage();
}

void RibbonGroup::layout() {
    switch (ribbonMode()) {
    case kModeNormal:
    case kModeNormalWide: {
        if (Fl_Widget* minimized = minimizedStateWidget(); minimized && minimized->visible()) minimized->hide();
        Group* content = contentGroup();
        if (content && !content->visible()) content->show();
        Group::layout();
        if (content) resize(x(), y(), std::max(w(), content->w()), std::max(h(), content->h()));
        return;
    }
    case kModeMinimized:
        minimizedLayout();
        return;
    default:
        ADT_UNHANDLED_SWITCH(ribbonMode());
    }
}

void RibbonLine::layout() {
    if (!layoutRow()) return;
    // One more pass for what the resize disturbed; anything further waits
    // for the next frame.
    if (layout_damage()) layoutRow();
}

bool RibbonLine::layoutRow() {
    if (!visible()) return false;
    if (Fl_Layout_Switches::relayout_all) layout_damage(uchar(layout_damage() | FL_LAYOUT_W | FL_LAYOUT_H));
    const uchar damage = layout_damage();
    if (!damage) return false;
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
    if (children() == 0) return false;

    int cx = 0, cy = 0, cw = 0, ch = 0;
    clientArea(cx, cy, cw, ch);
    int next = cx - scrollOffset();
    int widths = 0, tallest = -1;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* child = this->child(i);
        if (!child->visible()) continue;
        child->resize(next, cy, child->w(), child->h());
        if (child->layout_damage()) child->layout();
        next += child->w() + kGroupGap;
        widths += child->w() + kGroupGap;
        tallest = std::max(tallest, child->h());
    }
    // With every group hidden the line keeps its size.
    if (tallest < 0) return false;
    if (equalHeights(next)) {
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* child = this->child(i);
            if (child->visible() && child->h() != tallest) child->resize(child->x(), child->y(), child->w(), tallest);
        }
    }
    resize(x(), y(), std::max(w(), widths), tallest);
    return true;
}

}  // namespace gui
