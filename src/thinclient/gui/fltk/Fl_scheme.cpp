// Scheme switching: the standard box types point at the default look's
// frame boxes or at a scheme's own set.
#include <cstdlib>
#include <cstring>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_boxtype.h"

namespace {

// How a scheme's set maps onto the standard types 2-9, 22 and 23: the
// "orvo_theme" and "gtk+" sets give thin frames of their own, "gleam" and
// "plastic" reuse their frames for the thin ones.
enum CopyKind { CopyWithThinFrames, CopyReusingFrames };

struct SchemeBoxes {
    const char* name;
    // Registers the set and returns its first type; null while the set is
    // not part of the program, and the scheme then shows the default look.
    int (*registerSet)();
    CopyKind copy;
};

SchemeBoxes kSchemes[] = {
    {"plastic", nullptr, CopyReusingFrames},
    {"gtk+", nullptr, CopyWithThinFrames},
    {"orvo_theme", fl_orvo_theme_boxes, CopyWithThinFrames},
    {"gleam", fl_gleam_boxes, CopyReusingFrames},
};

// Standard type and its offset in the scheme's set, per copy kind.
struct CopyRow {
    Fl_Boxtype to;
    int withThinFrames;
    int reusingFrames;
};
const CopyRow kCopies[] = {
    {FL_UP_BOX, 0, 0},          {FL_DOWN_BOX, 1, 1},       {FL_UP_FRAME, 2, 2},       {FL_DOWN_FRAME, 3, 3},
    {FL_THIN_UP_BOX, 4, 4},     {FL_THIN_DOWN_BOX, 5, 5},  {FL_THIN_UP_FRAME, 6, 2},  {FL_THIN_DOWN_FRAME, 7, 3},
    {FL_ROUND_UP_BOX, 8, 6},    {FL_ROUND_DOWN_BOX, 9, 7},
};

struct DefaultLook {
    Fl_Boxtype type;
    Fl_Box_Draw_F* f;
    uchar d, dd;
};
// The round boxes are the raised and sunken boxes until the round set
// takes their rows.
const DefaultLook kDefaultLook[] = {
    {FL_UP_BOX, fl_up_box, 2, 4},          {FL_DOWN_BOX, fl_down_box, 2, 4},
    {FL_UP_FRAME, fl_up_frame, 2, 4},      {FL_DOWN_FRAME, fl_down_frame, 2, 4},
    {FL_THIN_UP_BOX, fl_thin_up_box, 1, 2}, {FL_THIN_DOWN_BOX, fl_thin_down_box, 1, 2},
    {FL_THIN_UP_FRAME, fl_thin_up_frame, 1, 2}, {FL_THIN_DOWN_FRAME, fl_thin_down_frame, 1, 2},
    {FL_ROUND_UP_BOX, fl_up_box, 3, 6},    {FL_ROUND_DOWN_BOX, fl_down_box, 3, 6},
};

const SchemeBoxes* findScheme(const char* name) {
    if (!name) return nullptr;
    for (const SchemeBoxes& s : kSchemes)
        if (!std::strcmp(s.name, name) && s.registerSet) return &s;
    return nullptr;
}

}  // namespace

void Fl::scheme(const char* name) {
    char* copy = name ? strdup(name) : nullptr;
    std::free(const_cast<char*>(scheme_));
    scheme_ = copy;
    reload_scheme();
}

void Fl::reload_scheme() {
    if (const SchemeBoxes* s = findScheme(scheme_)) {
        const int base = s->registerSet();
        for (const CopyRow& row : kCopies)
            set_boxtype(row.to, base + (s->copy == CopyWithThinFrames ? row.withThinFrames : row.reusingFrames));
    } else {
        for (const DefaultLook& row : kDefaultLook) set_boxtype(row.type, row.f, row.d, row.d, row.dd, row.dd);
    }
    // No look of the program has a background tile: shown windows lose any
    // label image and draw no label, and are redrawn whole.
    for (Fl_X* x = Fl_X::first; x; x = x->next) {
        x->w->image(nullptr);
        x->w->align(FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        x->w->labeltype(FL_NO_LABEL);
        x->w->redraw();
    }
}
