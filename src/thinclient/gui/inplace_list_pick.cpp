#include "gui/inplace_list_pick.h"

#include <algorithm>
#include <cmath>

#include "core/icon_sizes.h"
#include "gui/fltk/fl_draw.h"
#include "gui/theme_settings.h"

namespace gui {

int PickListData::rowHeight() {
    return std::max(core::iconSizePixels(_iconSize), fl_height()) + theme::settings().derived.cellPaddingV;
}

int PickListData::listWidth(int) {
    const Fl_Font face = fl_font();
    const Fl_Fontsize size = fl_size();
    // An icon takes its edge and a 2-pixel gap; an unknown class only the gap.
    const int iconRoom = core::iconSizePixels(_iconSize) + 2;
    double widest = 0;
    for (const InplaceListItem& item : _items) {
        // A face outside the font table, such as -1, is font 0.
        fl_font(item.fontFace != 0 ? std::max(item.fontFace, 0) : face, size);
        double width = fl_width(item.text.c_str(), item.text.Length()) + item.indent;
        if (item.iconId > 0) width += iconRoom;
        widest = std::max(widest, width);
    }
    fl_font(face, size);
    const theme::ThemeSettings& theme = theme::settings();
    return int(std::lround(widest + theme.derived.cellPaddingH + theme.cellPadding.left));
}

}  // namespace gui
