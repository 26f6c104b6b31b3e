// Golden sheets of the toolkit's drawing at pixel scale 1 and 2: the
// primitives and the label layout.
#include <catch2/catch.hpp>

#include "gui/fltk/fl_symbol_table.h"
#include "gui/paint/paint_font.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

const int kSheetW = 320;
const int kSheetH = 240;

// A right arrow: a bar and a five-vertex head, filled, then outlined in a
// darker shade.
void drawArrow(Fl_Color c) {
    fl_color(c);
    fl_begin_polygon();
    fl_vertex(-0.8, -0.4);
    fl_vertex(-0.8, 0.4);
    fl_vertex(0.0, 0.4);
    fl_vertex(0.0, -0.4);
    fl_end_polygon();
    fl_begin_polygon();
    fl_vertex(0.0, 0.8);
    fl_vertex(0.8, 0.0);
    fl_vertex(0.0, -0.8);
    fl_vertex(0.0, -0.4);
    fl_vertex(0.0, 0.4);
    fl_end_polygon();
    fl_color(fl_darker(c));
    fl_begin_loop();
    fl_vertex(-0.8, -0.4);
    fl_vertex(-0.8, 0.4);
    fl_vertex(0.0, 0.4);
    fl_vertex(0.0, 0.8);
    fl_vertex(0.8, 0.0);
    fl_vertex(0.0, -0.8);
    fl_vertex(0.0, -0.4);
    fl_end_loop();
}

void drawDisc(Fl_Color c) {
    fl_color(c);
    fl_begin_polygon();
    fl_circle(0, 0, 1);
    fl_end_polygon();
    fl_color(fl_darker(c));
    fl_begin_loop();
    fl_circle(0, 0, 1);
    fl_end_loop();
}

void registerSymbols() {
    static bool done = [] {
        fl_add_symbol("arrowtest", drawArrow, FL_SYMBOL_SCALED);
        fl_add_symbol("disctest", drawDisc, FL_SYMBOL_SCALED);
        return true;
    }();
    (void)done;
}

void primitivesSheet() {
    fl_color(FL_BLACK);
    // Outlines, fills and lines.
    fl_rect(10, 10, 40, 30);
    fl_rectf(60, 10, 40, 30, FL_DARK_BLUE);
    fl_color(FL_RED);
    fl_line(110, 10, 150, 40);
    fl_xyline(110, 45, 150);
    fl_yxline(155, 10, 45);
    fl_color(FL_DARK_GREEN);
    fl_line(160, 10, 200, 10, 180, 40);
    fl_loop(205, 10, 245, 10, 225, 40);
    fl_color(FL_BLACK);
    for (int i = 0; i < 10; ++i) fl_point(250 + 4 * i, 10 + 3 * i);
    // Arcs and pies, both directions.
    fl_color(FL_BLUE);
    fl_arc(10, 55, 40, 40, 0, 360);
    fl_arc(60, 55, 40, 40, 45, 270);
    fl_pie(110, 55, 40, 40, 30, 300);
    fl_pie(160, 55, 40, 40, 90, -120);
    fl_color(FL_MAGENTA);
    fl_pie(210, 55, 50, 30, 0, 180);
    fl_arc(265, 55, 45, 40, 180, 180);
    // Rounded boxes.
    fl_color(FL_BLACK);
    fl_rounded_rect(10, 105, 60, 35, 8);
    fl_rounded_rectf(80, 105, 60, 35, FL_YELLOW, 50);
    fl_shadow_rectf(150, 105, 50, 30, 0, 100);
    fl_frame_rectf(210, 105, 50, 30, 40);
    // A five-vertex head, a holed polygon, discs and rings, a curve.
    fl_push_matrix();
    fl_mult_matrix(25, 0, 0, 25, 295, 125);
    drawArrow(FL_GREEN);
    fl_pop_matrix();
    fl_color(FL_DARK_MAGENTA);
    fl_begin_complex_polygon();
    fl_vertex(10, 150);
    fl_vertex(70, 150);
    fl_vertex(70, 200);
    fl_vertex(10, 200);
    fl_gap();
    fl_vertex(25, 165);
    fl_vertex(55, 165);
    fl_vertex(40, 190);
    fl_end_complex_polygon();
    fl_push_matrix();
    fl_mult_matrix(20, 0, 0, 20, 100, 175);
    drawDisc(FL_CYAN);
    fl_pop_matrix();
    fl_color(FL_BLACK);
    fl_begin_complex_polygon();
    fl_circle(160, 175, 25);
    fl_gap();
    fl_circle(160, 175, 12);
    fl_end_complex_polygon();
    fl_color(FL_RED);
    fl_begin_line();
    fl_curve(195, 200, 205, 140, 245, 210, 255, 150);
    fl_end_line();
    // Clips: a nested cut, then a rectangle outside the clip.
    fl_push_clip(265, 150, 40, 40);
    fl_color(FL_DARK_RED);
    fl_pie(250, 140, 60, 60, 0, 360);
    fl_push_clip(280, 165, 60, 60);
    fl_rectf(260, 150, 80, 80, FL_DARK_YELLOW);
    fl_pop_clip();
    fl_push_clip(0, 0, 5, 5);
    fl_rectf(260, 150, 80, 80, FL_BLACK);
    fl_pop_clip();
    fl_pop_clip();
    // Transparency over the colours below.
    fl_set_alpha(128);
    fl_rectf(30, 210, 280, 20, FL_BLUE);
    fl_set_alpha(255);
    fl_color(FL_BLACK);
    fl_rect(0, 0, kSheetW, kSheetH);
}

