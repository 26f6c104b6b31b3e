// The "orvo_theme" box set: thin outlines in a cool grey or in a darkened
// box colour, light or plain fills, and round variants; registered at 60-71
// and 30-33.
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"

namespace {
namespace orvo_theme_look {

// The outline colour of the raised and flat kinds.
const Fl_Color kOrvoOutline = 0xC7CCD000;

Fl_Color avg(Fl_Color a, Fl_Color b, float weight) {
    return fl_color_average(a, b, weight);
}

void outline(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(c);
    fl_rect(x, y, w, h);
}
void fill(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(c);
    fl_rectf(x + 1, y + 1, w - 2, h - 2);
}
void ring(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(c);
    fl_arc(x, y, w, h, 0, 360);
}
void disc(int x, int y, int w, int h, Fl_Color c) {
    fl_set_box_color(c);
    fl_pie(x + 1, y + 1, w - 2, h - 2, 0, 360);
}

// The darkened outline of pressed and sunken kinds.
Fl_Color sunkenOutline(Fl_Color c) {
    return avg(FL_BLACK, c, 0.5f);
}

void upBox(int x, int y, int w, int h, Fl_Color c) {  // 60
    outline(x, y, w, h, kOrvoOutline);
    fill(x, y, w, h, avg(FL_WHITE, c, 0.4f));
}
void downBox(int x, int y, int w, int h, Fl_Color c) {  // 61
    outline(x, y, w, h, sunkenOutline(c));
    fill(x, y, w, h, avg(FL_BLACK, c, 0.01f));
}
void upFrame(int x, int y, int w, int h, Fl_Color) {  // 62, 66
    outline(x, y, w, h, kOrvoOutline);
}
void downFrame(int x, int y, int w, int h, Fl_Color c) {  // 63, 67
    outline(x, y, w, h, sunkenOutline(c));
}
void thinUpBox(int x, int y, int w, int h, Fl_Color c) {  // 64
    outline(x, y, w, h, kOrvoOutline);
    fill(x, y, w, h, c);
}
void thinDownBox(int x, int y, int w, int h, Fl_Color c) {  // 65
    outline(x, y, w, h, sunkenOutline(c));
    fill(x, y, w, h, c);
}
void roundUpBox(int x, int y, int w, int h, Fl_Color c) {  // 68
    ring(x, y, w, h, sunkenOutline(c));
    disc(x, y, w, h, avg(FL_WHITE, c, 0.4f));
}
void roundDownBox(int x, int y, int w, int h, Fl_Color c) {  // 69
    ring(x, y, w, h, sunkenOutline(c));
    disc(x, y, w, h, avg(FL_BLACK, c, 0.01f));
}
void lightBox(int x, int y, int w, int h, Fl_Color c) {  // 70
    outline(x, y, w, h, FL_LIGHT1);
    fill(x, y, w, h, c);
}
void lightSelectedBox(int x, int y, int w, int h, Fl_Color c) {  // 71
    lightBox(x, y, w, h, c);
    outline(x, y, w, h, FL_SELECTION_COLOR);
}
void inactiveBox(int x, int y, int w, int h, Fl_Color c) {  // 30
    outline(x, y, w, h, sunkenOutline(c));
    fill(x, y, w, h, avg(FL_BLACK, FL_BACKGROUND_COLOR, 0.03f));
}
void selectedUpBox(int x, int y, int w, int h, Fl_Color c) {  // 31
    upBox(x, y, w, h, c);
    outline(x, y, w, h, FL_SELECTION_COLOR);
}
void inactiveRoundBox(int x, int y, int w, int h, Fl_Color c) {  // 32
    ring(x, y, w, h, sunkenOutline(c));
    disc(x, y, w, h, avg(FL_BLACK, FL_BACKGROUND_COLOR, 0.03f));
}
void selectedRoundBox(int x, int y, int w, int h, Fl_Color c) {  // 33
    roundUpBox(x, y, w, h, c);
    ring(x, y, w, h, FL_SELECTION_COLOR);
}

}  // namespace orvo_theme_look
}  // namespace

int fl_orvo_theme_boxes() {
    using namespace orvo_theme_look;
    const struct {
        Fl_Boxtype type;
        Fl_Box_Draw_F* f;
    } kSet[] = {
        {60, upBox},          {61, downBox},   {62, upFrame},     {63, downFrame},        {64, thinUpBox},
        {65, thinDownBox},    {66, upFrame},   {67, downFrame},   {68, roundUpBox},       {69, roundDownBox},
        {70, lightBox},       {71, lightSelectedBox}, {30, inactiveBox}, {31, selectedUpBox}, {32, inactiveRoundBox},
        {33, selectedRoundBox},
    };
    for (const auto& e : kSet) Fl::set_boxtype_if_unset(e.type, e.f);
    return FL_ORVO_BOXES;
}
