// The base of every on-screen element: geometry with size limits and the
// layout protocol, the label, colours, the callback and its conditions,
// damage, activation, visibility and keyboard focus.
//
// Coordinates are relative to the window that holds the widget: a child of
// a group is not offset by the group's position. UI thread only.
#pragma once

#include <cstdint>

#include "gui/fltk/Enumerations.h"
#include "gui/fltk/Fl.h"

class Fl_Widget;
class Fl_Group;
class Fl_Window;
class Fl_Gl_Window;
class Fl_Image;

typedef void(Fl_Callback)(Fl_Widget* widget, void* data);
typedef Fl_Callback* Fl_Callback_p;

// A widget's label: text, images, font, colour, alignment and type.
struct Fl_Label {
    const char* value = nullptr;
    Fl_Image* image = nullptr;
    // Image for the inactive look.
    Fl_Image* deimage = nullptr;
    Fl_Font font = 0;
    Fl_Fontsize size = FL_NORMAL_SIZE;
    Fl_Color color = FL_FOREGROUND_COLOR;
    Fl_Align align_ = FL_ALIGN_CENTER;
    uchar type = FL_NORMAL_LABEL;

    // Draws the label in the rectangle with the alignment; a normal label
    // is the text laid out in the box in its font and colour.
    void draw(int X, int Y, int W, int H, Fl_Align align) const;
};

// One postponed geometry change (Fl_Widget::resize_detached).
struct Fl_Resize_Record {
    Fl_Widget* widget = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
};

// The base of every widget; concrete widgets override draw and handle.
class Fl_Widget {
public:
    // Bits of flags_ that the toolkit uses.
    enum : unsigned {
        INACTIVE = 0x00000001,
        INVISIBLE = 0x00000002,
        OUTPUT = 0x00000004,
        NON_MODAL = 0x00000020,
        SHORTCUT_LABEL = 0x00000040,
        CHANGED = 0x00000080,
        VISIBLE_FOCUS = 0x00000200,
        COPIED_LABEL = 0x00000400,
        CLIP_CHILDREN = 0x00000800,
        MODAL = 0x00004000,
        COPIED_TOOLTIP = 0x00020000,
        // Set on children of a group that owns a layout object.
        LAYOUT_MANAGED = 0x00400000,
        TAB_STOP = 0x00800000,
        // The parent group calls draw_overlay after all its children.
        OVERLAY = 0x01000000,
        // Anchors and align kind, read by the widget library's layouts.
        ANCHOR_MASK = 0x1E000000,
        ALIGN_KIND_MASK = 0xE0000000,
        ALIGN_KIND_SHIFT = 29,
    };
    static constexpr unsigned kDefaultFlags = VISIBLE_FOCUS | TAB_STOP | 0x06000000;

    // Option bits.
    enum : uchar {
        // Keyboard events stop at this widget: its ancestors never see them.
        OPTION_KEYS_STOP_HERE = 0x01,
        // The group is handing out focus (guards a nested FL_FOCUS).
        OPTION_GIVING_FOCUS = 0x02,
    };

    Fl_Widget(const Fl_Widget&) = delete;
    Fl_Widget& operator=(const Fl_Widget&) = delete;

    // Virtual operations, in slot order -----------------------------------

    // The size limits; 0 or less means none.
    virtual void size_range(int& minw, int& maxw, int& minh, int& maxh);
    virtual ~Fl_Widget();
    // Turns geometry changes into a redraw and clears the layout damage.
    virtual void layout();
    virtual void set_tab_stop(bool on);
    virtual void draw() = 0;
    // Drawn after all siblings when the overlay flag is set.
    virtual void draw_overlay() {}
    virtual int handle(int event);
    // A new press arrived while this widget was still pushed (reason 1).
    virtual void cancel_drag(int reason) {}
    // Clamps the size to the limits, stores the geometry and marks the
    // layout damage of the change.
    virtual void resize(int x, int y, int w, int h);
    virtual void relayout(uchar bits);
    virtual const char* tooltip() const { return tooltip_; }
    virtual void show();
    virtual void hide();
    virtual Fl_Group* as_group() { return nullptr; }
    virtual Fl_Window* as_window() { return nullptr; }
    virtual Fl_Gl_Window* as_gl_window() { return nullptr; }

    // Geometry ------------------------------------------------------------

    int x() const { return x_; }
    int y() const { return y_; }
    int w() const { return w_; }
    int h() const { return h_; }
    void position(int X, int Y) { resize(X, Y, w_, h_); }
    void size(int W, int H) { resize(x_, y_, W, H); }
    // Applies a postponed resize with the widget out of its parent for the
    // moment, so the parent is not told; lays out when needed.
    static void resize_detached(const Fl_Resize_Record& record);

