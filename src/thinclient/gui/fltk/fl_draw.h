// The toolkit's public drawing functions: thin wrappers over the current
// graphics driver, plus colour helpers, the matrix stack and text layout.
#pragma once

#include "gui/fltk/Enumerations.h"
#include "gui/fltk/Fl_Device.h"

class Font;

// The current driver; the display's, created on first use, until another
// surface takes over.
inline Fl_Graphics_Driver* fl_graphics_driver_current() {
    if (Fl_Graphics_Driver* d = Fl_Graphics_Driver::current()) return d;
    return Fl_Display_Device::display_device()->driver();
}
#define fl_graphics_driver (fl_graphics_driver_current())

// Colours ---------------------------------------------------------------

// The 256 colour-map entries, 0xRRGGBB00 each.
extern unsigned fl_cmap[256];
inline void fl_color(Fl_Color c) { fl_graphics_driver->color(c); }
inline void fl_color(uchar r, uchar g, uchar b) { fl_graphics_driver->color(r, g, b); }
inline Fl_Color fl_color() { return fl_graphics_driver->color(); }
// Each channel c1*weight + c2*(1 - weight), truncated; all zero gives 56.
Fl_Color fl_color_average(Fl_Color c1, Fl_Color c2, float weight);
// fg when its luminance is far enough from bg's, else black or white.
Fl_Color fl_contrast(Fl_Color fg, Fl_Color bg);
inline Fl_Color fl_inactive(Fl_Color c) { return fl_color_average(c, FL_BACKGROUND_COLOR, 0.33f); }
inline Fl_Color fl_darker(Fl_Color c) { return fl_color_average(c, FL_BLACK, 0.67f); }
inline Fl_Color fl_lighter(Fl_Color c) { return fl_color_average(c, FL_WHITE, 0.67f); }

// Clipping --------------------------------------------------------------

inline void fl_push_clip(int x, int y, int w, int h) { fl_graphics_driver->push_clip(x, y, w, h); }
inline void fl_push_no_clip() { fl_graphics_driver->push_no_clip(); }
void fl_pop_clip();
inline int fl_not_clipped(int x, int y, int w, int h) { return fl_graphics_driver->not_clipped(x, y, w, h); }
inline int fl_clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H) {
    return fl_graphics_driver->clip_box(x, y, w, h, X, Y, W, H);
}

// Shapes ----------------------------------------------------------------

inline void fl_line_style(int style, int width = 0, char* dashes = nullptr) {
    fl_graphics_driver->line_style(style, width, dashes);
}
inline void fl_point(int x, int y) { fl_graphics_driver->point(x, y); }
inline void fl_rect(int x, int y, int w, int h) { fl_graphics_driver->rect(x, y, w, h); }
inline void fl_rect(int x, int y, int w, int h, Fl_Color c) {
    fl_color(c);
    fl_rect(x, y, w, h);
}
inline void fl_rectf(int x, int y, int w, int h) { fl_graphics_driver->rectf(x, y, w, h); }
inline void fl_rectf(int x, int y, int w, int h, Fl_Color c) {
    fl_color(c);
    fl_rectf(x, y, w, h);
}
inline void fl_rounded_rect(int x, int y, int w, int h, int r) { fl_graphics_driver->rounded_rect(x, y, w, h, r); }
inline void fl_rounded_rectf(int x, int y, int w, int h, Fl_Color c, int percent) {
    fl_graphics_driver->rounded_rectf(x, y, w, h, c, percent);
}
inline void fl_shadow_rectf(int x, int y, int w, int h, int percent, int shade) {
    fl_graphics_driver->shadow_rectf(x, y, w, h, percent, shade);
}
inline void fl_frame_rectf(int x, int y, int w, int h, int percent) {
    fl_graphics_driver->frame_rectf(x, y, w, h, percent);
}
inline void fl_line(int x, int y, int x1, int y1) { fl_graphics_driver->line(x, y, x1, y1); }
inline void fl_line(int x, int y, int x1, int y1, int x2, int y2) { fl_graphics_driver->line(x, y, x1, y1, x2, y2); }
inline void fl_loop(int x, int y, int x1, int y1, int x2, int y2) { fl_graphics_driver->loop(x, y, x1, y1, x2, y2); }
inline void fl_loop(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3) {
    fl_graphics_driver->loop(x, y, x1, y1, x2, y2, x3, y3);
}
inline void fl_polygon(int x, int y, int x1, int y1, int x2, int y2) {
    fl_graphics_driver->polygon(x, y, x1, y1, x2, y2);
}
inline void fl_polygon(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3) {
    fl_graphics_driver->polygon(x, y, x1, y1, x2, y2, x3, y3);
}
inline void fl_xyline(int x, int y, int x1) { fl_graphics_driver->xyline(x, y, x1); }
inline void fl_xyline(int x, int y, int x1, int y2) { fl_graphics_driver->xyline(x, y, x1, y2); }
inline void fl_xyline(int x, int y, int x1, int y2, int x3) { fl_graphics_driver->xyline(x, y, x1, y2, x3); }
inline void fl_yxline(int x, int y, int y1) { fl_graphics_driver->yxline(x, y, y1); }
inline void fl_yxline(int x, int y, int y1, int x2) { fl_graphics_driver->yxline(x, y, y1, x2); }
inline void fl_yxline(int x, int y, int y1, int x2, int y3) { fl_graphics_driver->yxline(x, y, y1, x2, y3); }
inline void fl_arc(int x, int y, int w, int h, double a1, double a2) { fl_graphics_driver->arc(x, y, w, h, a1, a2); }
inline void fl_pie(int x, int y, int w, int h, double a1, double a2) { fl_graphics_driver->pie(x, y, w, h, a1, a2); }

