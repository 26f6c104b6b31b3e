// The grid's diagnostic overlay: column numbers above the group and the
// track edges of the last pass as lines over its client area.
#include <cstdio>

#include "gui/fltk/fl_draw.h"
#include "gui_group.h"
#include "layout_grid.h"

namespace gui {

namespace {

// Colour map entry, font face and size of the overlay.
constexpr Fl_Color kGridDebugColor = 72;
constexpr Fl_Font kGridDebugFont = 0;
constexpr Fl_Fontsize kGridDebugFontSize = 8;
constexpr Fl_Align kGridDebugNumberAlign = FL_ALIGN_TOP | FL_ALIGN_LEFT;

}  // namespace

void GridLayout::drawDebug(Group& group) {
    int x, y, w, h;
    group.clientArea(x, y, w, h);
    // The numbers stand above the group, outside its clip.
    fl_push_no_clip();
    fl_color(kGridDebugColor);
    fl_font(kGridDebugFont, kGridDebugFontSize);
    const int numberY = y - fl_height();
    for (uint32_t i = 0; i < columnEdges.count(); ++i) {
        const int e = columnEdges[i];
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(i));
        fl_draw_in_box(number, x + e, numberY, 0, 0, kGridDebugNumberAlign);
        fl_line(x + e, y, x + e, y + h + 2);
    }
    for (const int e : rowEdges) fl_line(x, y + e, x + w + 1, y + e);
    fl_pop_clip();
}

}  // namespace gui
