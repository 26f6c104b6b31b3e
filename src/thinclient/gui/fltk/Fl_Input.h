// The toolkit's text input: the editing base with keyboard bindings,
// mouse and focus handling, text drag inside the input, the themed box
// with hover and edge colours, and the hooks of the context menu and the
// on-screen keyboard. Fl_Output is the same input made read-only.
#pragma once

#include <string>

#include "gui/fltk/Fl_Input_.h"
#include "gui/fltk/gui_copyable.h"

// Set while a press is taken by an interactive widget (the touch gestures
// leave such presses alone).
inline bool fl_interactive_press = false;

class Fl_Input : public Fl_Input_, public gui::ICopyable {
public:
    // The themed input box and its hovered form.
    static constexpr Fl_Boxtype kThemedBox = 70;
    static constexpr Fl_Boxtype kThemedHoverBox = 71;

    Fl_Input(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Input() override;

    void draw() override;
    int handle(int event) override;

    virtual bool hovered() const { return hovered_ != 0; }
    // True when the on-screen keyboard is on and the input takes edits.
    virtual bool wants_virtual_keyboard() const;
    // A right-button click: the widget library opens its context menu.
    virtual void context_request(int x, int y) {}

    bool can_copy() const override { return true; }
    bool has_selection() const override { return position_ != mark_; }
    std::string selected_text() const override;
    void copy_selection() override { copy(1); }

    // The keyboard bindings; 1 when the key was used.
    int handle_key();

    // The on-screen keyboard: its mode and the window that opens for an
    // input at a place.
    static inline bool virtual_keyboard_mode = false;
    static inline void (*open_virtual_keyboard)(Fl_Input* input, int x, int y) = nullptr;

    uchar hovered_ = 0;
    Fl_Color bg_color_;
    Fl_Color edge_color_;
    Fl_Color hover_edge_color_;
    Fl_Color focus_edge_color_;
    Fl_Color inactive_color_;
    Fl_Color readonly_color_;

private:
    int kf_lines_up(int n);
    int kf_lines_down(int n);
    int kf_delete_left();
    int kf_delete_right();
    int kf_cut();
    int kf_paste();
    int moved_result(int changed) const;
    int extend_to(int t);
    bool themed_ = false;
};

// A read-only input.
class Fl_Output : public Fl_Input {
public:
    Fl_Output(int x, int y, int w, int h, const char* label = nullptr) : Fl_Input(x, y, w, h, label) {
        type(FL_NORMAL_OUTPUT);
    }
    ~Fl_Output() override = default;
};
