#include "gui/tabs_sheet.h"

#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/fl_draw.h"
#include "gui/style_tab.h"
#include "gui/tabs_container.h"

namespace gui {

TabSheet::TabSheet() : Panel(), Scrollable(this) {}

TabSheet::~TabSheet() = default;

void TabSheet::draw() {
    auto* tabs = dynamic_cast<Tabs*>(parent());
    if (!tabs || tabs->h() <= tabs->line().h() || w() == 0 || h() == 0) return;
    if (damage() & ~FL_DAMAGE_CHILD) {
        const uint8_t sides = tabs->_pageFrameSides;
        uint32_t flags = 0;
        if (tabs->_flags & Tabs::kLineOnTop) flags |= PagesStyle::kPanelHeadersAbove;
        if (!(sides & 1)) flags |= PagesStyle::kPanelNoLeft;
        if (!(sides & 4)) flags |= PagesStyle::kPanelNoRight;
        if (!(sides & 2)) flags |= PagesStyle::kPanelNoTop;
        if (!(sides & 8)) flags |= PagesStyle::kPanelNoBottom;
        // The style draws the far sides on x + w and y + h: one pixel in,
        // so that they fall inside the sheet.
        tabs->pagesStyle().drawPanel({x(), y(), w() - 1, h() - 1}, flags);
    }
    fl_push_clip(x() + 1, y() + 1, w() - 2, h() - 2);
    draw_children();
    if (Fl_Layout_Switches::debug && layoutObject()) layoutObject()->drawDebug(*this);
    drawScrollBars(*this, x() + w(), y() + h());
    fl_pop_clip();
}

}  // namespace gui
