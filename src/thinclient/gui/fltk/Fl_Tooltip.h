// The tooltips: which widget is armed, its text, the show and recent-tip
// delays, and placing the tooltip window near the pointer.
#pragma once

#include <memory>
#include <string>

#include "gui/fltk/gui_tooltip_style.h"

class Fl_Widget;

class Fl_Tooltip {
public:
    // Seconds from arming to showing a tip.
    static inline float delay_ = 0.7f;
    // The delay after a recent tip, and how long "recent" lasts.
    static constexpr float hover_delay = 0.2f;

    // Makes the one tooltip window on its first show; installed by the
    // window library.
    static inline gui::TooltipView* (*make_view)() = nullptr;

    static void enter_(Fl_Widget* w);
    static void exit_(Fl_Widget* w);
    static bool is_current(Fl_Widget* w) { return w && w == widget_; }
    // A press on w: the shown tip goes; w or its nearest ancestor with a tip
    // becomes the armed widget without a new delay.
    static void current(Fl_Widget* w);
    static void enter_area(Fl_Widget* w, int x, int y, int w2, int h2, const char* text);
    // As enter_area, shown at window position (X + 9, Y + 9).
    static void enter_area_at(Fl_Widget* w, int x, int y, int w2, int h2, const char* text, int X, int Y);
    static void set_window_style(std::shared_ptr<gui::toolkit::TooltipWindowStyle> style);
    // Arms the dispatch hooks (first tooltip text of the process).
    static void install_hooks();

    static Fl_Widget* widget() { return widget_; }
    static const char* tip_shown() { return tip_ ? tip_text_.c_str() : nullptr; }
    static bool recent() { return recent_tooltip_; }
    static gui::TooltipView* view() { return window_; }
    // The tooltip window's destruction: forget it.
    static void view_destroyed() { window_ = nullptr; }
    // Plain text measured for the tooltip window: wrapped at the main
    // window's width less 2r + 6, plus the window's margins.
    static void measure_plain(const char* text, const gui::toolkit::TooltipWindowStyle& style, int mainWidth, int& w,
                              int& h);
    // Forgets every tip and timeout (tests, shutdown).
    static void reset();

private:
    static void arm(Fl_Widget* w, const char* text, bool at, int X, int Y);
    static void tooltip_timeout(void*);
    static void recent_timeout(void*);
    static void show_tip();
    static void hide_window();

    static inline Fl_Widget* widget_ = nullptr;
    static inline const char* tip_ = nullptr;
    static inline std::string tip_text_;
    static inline bool rich_text_ = false;
    static inline bool explicit_position_ = false;
    static inline int tip_x_ = 0, tip_y_ = 0;
    static inline bool recent_tooltip_ = false;
    static inline bool recursion_ = false;
    static inline gui::TooltipView* window_ = nullptr;
    static inline std::shared_ptr<gui::toolkit::TooltipWindowStyle> window_style_;
};
