// Label types and the normal label drawer.
#include "gui/fltk/fl_labeltype.h"

#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/fl_draw.h"

namespace {

void drawNoLabel(const Fl_Label*, int, int, int, int, Fl_Align) {}

// Shadowed, engraved and embossed labels (2-4) draw as plain text here.
Fl_Label_Draw_F* labelDrawers[FL_LABELTYPE_COUNT] = {
    fl_normal_label, drawNoLabel, fl_normal_label, fl_normal_label, fl_normal_label, drawNoLabel,
    drawNoLabel,     drawNoLabel, drawNoLabel,     drawNoLabel,     drawNoLabel,     drawNoLabel,
    drawNoLabel,     drawNoLabel, drawNoLabel,     drawNoLabel,
};

}  // namespace

void fl_normal_label(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(label->color);
    const bool hasText = label->value && *label->value;
    if (!hasText && !label->image) return;
    if (w && h && !fl_not_clipped(x, y, w, h) && (align & FL_ALIGN_INSIDE)) return;
    if (align & FL_ALIGN_CLIP) fl_push_clip(x, y, w, h);
    fl_draw_in_box(hasText ? label->value : "", x, y, w, h, align);
    if (align & FL_ALIGN_CLIP) fl_pop_clip();
}

void fl_normal_measure(const Fl_Label* label, int& w, int& h) {
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h);
}

Fl_Label_Draw_F* fl_labeltype_drawer(Fl_Labeltype type) {
    return type >= 0 && type < FL_LABELTYPE_COUNT ? labelDrawers[type] : nullptr;
}

void fl_set_labeltype(Fl_Labeltype type, Fl_Label_Draw_F* drawer) {
    if (type >= 0 && type < FL_LABELTYPE_COUNT) labelDrawers[type] = drawer ? drawer : drawNoLabel;
}
