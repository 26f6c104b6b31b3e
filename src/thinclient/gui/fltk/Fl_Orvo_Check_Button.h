// The program's check box (with an optional mixed state) and radio button,
// drawn and laid out by the check-box and radio-button styles.
#pragma once

#include <memory>

#include "gui/fltk/Fl_Light_Button.h"
#include "gui/fltk/gui_button_styles.h"

// A check box: unchecked, checked and, with tristate_, mixed.
class Fl_Orvo_Check_Button : public Fl_Check_Button {
public:
    Fl_Orvo_Check_Button(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Orvo_Check_Button() override;

    virtual bool is_read_only() const { return false; }
    virtual void state_changed(int) {}
    virtual bool can_change() const { return true; }
    // 4 beside, 0 centred, 8 on the right.
    virtual int indicator_side() const { return 4; }
    virtual bool auto_size() const { return true; }
    virtual bool accepts_library_request() const { return true; }

    // 0 unchecked, 1 checked, 2 mixed.
    int state() const { return state_; }
    int prev_state() const { return prev_state_; }
    void set_state(int s);
    // As set_state, without the notification: for changes by the program.
    void set_state_quiet(int s);
    void cycle_state();
    bool tristate() const { return tristate_; }
    void tristate(bool on) { tristate_ = on; }
    int manual() const { return manual_; }
    void manual(int on) { manual_ = on; }
    std::shared_ptr<gui::toolkit::CheckboxStyle> style() const { return style_; }
    void style(std::shared_ptr<gui::toolkit::CheckboxStyle> s) { style_ = std::move(s); }
    std::shared_ptr<gui::toolkit::CheckboxStyle> current_style() const;
    const gui::toolkit::IndicatorLayout& indicator_layout() const { return layout_record_; }
    // The style's state bits for this button now.
    int indicator_flags() const;

    void layout() override;
    void draw() override;
    int handle(int event) override;

protected:
    int manual_ = 0;
    int state_ = 0;
    int prev_state_ = 0;
    uchar tristate_ = 0;
    std::shared_ptr<gui::toolkit::CheckboxStyle> style_;
    gui::toolkit::IndicatorLayout layout_record_;

private:
    // State and value in line; notifies when asked.
    void change_state(int s, bool notify);
    bool locked() const { return is_read_only() || !can_change(); }
};

// A radio button of a group; the left mouse button only.
class Fl_Orvo_Radio_Button : public Fl_Radio_Round_Button {
public:
    Fl_Orvo_Radio_Button(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Orvo_Radio_Button() override;

    virtual int indicator_side() const { return 4; }
    virtual bool auto_size() const { return true; }
    virtual bool accepts_library_request() const { return true; }

    std::shared_ptr<gui::toolkit::RadioButtonStyle> style() const { return style_; }
    void style(std::shared_ptr<gui::toolkit::RadioButtonStyle> s) { style_ = std::move(s); }
    std::shared_ptr<gui::toolkit::RadioButtonStyle> current_style() const;
    const gui::toolkit::IndicatorLayout& indicator_layout() const { return layout_record_; }
    int indicator_flags() const;

    void layout() override;
    void draw() override;
    int handle(int event) override;

protected:
    std::shared_ptr<gui::toolkit::RadioButtonStyle> style_;
    gui::toolkit::IndicatorLayout layout_record_;
};
