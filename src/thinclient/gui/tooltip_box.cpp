#include "gui/tooltip_box.h"

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/style_frame.h"
#include "gui/style_window.h"

namespace {

gui::TooltipView* makeTooltipBox() {
    return new Fl_TooltipBox();
}

}  // namespace

Fl_TooltipBox::Fl_TooltipBox() : gui::Window(adt::LongString(), kTooltipWindowFlags) {
    align(FL_ALIGN_INSIDE);
    setShadowRings(false);
    apply_style(nullptr);
}

Fl_TooltipBox::~Fl_TooltipBox() {
    if (Fl_Tooltip::view() == static_cast<gui::TooltipView*>(this)) Fl_Tooltip::view_destroyed();
}

std::shared_ptr<gui::toolkit::TooltipWindowStyle> Fl_TooltipBox::themeStyle() {
    const gui::TooltipWindowStyle& theme = gui::TooltipWindowStyle::instance();
    auto style = std::make_shared<gui::toolkit::TooltipWindowStyle>();
    style->font = theme._font;
    style->size = theme._fontSize;
    style->textColor = theme._textColor;
    style->background = theme._color;
    style->borderColor = theme._edgeColor;
    style->radius = theme._radius;
    return style;
}

std::shared_ptr<gui::toolkit::TooltipWindowStyle> Fl_TooltipBox::style() const {
    return _ownStyle ? _ownStyle : themeStyle();
}

void Fl_TooltipBox::apply_style(const std::shared_ptr<gui::toolkit::TooltipWindowStyle>& style) {
    _ownStyle = style;
    const std::shared_ptr<gui::toolkit::TooltipWindowStyle> used = this->style();
    labelfont(used->font);
    labelsize(used->size);
    labelcolor(used->textColor);
    redraw();
}

void Fl_TooltipBox::set_text(const char* text, bool rich) {
    _rich = rich;
    if (rich) {
        _renderer.setFont(labelfont(), labelsize(), labelcolor());
        _renderer.clearItems();
        _renderer.setText(adt::LongString(text ? text : ""));
        _renderer.parse();
    } else {
        copy_label(text);
    }
    redraw();
}

void Fl_TooltipBox::calcSize(int& w, int& h) {
    const std::shared_ptr<gui::toolkit::TooltipWindowStyle> used = style();
    const int frame = 2 * used->radius + 2 * kTextMargin;
    if (!_rich) {
        Fl_Tooltip::measure_plain(label() ? label() : "", *used, workWidth(), w, h);
        return;
    }
    fl_font(used->font, used->size);
    w = workWidth() - frame;
    h = 0;
    _renderer.measure(&w, &h, kTextAlign);
    w += frame;
    h += 2 * kTextMargin;
}

void Fl_TooltipBox::fit_size(int& w, int& h) {
    resizeToPreferred();
    w = this->w();
    h = this->h();
}

void Fl_TooltipBox::place_at(int x, int y) {
    setAnchor(x, y, x, y);
}

void Fl_TooltipBox::move_to(int x, int y) {
    setAnchor(0, 0, -1, -1);
    resize(x, y, w(), h());
}

bool Fl_TooltipBox::replace_after_enter() {
    const int oldX = x(), oldY = y();
    clearState(~0u);
    relayout(FL_LAYOUT_ALL);
    layout();
    return x() != oldX || y() != oldY;
}

void Fl_TooltipBox::show_above() {
    // Placed by the next layout at its anchor; nothing re-places it after.
    clearState(~0u);
    setState(PLACED);
    relayout(FL_LAYOUT_ALL);
    Fl_Window* main = Fl::first_window();
    // Last among the main window's children: drawn over every other window.
    if (main) main->insert(*this, main->children());
    Fl_Widget::show();
    if (main) main->redraw();
    activate();
}

int Fl_TooltipBox::handle(int event) {
    switch (event) {
        case FL_PUSH:
        case FL_KEYBOARD:
            hide();
            return 1;
        case FL_FOCUS:
            return 0;
        default:
            return gui::Window::handle(event);
    }
}

void Fl_TooltipBox::draw() {
    const std::shared_ptr<gui::toolkit::TooltipWindowStyle> used = style();
    const int r = used->radius;
    gui::drawStyledFrame(SDL_Rect{x(), y(), w(), h()}, gui::BorderRadius{false, r, r}, used->background,
                         used->borderColor);
    fl_color(used->textColor);
    fl_font(used->font, used->size);
    const int textX = x() + r + kTextMargin, textY = y() + kTextMargin;
    const int textW = w() - 2 * r - 2 * kTextMargin, textH = h() - 2 * kTextMargin;
    if (_rich) {
        _renderer.draw(textX, textY, textW, textH, kTextAlign, false);
    } else if (label() && *label()) {
        fl_draw_in_box(label(), textX, textY, textW, textH, kTextAlign);
    }
}

namespace gui {

void installTooltipBox() {
    Fl_Tooltip::make_view = &makeTooltipBox;
}

}  // namespace gui