    int min_w() const { return min_w_; }
    int max_w() const { return max_w_; }
    int min_h() const { return min_h_; }
    int max_h() const { return max_h_; }
    void size_limits(int minw, int maxw, int minh, int maxh) {
        min_w_ = int16_t(minw);
        max_w_ = int16_t(maxw);
        min_h_ = int16_t(minh);
        max_h_ = int16_t(maxh);
    }

    uchar layout_damage() const { return layout_damage_; }
    void layout_damage(uchar bits) { layout_damage_ = bits; }
    // The size a self-sizing widget (a label) publishes for the grid layout;
    // 0 or less is unset, and the current size counts.
    int preferred_w() const { return preferred_w_; }
    int preferred_h() const { return preferred_h_; }
    void preferred_size(int W, int H) {
        preferred_w_ = int16_t(W);
        preferred_h_ = int16_t(H);
    }

    // Fields of the widget library's layouts, stored only here.
    // Margins: left, top, right, bottom.
    int margin(int side) const { return margins_[side & 3]; }
    void margin(int side, int value) { margins_[side & 3] = int16_t(value); }
    int grid_column() const { return grid_column_; }
    int grid_row() const { return grid_row_; }
    void grid_cell(int column, int row) {
        grid_column_ = int16_t(column);
        grid_row_ = int16_t(row);
    }
    unsigned anchors() const { return flags_ & ANCHOR_MASK; }
    void anchors(unsigned bits) { flags_ = (flags_ & ~unsigned(ANCHOR_MASK)) | (bits & ANCHOR_MASK); }
    // Align kind 0-7 (0 none, 1/2 dock left/right, 3/4 top/bottom, 5 fill).
    int align_kind() const { return int(flags_ >> ALIGN_KIND_SHIFT); }
    void align_kind(int kind) {
        flags_ = (flags_ & ~unsigned(ALIGN_KIND_MASK)) | (unsigned(kind & 7) << ALIGN_KIND_SHIFT);
    }

    // Tree ----------------------------------------------------------------

    Fl_Group* parent() const { return parent_; }
    void parent(Fl_Group* p) { parent_ = p; }
    // The nearest window that is this widget or holds it, or null.
    Fl_Window* window() const;
    Fl_Window* top_window() const;
    // Whether w is this widget or lies inside it.
    bool contains(const Fl_Widget* w) const;
    // Whether this widget is w or lies inside w.
    bool inside(const Fl_Widget* w) const { return w ? w->contains(this) : false; }

    // Type, box and colours -----------------------------------------------

    uchar type() const { return type_; }
    void type(uchar t) { type_ = t; }
    Fl_Boxtype box() const { return box_; }
    void box(Fl_Boxtype t) { box_ = uchar(t); }
    Fl_Color color() const { return color_; }
    void color(Fl_Color c) { color_ = c; }
    void color(Fl_Color bg, Fl_Color sel) {
        color_ = bg;
        color2_ = sel;
    }
    Fl_Color selection_color() const { return color2_; }
    void selection_color(Fl_Color c) { color2_ = c; }

    // Label ---------------------------------------------------------------

    const char* label() const { return label_.value; }
    // Stores the pointer (not copied), freeing a private copy first.
    void label(const char* text);
    void label(Fl_Labeltype type, const char* text) {
        label_.type = uchar(type);
        label(text);
    }
    // Stores a private copy; null frees the copy and leaves no label.
    void copy_label(const char* text);
    Fl_Labeltype labeltype() const { return label_.type; }
    void labeltype(Fl_Labeltype t) { label_.type = uchar(t); }
    Fl_Color labelcolor() const { return label_.color; }
    void labelcolor(Fl_Color c) { label_.color = c; }
    Fl_Font labelfont() const { return label_.font; }
    void labelfont(Fl_Font f) { label_.font = f; }
    Fl_Fontsize labelsize() const { return label_.size; }
    void labelsize(Fl_Fontsize s) { label_.size = s; }
    Fl_Align align() const { return label_.align_; }
    void align(Fl_Align a) { label_.align_ = a; }
    Fl_Image* image() const { return label_.image; }
    void image(Fl_Image* img) { label_.image = img; }
    Fl_Image* deimage() const { return label_.deimage; }
    void deimage(Fl_Image* img) { label_.deimage = img; }

    // The character marked with '&' in a label ("&&" is a plain '&'), 0
    // when none is.
    static unsigned int label_shortcut(const char* t);
    // Whether the event text's first character is exactly t's marked one.
    static int test_shortcut(const char* t);