// Paths -----------------------------------------------------------------

void fl_push_matrix();
void fl_pop_matrix();
void fl_mult_matrix(double a, double b, double c, double d, double x, double y);
// The current matrix times a scaling, a translation or a rotation by
// degrees (counter-clockwise on screen); quarter turns are exact.
void fl_scale(double sx, double sy);
inline void fl_scale(double s) { fl_scale(s, s); }
void fl_translate(double dx, double dy);
void fl_rotate(double degrees);
inline void fl_begin_points() { fl_graphics_driver->begin_points(); }
inline void fl_begin_line() { fl_graphics_driver->begin_line(); }
inline void fl_begin_loop() { fl_graphics_driver->begin_loop(); }
inline void fl_begin_polygon() { fl_graphics_driver->begin_polygon(); }
inline void fl_vertex(double x, double y) { fl_graphics_driver->vertex(x, y); }
inline void fl_curve(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3, double Y3) {
    fl_graphics_driver->curve(X0, Y0, X1, Y1, X2, Y2, X3, Y3);
}
inline void fl_arc(double x, double y, double r, double start, double end) {
    fl_graphics_driver->arc(x, y, r, start, end);
}
inline void fl_circle(double x, double y, double r) { fl_graphics_driver->circle(x, y, r); }
inline void fl_end_points() { fl_graphics_driver->end_points(); }
inline void fl_end_line() { fl_graphics_driver->end_line(); }
inline void fl_end_loop() { fl_graphics_driver->end_loop(); }
inline void fl_end_polygon() { fl_graphics_driver->end_polygon(); }
inline void fl_begin_complex_polygon() { fl_graphics_driver->begin_complex_polygon(); }
inline void fl_gap() { fl_graphics_driver->gap(); }
inline void fl_end_complex_polygon() { fl_graphics_driver->end_complex_polygon(); }
inline void fl_transformed_vertex(double x, double y) { fl_graphics_driver->transformed_vertex(x, y); }

// Fonts and text --------------------------------------------------------

inline void fl_font(Fl_Font face, Fl_Fontsize size) { fl_graphics_driver->font(face, size); }
inline Fl_Font fl_font() { return fl_graphics_driver->font(); }
inline Fl_Fontsize fl_size() { return fl_graphics_driver->size(); }
inline int fl_height() { return fl_graphics_driver->height(); }
// Line height of a font and size; the current font is kept.
int fl_height(int font, int size);
inline int fl_descent() { return fl_graphics_driver->descent(); }
// Width of a zero-terminated text; null gives 0.
double fl_width(const char* text);
inline double fl_width(const char* text, int n) { return fl_graphics_driver->width(text, n); }
inline double fl_width(unsigned int c) { return fl_graphics_driver->width(c); }
inline void fl_text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h) {
    fl_graphics_driver->text_extents(t, n, dx, dy, w, h);
}
inline void fl_draw(const char* str, int n, int x, int y) { fl_graphics_driver->draw(str, n, x, y); }
inline void fl_draw(int angle, const char* str, int n, int x, int y) {
    fl_graphics_driver->draw(angle, str, n, x, y);
}
void fl_draw(const char* str, int x, int y);

// Device-pixel fonts of the painters and the diagram code.
void fl_font_scaled(Fl_Font face, double size);
void fl_font_scaled_style(Fl_Font face, int style, double size);
int fl_width_factor(const char* text, int n, double factor);
double fl_text_width_shaped(const char* text, int n);
int fl_font_ascent(Font* font);
int fl_font_ascent();
int fl_font_line_height(Font* font);
int fl_font_line_height();
// The font text is drawn in now (null before the first fl_font).
Font* fl_current_font();

// Labels ----------------------------------------------------------------

// Shortcut marking of '&': 0 drawn as is, 1 underlines the next
// character, 2 removed.
extern int fl_draw_shortcut;
// Expands one line of text (tabs, control characters, '&') and returns
// where the next line starts. bufsize 0 expands into the shared buffer,
// valid until the next expansion; otherwise into line, cut to fit.
const char* fl_expand_text(const char* text, char*& line, int bufsize, int& length, double& width, int wrap,
                           double maxwidth);
// The same in its own shared buffer, ending the text at a symbol ("@x").
const char* fl_expand_text_symbols(const char* text, char*& line, int& length, double& width, int wrap,
                                   double maxwidth);
void fl_draw_in_box(const char* str, int x, int y, int w, int h, Fl_Align align);
void fl_draw_clipped(const char* str, int x, int y, int w, int h, Fl_Align align, bool draw_empty);
void fl_measure(const char* str, int& x, int& y);
void fl_measure_symbols(const char* str, int& w, int& h);
void fl_draw_with_symbols(const char* str, int x, int y, int w, int h, Fl_Align align);
// Draws "@..." symbol text in the square (x, y, w, h); 0 for an unknown symbol.
int fl_draw_symbol(const char* label, int x, int y, int w, int h, Fl_Color color);
