// Out-of-line drawing wrappers: the matrix stack, text helpers and the
// device-pixel font setters.
#include "gui/fltk/fl_draw.h"

#include <cstring>

#include "gui/fltk/Fl.h"
#include "gui/paint/paint_font.h"

namespace {

Fl_SDL_Graphics_Driver* displayDriver() {
    return static_cast<Fl_SDL_Graphics_Driver*>(Fl_Display_Device::display_device()->driver());
}

// The scaled setters' last request, so that a repeat only refreshes the
// driver's face and size.
int scaledStyle = -1;

void selectScaled(Fl_Font face, int style, bool withStyle, double size) {
    Fl_SDL_Graphics_Driver* driver = displayDriver();
    const double pixels = Fl::pixel_scale * size;
    Font* current = driver->font_descriptor();
    if (driver->font_set_by_scaled_setter() && driver->font() == face && current->pixelSize() == pixels &&
        (!withStyle || scaledStyle == style)) {
        driver->set_scaled_font(current, face);
        return;
    }
    Font* f = Font::fromIndex(face);
    if (!f) return;
    const int wanted = withStyle ? style : f->style();
    if (f->isSystemPlaceholder())
        f = Font::obtainPixels("system", pixels, wanted);
    else if (f->pixelSize() != pixels || f->style() != wanted)
        f = Font::obtainPixels(f->name(), pixels, wanted);
    scaledStyle = withStyle ? style : -1;
    driver->set_scaled_font(f, face);
}

}  // namespace

void fl_pop_clip() {
    fl_graphics_driver->pop_clip();
}

void fl_push_matrix() {
    fl_graphics_driver->push_matrix();
}

void fl_pop_matrix() {
    fl_graphics_driver->pop_matrix();
}

void fl_mult_matrix(double a, double b, double c, double d, double x, double y) {
    fl_graphics_driver->mult_matrix(a, b, c, d, x, y);
}

int fl_height(int font, int size) {
    if (font == fl_font() && size == fl_size()) return fl_height();
    const int savedFont = fl_font(), savedSize = fl_size();
    fl_font(font, size);
    const int h = fl_height();
    fl_font(savedFont, savedSize);
    return h;
}

double fl_width(const char* text) {
    return text ? fl_width(text, int(std::strlen(text))) : 0;
}

void fl_draw(const char* str, int x, int y) {
    if (str) fl_draw(str, int(std::strlen(str)), x, y);
}

Font* fl_current_font() {
    return displayDriver()->font_descriptor();
}

void fl_font_scaled(Fl_Font face, double size) {
    selectScaled(face, 0, false, size);
}

void fl_font_scaled_style(Fl_Font face, int style, double size) {
    selectScaled(face, style, true, size);
}

int fl_width_factor(const char* text, int n, double factor) {
    Font* f = fl_current_font();
    return f ? f->textWidth(text, n, factor) / Fl::pixel_scale : 0;
}

double fl_text_width_shaped(const char* text, int n) {
    Font* f = fl_current_font();
    return f ? f->textWidthShaped(text, n) / Fl::pixel_scale : 0;
}

int fl_font_ascent(Font* font) {
    return font ? font->ascent() / Fl::pixel_scale : 0;
}

int fl_font_ascent() {
    return fl_font_ascent(fl_current_font());
}

int fl_font_line_height(Font* font) {
    return font ? font->height() / Fl::pixel_scale : 0;
}

int fl_font_line_height() {
    return fl_font_line_height(fl_current_font());
}