    // Tooltip and label options ---------------------------------------------

    // The tooltip text as stored.
    const char* tooltip_text() const { return tooltip_; }
    // Sets the tooltip to text as it is (not copied), or to a private copy;
    // the first call arms the tooltips' hooks.
    void tooltip(const char* text);
    void copy_tooltip(const char* text);
    uchar rich_tooltip() const { return rich_tooltip_; }
    void rich_tooltip(uchar on) { rich_tooltip_ = on; }
    uchar symbol_label() const { return symbol_label_; }
    void symbol_label(uchar on) { symbol_label_ = on; }
    uchar option_bits() const { return options_; }
    void option_bits(uchar bits) { options_ = bits; }

    // Callback ----------------------------------------------------------------

    Fl_Callback_p callback() const { return callback_; }
    void callback(Fl_Callback* cb, void* p) {
        callback_ = cb;
        user_data_ = p;
    }
    void callback(Fl_Callback* cb) { callback_ = cb; }
    void* user_data() const { return user_data_; }
    void user_data(void* v) { user_data_ = v; }
    long argument() const { return long(reinterpret_cast<intptr_t>(user_data_)); }
    void argument(long v) { user_data_ = reinterpret_cast<void*>(intptr_t(v)); }
    uchar when() const { return when_; }
    void when(uchar w) { when_ = w; }
    // Calls the callback (when there is one) while watching this widget for
    // deletion; afterwards clears the changed flag unless the callback is
    // the default one.
    void do_callback() { do_callback(this, user_data_); }
    void do_callback(Fl_Widget* o, void* arg = nullptr);
    void do_callback(Fl_Widget* o, long arg) { do_callback(o, reinterpret_cast<void*>(intptr_t(arg))); }
    // Does nothing; windows have their own.
    static void default_callback(Fl_Widget* widget, void* data);

    // Flags, visibility and activation ----------------------------------------

    unsigned flags() const { return flags_; }
    void set_flag(unsigned c) { flags_ |= c; }
    void clear_flag(unsigned c) { flags_ &= ~c; }
    bool visible() const { return !(flags_ & INVISIBLE); }
    // Visible together with every ancestor.
    bool visible_r() const;
    void set_visible() { flags_ &= ~unsigned(INVISIBLE); }
    void clear_visible() { flags_ |= INVISIBLE; }
    bool active() const { return !(flags_ & INACTIVE); }
    // Active together with every ancestor.
    bool active_r() const;
    void activate();
    void deactivate();
    bool output() const { return (flags_ & OUTPUT) != 0; }
    void set_output() { flags_ |= OUTPUT; }
    void clear_output() { flags_ &= ~unsigned(OUTPUT); }
    // Neither inactive, invisible nor output only.
    bool takesevents() const { return !(flags_ & (INACTIVE | INVISIBLE | OUTPUT)); }
    bool changed() const { return (flags_ & CHANGED) != 0; }
    void set_changed() { flags_ |= CHANGED; }
    void clear_changed() { flags_ &= ~unsigned(CHANGED); }
    bool tab_stop() const { return (flags_ & TAB_STOP) != 0; }
    bool overlay() const { return (flags_ & OVERLAY) != 0; }
    void overlay(bool on) { on ? set_flag(OVERLAY) : clear_flag(OVERLAY); }
    unsigned visible_focus() const { return flags_ & VISIBLE_FOCUS; }
    void visible_focus(int v) { v ? set_flag(VISIBLE_FOCUS) : clear_flag(VISIBLE_FOCUS); }
    void set_visible_focus() { set_flag(VISIBLE_FOCUS); }
    void clear_visible_focus() { clear_flag(VISIBLE_FOCUS); }

    // Focus -------------------------------------------------------------------

    // Takes the keyboard focus when the widget may and wants it; 1 then.
    int take_focus();

    // Damage ------------------------------------------------------------------

    uchar damage() const { return damage_; }
    void clear_damage(uchar c = 0) { damage_ = c; }
    void redraw() { damage(FL_DAMAGE_ALL); }
    void redraw_label() { redraw(); }
    // The label text's extent in its font and size, lines unwrapped; 0, 0
    // without text or for a label of no type.
    void measure_label(int& w, int& h) const;
    void damage(uchar bits);
    void damage(uchar bits, int X, int Y, int W, int H);

    // Drawing -----------------------------------------------------------------