void labelsSheet() {
    registerSymbols();
    fl_font(1, 14);
    fl_color(FL_BLACK);
    // Nine alignments in boxes.
    const Fl_Align aligns[9] = {
        FL_ALIGN_TOP | FL_ALIGN_LEFT,    FL_ALIGN_TOP,    FL_ALIGN_TOP | FL_ALIGN_RIGHT,
        FL_ALIGN_LEFT,                   FL_ALIGN_CENTER, FL_ALIGN_RIGHT,
        FL_ALIGN_BOTTOM | FL_ALIGN_LEFT, FL_ALIGN_BOTTOM, FL_ALIGN_BOTTOM | FL_ALIGN_RIGHT,
    };
    for (int i = 0; i < 9; ++i) {
        const int x = 5 + (i % 3) * 70, y = 5 + (i / 3) * 40;
        fl_color(FL_LIGHT2);
        fl_rectf(x, y, 66, 36);
        fl_color(FL_BLACK);
        fl_draw_in_box("Ab", x, y, 66, 36, aligns[i]);
    }
    // Wrapped text, a too-long first word, tabs and control characters.
    fl_color(FL_DARK_BLUE);
    fl_rect(220, 5, 95, 115);
    fl_draw_in_box("Words wrap inside a narrow box, Unbreakableword", 220, 5, 95, 115,
                   FL_ALIGN_TOP | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    fl_color(FL_BLACK);
    fl_draw_in_box("a\tb\x07", 5, 125, 150, 20, FL_ALIGN_LEFT);
    // Shortcut marks in the three modes.
    for (int mode = 0; mode < 3; ++mode) {
        fl_draw_shortcut = mode;
        fl_draw_in_box("&File && Save", 5, 145 + 18 * mode, 150, 18, FL_ALIGN_LEFT);
    }
    fl_draw_shortcut = 0;
    // Clipped and symbol labels.
    fl_color(FL_DARK_RED);
    fl_draw_clipped("Clipped label text", 160, 125, 55, 20, FL_ALIGN_LEFT | FL_ALIGN_CLIP, false);
    fl_color(FL_BLUE);
    fl_draw_with_symbols("@arrowtest Next", 160, 150, 150, 24, FL_ALIGN_LEFT);
    fl_draw_with_symbols("Back @4arrowtest", 160, 176, 150, 24, FL_ALIGN_RIGHT);
    fl_color(FL_RED);
    fl_draw_with_symbols("@disctest @@mail @-2disctest", 160, 202, 150, 24, FL_ALIGN_CENTER);
    fl_color(FL_DARK_GREEN);
    fl_draw(90, "Up", 2, 300, 230);
    fl_font(Font::obtain("system", 12, FontStyleBold)->index(), 12);
    fl_draw("Bold 12", 5, 230);
}

void checkSheet(const char* name, void (*draw)(), int scale) {
    Frame frame(scale);
    draw();
    const std::string png = frame.window.screenshot(0, 0, kSheetW, kSheetH);
    CHECK(compareGolden(goldenDir(), std::string(name) + "_" + std::to_string(scale), png) == "");
}

}  // namespace

TEST_CASE("Primitives sheet", "[golden]") {
    checkSheet("primitives", primitivesSheet, 1);
    checkSheet("primitives", primitivesSheet, 2);
}

TEST_CASE("Labels sheet", "[golden]") {
    checkSheet("labels", labelsSheet, 1);
    checkSheet("labels", labelsSheet, 2);
}
