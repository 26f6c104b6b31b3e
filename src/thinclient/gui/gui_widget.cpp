// The size-kind table lookups and the one compiled copy of each widget
// template instance the library offers.
#include "gui_widget.h"

#include "adt/adt_assert.h"

namespace gui {

int sizeKindWidth(int sizeKind) {
    ADT_ASSERT_TEXT(sizeKind >= 0 && sizeKind < kSizeKindCount, "size kind 0..10");
    return kSizeKindWidth[sizeKind];
}

int sizeKindHeight(int sizeKind) {
    ADT_ASSERT_TEXT(sizeKind >= 0 && sizeKind < kSizeKindCount, "size kind 0..10");
    return kSizeKindHeight[sizeKind];
}

template class Widget<Fl_Widget>;
template class Widget<Fl_Group>;
template class Widget<Fl_Box>;
template class TextWidget<Fl_Widget>;
template class TextWidget<Fl_Group>;
template class TextWidget<Fl_Box>;

}  // namespace gui
