#include "gui/fltk/Fl_Tooltip.h"

#include <cstdlib>
#include <cstring>

#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"

void Fl_Widget::tooltip(const char* text) {
    Fl_Tooltip::install_hooks();
    if (flags() & COPIED_TOOLTIP) {
        if (text == tooltip_) return;
        std::free(const_cast<char*>(tooltip_));
        clear_flag(COPIED_TOOLTIP);
    }
    tooltip_ = text;
}

void Fl_Widget::copy_tooltip(const char* text) {
    Fl_Tooltip::install_hooks();
    if (flags() & COPIED_TOOLTIP) std::free(const_cast<char*>(tooltip_));
    if (text) {
        tooltip_ = strdup(text);
        set_flag(COPIED_TOOLTIP);
    } else {
        tooltip_ = nullptr;
        clear_flag(COPIED_TOOLTIP);
    }
}

void Fl_Tooltip::install_hooks() {
    if (Fl_Tooltip_Hooks::enter) return;
    Fl_Tooltip_Hooks::enter = enter_;
    Fl_Tooltip_Hooks::exit = exit_;
    Fl_Tooltip_Hooks::is_current = is_current;
    Fl_Tooltip_Hooks::current = current;
}

void Fl_Tooltip::hide_window() {
    if (window_ && window_->shown()) window_->hide();
}

void Fl_Tooltip::enter_(Fl_Widget* w) {
    if (window_ && w && w == window_->widget()) {
        if (!window_->replace_after_enter()) return;
    }
    for (Fl_Widget* p = w; p; p = p->parent()) {
        if (p == widget_) return;
        if (const char* text = p->tooltip()) {
            enter_area(p, 0, 0, 0, 0, text);
            return;
        }
    }
    exit_(nullptr);
}

void Fl_Tooltip::current(Fl_Widget* w) {
    exit_(nullptr);
    for (Fl_Widget* p = w; p; p = p->parent()) {
        if (p->tooltip()) {
            widget_ = p;
            return;
        }
    }
}

void Fl_Tooltip::exit_(Fl_Widget* w) {
    hide_window();
    if (!widget_ || (window_ && w && w == window_->widget())) return;
    widget_ = nullptr;
    Fl::remove_timeout(tooltip_timeout);
    Fl::remove_timeout(recent_timeout);
    if (recent_tooltip_) {
        if (Fl::event_state(0x7F000000))
            recent_tooltip_ = false;
        else
            Fl::add_timeout(hover_delay, recent_timeout);
    }
}

void Fl_Tooltip::enter_area(Fl_Widget* w, int, int, int, int, const char* text) {
    arm(w, text, false, 0, 0);
}

void Fl_Tooltip::enter_area_at(Fl_Widget* w, int, int, int, int, const char* text, int X, int Y) {
    arm(w, text, true, X, Y);
}

void Fl_Tooltip::arm(Fl_Widget* w, const char* text, bool at, int X, int Y) {
    if (recursion_) return;
    if (!text || !*text || !Fl::option(OPTION_SHOW_TOOLTIPS)) {
        exit_(nullptr);
        return;
    }
    if (w == widget_ && text == tip_) return;
    Fl::remove_timeout(tooltip_timeout);
    Fl::remove_timeout(recent_timeout);
    widget_ = w;
    tip_ = text;
    tip_text_ = text;
    explicit_position_ = at;
    tip_x_ = X;
    tip_y_ = Y;
    rich_text_ = w && w->rich_tooltip();
    if (recent_tooltip_) {
        hide_window();
        Fl::add_timeout(hover_delay, tooltip_timeout);
    } else if (delay_ < 0.1f) {
        tooltip_timeout(nullptr);
    } else {
        hide_window();
        Fl::add_timeout(delay_, tooltip_timeout);
    }
}

void Fl_Tooltip::recent_timeout(void*) {
    recent_tooltip_ = false;
}

void Fl_Tooltip::tooltip_timeout(void*) {
    if (recursion_) return;
    recursion_ = true;
    Fl_Widget* top = widget_;
    while (top && top->parent()) top = top->parent();
    const bool hiddenWindow = top && top->as_window() && !top->visible();
    if (!hiddenWindow) {
        const char* shown = tip_shown();
        if (shown && *shown) {
            if (!window_ && make_view) window_ = make_view();
            if (window_) {
                window_->apply_style(window_style_);
                window_->set_text(shown, rich_text_);
                show_tip();
            }
        } else {
            hide_window();
        }
    }
    Fl::remove_timeout(recent_timeout);
    recent_tooltip_ = true;
    recursion_ = false;
}

void Fl_Tooltip::show_tip() {
    if (!tip_shown()) return;
    int tw = 0, th = 0;
    window_->fit_size(tw, th);
    if (explicit_position_) {
        window_->place_at(tip_x_ + 9, tip_y_ + 9);
    } else {
        const int px = Fl::event_x(), py = Fl::event_y();
        const int ch = Fl::cursor_height;
        Fl_Window* main = Fl::first_window();
        const int mainHeight = main ? main->h() : 0;
        if (py + ch + th < mainHeight)
            window_->place_at(px + 6, py + ch);
        else
            window_->move_to(px, py - th - 3);
    }
    window_->show_above();
}

void Fl_Tooltip::set_window_style(std::shared_ptr<gui::toolkit::TooltipWindowStyle> style) {
    window_style_ = std::move(style);
    if (window_) window_->apply_style(window_style_);
}

void Fl_Tooltip::measure_plain(const char* text, const gui::toolkit::TooltipWindowStyle& style, int mainWidth, int& w,
                               int& h) {
    fl_font(style.font, style.size);
    w = mainWidth - 2 * style.radius - 6;
    h = 0;
    fl_measure(text, w, h);
    w += 2 * style.radius + 6;
    h += 6;
}

void Fl_Tooltip::reset() {
    Fl::remove_timeout(tooltip_timeout);
    Fl::remove_timeout(recent_timeout);
    widget_ = nullptr;
    tip_ = nullptr;
    tip_text_.clear();
    rich_text_ = explicit_position_ = recent_tooltip_ = recursion_ = false;
    tip_x_ = tip_y_ = 0;
}
