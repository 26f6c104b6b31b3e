// The tooltip window's look that the theme decides, and the small view of
// the tooltip window the tooltips talk to.
#pragma once

#include <memory>

#include "gui/fltk/Enumerations.h"

class Fl_Widget;

namespace gui {

namespace toolkit {

// Font, colours and corner radius of the tooltip window.
class TooltipWindowStyle {
public:
    virtual ~TooltipWindowStyle() = default;
    Fl_Font font = 0;
    Fl_Fontsize size = 12;
    Fl_Color textColor = FL_FOREGROUND_COLOR;
    Fl_Color background = 0xFFFFE100;
    Fl_Color borderColor = FL_DARK3;
    int radius = 0;
};

}  // namespace toolkit

// The tooltip window as the tooltips drive it; the window library makes
// the real one.
class TooltipView {
public:
    virtual ~TooltipView() = default;
    // The window as a widget, to recognise the pointer entering it.
    virtual Fl_Widget* widget() = 0;
    // Re-places the window after the pointer entered it; true when it moved.
    virtual bool replace_after_enter() = 0;
    virtual void apply_style(const std::shared_ptr<toolkit::TooltipWindowStyle>& style) = 0;
    // The style in force: its own, or the theme's.
    virtual std::shared_ptr<toolkit::TooltipWindowStyle> style() const = 0;
    // Plain text, or rich text the renderer parses.
    virtual void set_text(const char* text, bool rich) = 0;
    // Fits the window to its text; its new size.
    virtual void fit_size(int& w, int& h) = 0;
    // Placed at an anchor point, kept inside the main window.
    virtual void place_at(int x, int y) = 0;
    // Moved to a position, the anchor emptied.
    virtual void move_to(int x, int y) = 0;
    // Shown above every other in-app window.
    virtual void show_above() = 0;
    virtual void hide() = 0;
    virtual bool shown() const = 0;
};

}  // namespace gui