    // The widget's box with its rectangle and colour; nothing for box 0.
    void draw_box() const;
    void draw_box(Fl_Boxtype t, Fl_Color c) const;
    void draw_box(Fl_Boxtype t, int X, int Y, int W, int H, Fl_Color c) const;
    // As draw_box, always in the active look (text inputs).
    void draw_box_active_look(Fl_Boxtype t, int X, int Y, int W, int H, Fl_Color c) const;
    // The dotted keyboard-focus mark inside a box of type t.
    void draw_focus(Fl_Boxtype t, int X, int Y, int W, int H) const;
    void draw_focus() const { draw_focus(box(), x_, y_, w_, h_); }
    // The label inside the box's insets (only labels aligned inside).
    void draw_label() const;
    void draw_label(int X, int Y, int W, int H) const;
    // Draws the label in the rectangle with the alignment, inactive look
    // included; a group uses it for its children's outside labels.
    void draw_label(int X, int Y, int W, int H, Fl_Align align) const;

    // The saved-focus list -------------------------------------------------------

    // Records that owner remembers child as its saved focus; a null child
    // drops owner's records. A null owner is a programming error.
    static void add_saved_focus_list(Fl_Group* owner, Fl_Widget* child);
    // Drops the records naming w: as owner (clearing its saved focus) when
    // as_owner, else as child (clearing each owner's saved focus) and as
    // owner.
    static void release_saved_focus_list(Fl_Widget* w, bool as_owner);

protected:
    Fl_Widget(int x, int y, int w, int h, const char* label = nullptr);

    void x(int v) { x_ = v; }
    void y(int v) { y_ = v; }
    void w(int v) { w_ = v; }
    void h(int v) { h_ = v; }

private:
    friend class Fl_Group;

    Fl_Group* parent_ = nullptr;
    Fl_Callback* callback_ = default_callback;
    void* user_data_ = nullptr;
    int x_, y_, w_, h_;
    Fl_Label label_;
    unsigned flags_ = kDefaultFlags;
    Fl_Color color_ = FL_BACKGROUND_COLOR;
    Fl_Color color2_ = FL_BACKGROUND_COLOR;
    uchar type_ = 0;
    uchar damage_ = 0;
    uchar box_ = FL_NO_BOX;
    uchar when_ = FL_WHEN_RELEASE;
    uchar layout_damage_ = FL_LAYOUT_ALL;
    int16_t margins_[4] = {};
    int16_t max_w_ = 0;
    int16_t min_w_ = 0;
    int16_t max_h_ = 0;
    int16_t min_h_ = 0;
    int16_t grid_column_ = -1;
    int16_t grid_row_ = -1;
    int16_t preferred_w_ = -1;
    int16_t preferred_h_ = -1;
    uchar options_ = 0;
    const char* tooltip_ = nullptr;
    uchar rich_tooltip_ = 0;
    uchar symbol_label_ = 0;
};

inline int Fl::event_inside(const Fl_Widget* w) {
    return w ? event_inside(w->x(), w->y(), w->w(), w->h()) : 0;
}

// Watches a widget for deletion while it lives (event delivery uses it).
class Fl_Widget_Tracker {
public:
    explicit Fl_Widget_Tracker(Fl_Widget* w) : wp_(w) { Fl::watch_widget_pointer(wp_); }
    Fl_Widget_Tracker(const Fl_Widget_Tracker&) = delete;
    Fl_Widget_Tracker& operator=(const Fl_Widget_Tracker&) = delete;
    ~Fl_Widget_Tracker() { Fl::release_widget_pointer(wp_); }

    Fl_Widget* widget() const { return wp_; }
    bool deleted() const { return wp_ == nullptr; }
    bool exists() const { return wp_ != nullptr; }

private:
    Fl_Widget* wp_;
};

// As Fl_Widget_Tracker, but watching starts only when arm() is called: the
// hot loops that mostly look at widgets without calling out pay nothing.
class Fl_Lazy_Tracker {
public:
    explicit Fl_Lazy_Tracker(Fl_Widget* w) : wp_(w) {}
    Fl_Lazy_Tracker(const Fl_Lazy_Tracker&) = delete;
    Fl_Lazy_Tracker& operator=(const Fl_Lazy_Tracker&) = delete;
    ~Fl_Lazy_Tracker() {
        if (armed_) Fl::release_widget_pointer(wp_);
    }
    // From here on a deletion of the widget is seen.
    void arm() {
        if (armed_) return;
        Fl::watch_widget_pointer(wp_);
        armed_ = true;
    }
    bool deleted() const { return wp_ == nullptr; }
    bool exists() const { return wp_ != nullptr; }

private:
    Fl_Widget* wp_;
    bool armed_ = false;
};
