// The display device and the SDL driver's colour, text and font handling.
#include "gui/fltk/Fl_Device.h"

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_font.h"
#include "gui/paint/paint_painter.h"

void Fl_Surface_Device::set_current() {
    Fl_Graphics_Driver::set_current(_driver);
    _surface = this;
}

Fl_Display_Device* Fl_Display_Device::display_device() {
    static Fl_Display_Device* const display = [] {
        auto* driver = new Fl_SDL_Graphics_Driver;
        auto* device = new Fl_Display_Device(driver);
        device->set_current();
        return device;
    }();
    return display;
}

void Fl_SDL_Graphics_Driver::color(uchar r, uchar g, uchar b) {
    gles2_current_color.r = r;
    gles2_current_color.g = g;
    gles2_current_color.b = b;
    gles2_current_color.a = uchar(fl_get_alpha());
    color_ = (Fl_Color(r) << 24) | (Fl_Color(g) << 16) | (Fl_Color(b) << 8);
}

void Fl_SDL_Graphics_Driver::color(Fl_Color c) {
    if (c < 256) c = fl_cmap[c];
    color(uchar(c >> 24), uchar(c >> 16), uchar(c >> 8));
}

void Fl_SDL_Graphics_Driver::draw(int angle, const char* str, int n, int x, int y) {
    if (paint::Painter* p = paint::activePainter) p->drawTextRotated(angle, str, n, x, y);
}

void Fl_SDL_Graphics_Driver::draw(const char* str, int n, int x, int y) {
    if (paint::Painter* p = paint::activePainter) p->drawText(str, n, x, y);
}

void Fl_SDL_Graphics_Driver::font(Fl_Font face, Fl_Fontsize fsize) {
    if (_fontSetBySlot && _font && face == font_ && fsize == size_) return;
    Font* f = Font::fromIndex(face);
    if (f && f->isSystemPlaceholder()) f = Font::obtain("system", f->size(), f->style());
    if (f && f->size() != fsize) f = Font::obtain(f->name(), fsize, f->style());
    _font = f;
    font_ = face;
    size_ = fsize;
    _fontSetBySlot = true;
}

void Fl_SDL_Graphics_Driver::set_scaled_font(Font* font, Fl_Font face) {
    _font = font;
    font_ = face;
    size_ = font ? font->size() : 0;
    _fontSetBySlot = false;
}

double Fl_SDL_Graphics_Driver::width(const char* str, int n) {
    if (!_font || !str || n <= 0) return 0;
    return double(_font->textWidth(str, n, 1.0) / Fl::pixel_scale);
}

double Fl_SDL_Graphics_Driver::width(unsigned int c) {
    if (c & 0x80 || !_font) return 0;
    const char byte = char(c);
    return double(_font->textWidth(&byte, 1, 1.0) / Fl::pixel_scale);
}

int Fl_SDL_Graphics_Driver::height() {
    return _font ? _font->height() / Fl::pixel_scale : 0;
}

int Fl_SDL_Graphics_Driver::descent() {
    return _font ? _font->descent() / Fl::pixel_scale : 0;
}
