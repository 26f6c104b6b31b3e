// Scheme switching: the standard box types point at the default look's
// frame boxes or at a scheme's own set.
#include <cstdio>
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
    {"plastic", fl_define_FL_PLASTIC_UP_BOX, CopyReusingFrames},
    {"gtk+", fl_define_FL_GTK_UP_BOX, CopyWithThinFrames},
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
const DefaultLook kDefaultLook[] = {
    {FL_UP_BOX, fl_up_box, 2, 4},          {FL_DOWN_BOX, fl_down_box, 2, 4},
    {FL_UP_FRAME, fl_up_frame, 2, 4},      {FL_DOWN_FRAME, fl_down_frame, 2, 4},
    {FL_THIN_UP_BOX, fl_thin_up_box, 1, 2}, {FL_THIN_DOWN_BOX, fl_thin_down_box, 1, 2},
    {FL_THIN_UP_FRAME, fl_thin_up_frame, 1, 2}, {FL_THIN_DOWN_FRAME, fl_thin_down_frame, 1, 2},
    {FL_ROUND_UP_BOX, fl_round_up_box, 3, 6}, {FL_ROUND_DOWN_BOX, fl_round_down_box, 3, 6},
};

const SchemeBoxes* findScheme(const char* name) {
    if (!name) return nullptr;
    for (const SchemeBoxes& s : kSchemes)
        if (!std::strcmp(s.name, name) && s.registerSet) return &s;
    return nullptr;
}

// The plastic background: faint brushed bands in three near-background
// greys. Rows 1-3 are the colour lines, rewritten at each switch.
char gPlasticTileColours[3][16] = {"O c #000000", "o c #000000", ". c #000000"};
const char* gPlasticTile[] = {
    "8 8 3 1",        gPlasticTileColours[0], gPlasticTileColours[1], gPlasticTileColours[2],
    "OOOOOOOO",       "oooooooo",             "........",             "oooooooo",
    "OOOOOOOO",       "oooooooo",             "oooooooo",             "........",
};
Fl_Image* gPlasticTileImage = nullptr;

void releasePlasticTile() {
    if (gPlasticTileImage && fl_plastic_tile_hooks.release) fl_plastic_tile_hooks.release(gPlasticTileImage);
    gPlasticTileImage = nullptr;
}

// Each channel of the background grey scaled by factor/232, capped at 255.
void writePlasticTileColours() {
    const struct {
        char key;
        int factor;
    } kLines[] = {{'O', 255}, {'o', 248}, {'.', 244}};
    uchar r, g, b;
    Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
    auto scaled = [](uchar v, int factor) {
        const int s = int(v) * factor / 232;
        return s > 255 ? 255 : s;
    };
    for (int i = 0; i < 3; ++i)
        std::snprintf(gPlasticTileColours[i], sizeof gPlasticTileColours[i], "%c c #%02x%02x%02x", kLines[i].key,
                      scaled(r, kLines[i].factor), scaled(g, kLines[i].factor), scaled(b, kLines[i].factor));
}

}  // namespace

Fl_Plastic_Tile_Hooks fl_plastic_tile_hooks;

const char* const* fl_plastic_tile_pattern() {
    return gPlasticTile;
}

void Fl::scheme(const char* name) {
    char* copy = name ? strdup(name) : nullptr;
    std::free(const_cast<char*>(scheme_));
    scheme_ = copy;
    reload_scheme();
}

bool Fl::is_scheme(const char* name) {
    return name && scheme_ && !std::strcmp(name, scheme_);
}

void Fl::reload_scheme() {
    const SchemeBoxes* s = findScheme(scheme_);
    const bool plastic = s && !std::strcmp(s->name, "plastic");
    if (!plastic) releasePlasticTile();
    if (s) {
        const int base = s->registerSet();
        for (const CopyRow& row : kCopies)
            set_boxtype(row.to, base + (s->copy == CopyWithThinFrames ? row.withThinFrames : row.reusingFrames));
    } else {
        for (const DefaultLook& row : kDefaultLook) set_boxtype(row.type, row.f, row.d, row.d, row.dd, row.dd);
    }
    if (plastic) {
        // The tile follows the background colour of the moment.
        writePlasticTileColours();
        releasePlasticTile();
        if (fl_plastic_tile_hooks.make) gPlasticTileImage = fl_plastic_tile_hooks.make(gPlasticTile);
    }
    // Shown windows show the tile as their label image, or no label at all,
    // and are redrawn whole.
    for (Fl_X* x = Fl_X::first; x; x = x->next) {
        x->w->image(gPlasticTileImage);
        x->w->align(FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        x->w->labeltype(gPlasticTileImage ? FL_NORMAL_LABEL : FL_NO_LABEL);
        x->w->redraw();
    }
}
