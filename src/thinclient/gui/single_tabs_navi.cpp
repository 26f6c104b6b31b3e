// The arrow and menu buttons of a scrollable single tab line.
#include <algorithm>

#include "gui/cached_draw.h"
#include "gui/single_tabs.h"

namespace gui {

SingleNaviButton::SingleNaviButton() {
    size(kSide, kSide);
    clear_flag(VISIBLE_FOCUS);
    set_tab_stop(false);
}

SingleTabLine* SingleNaviButton::line() const {
    return dynamic_cast<SingleTabLine*>(parent());
}

void SingleNaviButton::click() {
    SingleTabLine* ln = line();
    if (!ln) return;
    const int nav = ln->navCount();
    const int last = ln->children() - 1;
    switch (_kind) {
        case kPrevious:
            if (ln->_anchor < nav) {
                ln->_anchor = nav;
                return;
            }
            --ln->_anchor;
            break;
        case kNext: {
            ln->_anchor = std::max(ln->_anchor, nav);
            if (ln->_anchor > last) {
                ln->_anchor = last;
                return;
            }
            // Up to the tab the layout showed after the cut one.
            while (ln->_anchor < last) {
                auto* b = dynamic_cast<SingleTabButton*>(ln->child(ln->_anchor));
                if (!b || b->_afterCut || b->_pinned) break;
                ++ln->_anchor;
            }
            break;
        }
        case kMenu:
            ln->showTabsMenu(this);
            return;
        default:
            return;
    }
    ln->relayoutNow();
}

int SingleNaviButton::handle(int event) {
    switch (event) {
        case FL_PUSH:
            if (Fl::event_button() != 1) return 0;
            pressed_ = 1;
            redraw();
            click();
            return 1;
        case FL_RELEASE:
            pressed_ = 0;
            redraw();
            return 1;
        case FL_FOCUS:
            return 0;
        default:
            return Button::handle(event);
    }
}

void SingleNaviButton::draw() {
    fl_rectf(x(), y(), w(), h(), pressed_ ? kFacePressed : kFace);
    int direction = ArrowLeft;
    if (_kind == kNext) {
        direction = ArrowRight;
    } else if (_kind == kMenu) {
        SingleTabLine* ln = line();
        SingleTabs* tabs = ln ? ln->owner() : nullptr;
        direction = (!tabs || (tabs->_flags & SingleTabs::TabsOnTop)) ? ArrowDown : ArrowUp;
    }
    drawArrowMark(x(), y(), w(), h(), direction, 7, active_r(), labelcolor(), false);
}

}  // namespace gui
