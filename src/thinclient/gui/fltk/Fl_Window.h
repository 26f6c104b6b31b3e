// The toolkit's window. The program has exactly one at run time: the main
// window, which fills the single SDL window. Every other window the user
// sees (dialogs, popups, menus, tooltips) is a group inside it, drawn by the
// widget library. Each frame the window draws its whole tree into the GL
// back buffer.
#pragma once

#include "gui/fltk/Fl_Group.h"

class Fl_Window;

// A damaged rectangle, window coordinates.
struct Fl_Region_Rect {
    int x, y, w, h;
};

// The record of a shown window (in practice one).
class Fl_X {
public:
    // Counts the shows that made a record, from 1.
    int xid = 0;
    Fl_Window* w = nullptr;
    // Bookkeeping only: every frame redraws the whole window.
    Fl_Region_Rect* region = nullptr;
    Fl_X* next = nullptr;
    // Non-zero keeps the redraw request raised instead of flushing.
    int wait_for_expose = 0;

    void free_region() {
        delete region;
        region = nullptr;
    }

    // The most recently shown window's record.
    static inline Fl_X* first = nullptr;
    static Fl_X* i(const Fl_Window* w);
};

// The window: a group of window type that flushes its tree each frame and
// sets the mouse cursor.
class Fl_Window : public Fl_Group {
public:
    Fl_Window(int w, int h, const char* label = nullptr);
    Fl_Window(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Window() override;

    void layout() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;
    // Creates the shown record when there is none; in every case requests a
    // full redraw and a layout.
    void show() override;
    void hide() override;
    Fl_Window* as_window() override { return this; }
    // Draws the tree unclipped, after laying it out when needed.
    virtual void flush();
    // Sets the mouse cursor: a kind of Fl_Cursor_Kind, 0 for the default.
    virtual void cursor(int kind);

    bool shown() const { return i_ != nullptr; }
    int default_cursor() const { return default_cursor_; }
    void default_cursor(int kind) { default_cursor_ = kind; }
    // Hides the window.
    static void default_callback(Fl_Widget* window, void* data);

protected:
    void draw() override;

private:
    friend class Fl_X;
    void init();

    Fl_X* i_ = nullptr;
    int default_cursor_ = 0;
};

// Cursor kinds the program uses; any other kind shows the arrow.
enum Fl_Cursor_Kind : int {
    FL_CURSOR_DEFAULT = 0,
    FL_CURSOR_MOVE_IMAGE = 27,
    FL_CURSOR_HAND = 31,
    FL_CURSOR_ARROW = 35,
    FL_CURSOR_CROSS = 66,
    FL_CURSOR_WAIT = 76,
    FL_CURSOR_INSERT = 77,
    FL_CURSOR_NS = 78,
    FL_CURSOR_WE = 79,
    FL_CURSOR_NONE_ALLOWED = 254,
};

// The window currently drawn into.
inline Fl_Window* fl_window = nullptr;
