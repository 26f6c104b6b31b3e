// The window: its shown record and the window list, layout, drawing and
// the frame's flush.
#include "gui/fltk/Fl_Window.h"

#include "gui/fltk/fl_draw.h"

namespace {

int nextXid = 0;

}  // namespace

Fl_X* Fl_X::i(const Fl_Window* w) {
    return w ? w->i_ : nullptr;
}

Fl_Window::Fl_Window(int W, int H, const char* L) : Fl_Group(W, H, L) {
    init();
}

Fl_Window::Fl_Window(int X, int Y, int W, int H, const char* L) : Fl_Group(X, Y, W, H, L) {
    init();
}

void Fl_Window::init() {
    type(FL_WINDOW);
    box(FL_FLAT_BOX);
    // No scheme of the program has a background image: the window's label
    // is never drawn.
    labeltype(FL_NO_LABEL);
    callback(default_callback);
}

Fl_Window::~Fl_Window() {
    hide();
}

void Fl_Window::default_callback(Fl_Widget* window, void*) {
    window->hide();
}

void Fl_Window::show() {
    if (!i_) {
        auto* x = new Fl_X;
        x->xid = ++nextXid;
        x->w = this;
        i_ = x;
        Fl_X::first = x;
    }
    set_visible();
    fl_window = this;
    damage(FL_DAMAGE_ALL);
    layout();
}

void Fl_Window::hide() {
    clear_visible();
    if (!i_) return;
    Fl_X** pp = &Fl_X::first;
    while (*pp && *pp != i_) pp = &(*pp)->next;
    if (!*pp) return;
    *pp = i_->next;
    Fl_X* x = i_;
    i_ = nullptr;
    if (fl_window == this) fl_window = nullptr;
    fl_throw_focus(this);
    Fl_Widget_Tracker self(this);
    handle(FL_HIDE);
    x->free_region();
    delete x;
}

int Fl_Window::handle(int event) {
    if (parent() && event == FL_SHOW && !shown()) show();
    return Fl_Group::handle(event);
}

void Fl_Window::resize(int X, int Y, int W, int H) {
    // The SDL window's size drives the window, never the other way round.
    Fl_Group::resize(X, Y, W, H);
}

void Fl_Window::layout() {
    if (layout_damage() & 0xFC)
        Fl_Group::layout();
    else
        layout_damage(0);
}

void Fl_Window::draw() {
    draw_box(box(), 0, 0, w(), h(), color());
    draw_children();
}

void Fl_Window::flush() {
    if (!shown()) return;
    fl_window = this;
    fl_graphics_driver->clear_top_clip();
    if (layout_damage()) layout();
    draw();
}

Fl_Window* Fl::first_window() {
    return Fl_X::first ? Fl_X::first->w : nullptr;
}

void Fl::flush_windows() {
    if (!damage_) return;
    damage_ = 0;
    for (Fl_X* x = Fl_X::first; x; x = x->next) {
        if (x->wait_for_expose) {
            damage_ = 1;
        } else {
            Fl_Window* w = x->w;
            if (w->visible_r() && w->damage()) {
                w->flush();
                w->clear_damage();
            }
        }
        x->free_region();
    }
}
