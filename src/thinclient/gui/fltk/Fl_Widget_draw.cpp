// The widget's drawing entry points: its box in the active or inactive
// look, the keyboard-focus mark and the label, and the label's measure.
#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_labeltype.h"

namespace {

// Draws a box with the active-look flag set for the duration.
void drawBoxIn(bool active, Fl_Boxtype t, int X, int Y, int W, int H, Fl_Color c) {
    Fl_Box_Draw_F* f = fl_box_entry(t).f;
    if (!f) return;
    struct Restore {
        ~Restore() { fl_draw_box_active_flag = 1; }
    } restore;
    fl_draw_box_active_flag = active ? 1 : 0;
    f(X, Y, W, H, c);
}

}  // namespace

void Fl_Widget::draw_box() const {
    if (!box_) return;
    drawBoxIn(active_r(), box_, x_, y_, w_, h_, color_);
}

void Fl_Widget::draw_box(Fl_Boxtype t, Fl_Color c) const {
    drawBoxIn(active_r(), t, x_, y_, w_, h_, c);
}

void Fl_Widget::draw_box(Fl_Boxtype t, int X, int Y, int W, int H, Fl_Color c) const {
    drawBoxIn(active_r(), t, X, Y, W, H, c);
}

void Fl_Widget::draw_box_active_look(Fl_Boxtype t, int X, int Y, int W, int H, Fl_Color c) const {
    drawBoxIn(true, t, X, Y, W, H, c);
}

void Fl_Widget::draw_focus(Fl_Boxtype t, int X, int Y, int W, int H) const {
    if (!Fl::visible_focus()) return;
    // The sunken boxes and frames draw their interior one pixel lower right.
    if (t == FL_DOWN_BOX || t == FL_DOWN_FRAME || t == FL_THIN_DOWN_BOX || t == FL_THIN_DOWN_FRAME) {
        ++X;
        ++Y;
    }
    fl_color(fl_contrast(FL_BLACK, color_));
    X += Fl::box_dx(t);
    Y += Fl::box_dy(t);
    W -= Fl::box_dw(t) + 2;
    H -= Fl::box_dh(t) + 2;
    // Every other pixel round the rectangle's outline, the parity carried
    // from side to side so the dots stay even at the corners.
    int i = 0;
    for (int xx = 0; xx < W; ++xx, ++i)
        if (!(i & 1)) fl_point(X + xx, Y);
    for (int yy = 0; yy < H; ++yy, ++i)
        if (!(i & 1)) fl_point(X + W, Y + yy);
    for (int xx = W; xx > 0; --xx, ++i)
        if (!(i & 1)) fl_point(X + xx, Y + H);
    for (int yy = H; yy > 0; --yy, ++i)
        if (!(i & 1)) fl_point(X, Y + yy);
}

void Fl_Widget::draw_label() const {
    const Fl_Boxtype b = box_;
    int X = x_ + Fl::box_dx(b);
    int W = w_ - Fl::box_dw(b);
    // Labels beside the box's edge keep off it.
    if (W > 11 && (align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
        X += 3;
        W -= 6;
    }
    draw_label(X, y_ + Fl::box_dy(b), W, h_ - Fl::box_dh(b));
}

void Fl_Widget::draw_label(int X, int Y, int W, int H) const {
    // Outside labels are the parent group's to draw.
    if (!(align() & FL_ALIGN_POSITION_MASK) || (align() & FL_ALIGN_INSIDE)) draw_label(X, Y, W, H, align());
}

void Fl_Widget::draw_label(int X, int Y, int W, int H, Fl_Align a) const {
    if (flags_ & SHORTCUT_LABEL) fl_draw_shortcut = 1;
    Fl_Label l = label_;
    if (!active_r()) {
        l.color = fl_inactive(l.color);
        if (l.deimage) l.image = l.deimage;
    }
    const bool hasText = l.value && *l.value;
    Fl_Label_Draw_F* drawer = fl_labeltype_drawer(l.type);
    if (!hasText && !l.image) {
        // Nothing to draw.
    } else if (symbol_label_ && drawer == fl_normal_label) {
        fl_font(l.font, l.size);
        fl_color(l.color);
        if (!(W && H && !fl_not_clipped(X, Y, W, H) && (a & FL_ALIGN_INSIDE))) {
            if (a & FL_ALIGN_CLIP) fl_push_clip(X, Y, W, H);
            fl_draw_with_symbols(hasText ? l.value : "", X, Y, W, H, a);
            if (a & FL_ALIGN_CLIP) fl_pop_clip();
        }
    } else if (drawer) {
        drawer(&l, X, Y, W, H, a);
    }
    if (flags_ & SHORTCUT_LABEL) fl_draw_shortcut = 0;
}

void Fl_Label::draw(int X, int Y, int W, int H, Fl_Align a) const {
    if (Fl_Label_Draw_F* drawer = fl_labeltype_drawer(type)) drawer(this, X, Y, W, H, a);
}

void Fl_Widget::measure_label(int& W, int& H) const {
    W = H = 0;
    // Label images are not drawn by this toolkit, so only text has extent.
    if (!label_.value || !*label_.value || label_.type == FL_NO_LABEL) return;
    // Measuring must not change the font the caller draws with.
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_font(label_.font, label_.size);
    fl_measure(label_.value, W, H);
    fl_font(savedFont, savedSize);
}
