// The program's push button: state colours from a button style, an icon
// beside, above or below the text, a drop-down arrow and the hand cursor.
#pragma once

#include <memory>

#include "gui/fltk/Fl_Button.h"
#include "gui/fltk/gui_button_styles.h"

// How an icon is recoloured by state: four colours (unset ones left
// empty) and the state byte.
struct Fl_Icon_Recolor {
    Fl_Color colors[4] = {gui::toolkit::kUnsetColor, gui::toolkit::kUnsetColor, gui::toolkit::kUnsetColor, gui::toolkit::kUnsetColor};
    uchar state = 0;
};

// Icon state bytes.
const uchar FL_ICON_STATE_HOVER = 103;
const uchar FL_ICON_STATE_PRESSED = 235;
const uchar FL_ICON_STATE_FOCUSED = 244;
const uchar FL_ICON_STATE_NORMAL = 76;

// Icon layouts: before, after, above and below the text.
enum Fl_Icon_Layout { FL_ICON_BEFORE_TEXT = 0, FL_ICON_AFTER_TEXT = 1, FL_ICON_ABOVE_TEXT = 2, FL_ICON_BELOW_TEXT = 3 };

class Fl_Orvo_Button : public Fl_Button {
public:
    Fl_Orvo_Button(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Orvo_Button() override;

    // Draws an icon of the global image list by id and size class at (x, y),
    // greyed or recoloured (null: as it is); installed by the image list.
    using IconDrawer = void (*)(int id, int sizeClass, int x, int y, bool greyed, const Fl_Icon_Recolor* recolor);
    static inline IconDrawer icon_drawer = nullptr;

    // A subclass answering true for 0 drops the pressed, hover, focus and
    // value looks; for 1 forces the pressed look.
    virtual bool look_override(int which) const;
    // 1 inactive, 4 pressed, 2 hover, 8 focused, 0; 0x10 added for box 0
    // except with 8.
    virtual int state_flags() const;
    // Places the label and the icon in the content rectangle by the icon
    // layout.
    virtual void layout_content(int X, int Y, int W, int H, int& text_x, int& text_y, int text_w, int text_h,
                                int& icon_x, int& icon_y) const;

    std::shared_ptr<gui::toolkit::ButtonStyle> style() const { return style_; }
    void style(std::shared_ptr<gui::toolkit::ButtonStyle> s) { style_ = std::move(s); }
    // The own style, or the current one.
    std::shared_ptr<gui::toolkit::ButtonStyle> current_style() const;

    bool has_arrow() const { return has_arrow_; }
    void has_arrow(bool on) { has_arrow_ = on; }
    int icon() const { return icon_; }
    void icon(int id) { icon_ = id; }
    int icon_size() const { return icon_size_; }
    void icon_size(int sizeClass) { icon_size_ = sizeClass; }
    int icon_layout() const { return icon_layout_; }
    void icon_layout(int l) { icon_layout_ = l; }
    // The icon's side in pixels: 16 + 8 per size class.
    int icon_side() const { return 16 + 8 * icon_size_; }
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }

    void draw() override;
    int handle(int event) override;

protected:
    uchar hovered_ = 0;
    uchar pressed_ = 0;
    std::shared_ptr<gui::toolkit::ButtonStyle> style_;
    uchar has_arrow_ = 0;
    int icon_ = 0;
    int icon_size_ = 0;
    // Used by the widget library.
    int library_tag_ = -1;
    int icon_layout_ = FL_ICON_BEFORE_TEXT;

private:
    void set_window_cursor(int kind);
};
