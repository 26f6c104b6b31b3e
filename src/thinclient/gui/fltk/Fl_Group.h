// The toolkit's container: an ordered list of children that it hands events
// to, keeps the keyboard focus in, lays out and draws. Resizing a group only
// moves its children; placing them is the layout's job. UI thread only.
#pragma once

#include "adt/adt_assert.h"
#include "gui/fltk/Fl_Widget.h"

// A widget that owns child widgets.
class Fl_Group : public Fl_Widget {
public:
    // At (0, 0): a group is placed later by resize or by its parent's layout.
    // The new group becomes current.
    Fl_Group(int w, int h, const char* label = nullptr);
    // As above, then moved to (x, y).
    Fl_Group(int x, int y, int w, int h, const char* label = nullptr);
    ~Fl_Group() override;

    void layout() override;
    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;
    Fl_Group* as_group() override { return this; }
    // Moves the focus among the children for an arrow key; 1 when it moved.
    virtual int navigation(int key);

    // The group new widgets go into, or null.
    static Fl_Group* current() { return current_; }
    static void current(Fl_Group* g) { current_ = g; }
    void begin() { current_ = this; }
    void end() { current_ = parent(); }

    int children() const { return children_; }
    // The child at n; out of range is a programming error.
    Fl_Widget* child(int n) const {
        ADT_ASSERT_TEXT(n >= 0, "n >= 0");
        ADT_ASSERT_TEXT(n < children_, "n < children_");
        return array()[n];
    }
    Fl_Widget* const* array() const {
        return children_ <= 1 ? reinterpret_cast<Fl_Widget* const*>(&array_)
                              : static_cast<Fl_Widget* const*>(array_);
    }
    // The child's index, or children() when absent.
    int find(const Fl_Widget* o) const;
    int find(const Fl_Widget& o) const { return find(&o); }

    // Puts o before the child at index, taking it from its old parent.
    void insert(Fl_Widget& o, int index);
    void insert(Fl_Widget& o, Fl_Widget* before) { insert(o, find(before)); }
    void add(Fl_Widget& o) { insert(o, children_); }
    void add(Fl_Widget* o) { add(*o); }
    // Takes a child out without deleting it; nothing for a bad index or a
    // widget that is not a child.
    void remove(int index);
    void remove(Fl_Widget& o);
    void remove(Fl_Widget* o) { remove(*o); }
    // Deletes every child.
    void clear();

    Fl_Widget* saved_focus() const { return savedfocus_; }
    bool clip_children() const { return (flags() & CLIP_CHILDREN) != 0; }
    void clip_children(bool on) { on ? set_flag(CLIP_CHILDREN) : clear_flag(CLIP_CHILDREN); }

    // Draws a damaged child now (partial updates of the widget library).
    void update_child(Fl_Widget& widget) const;
    // Draws a child's label that lies outside it, in the room between the
    // child and the group's edge.
    void draw_outside_label(const Fl_Widget& widget) const;

    // The navigation key of the current key event: arrows as they are, Tab
    // as right (left with Shift); 0 with Ctrl, Alt or Meta held.
    static int navkey();

protected:
    // Every visible child drawn whole, outside labels, then overlays.
    void draw_children();
    // Delivers an event to one child, in its coordinates when it is a window.
    int send(Fl_Widget* o, int event);

private:
    friend class Fl_Widget;

    int handle_focus();
    int handle_pointer_enter(int event);
    int handle_dnd(int event);
    // Offers the event to the children that take events, last to first,
    // those inside the event position first.
    int send_inside_then_outside(int event);

    // One child: the child itself; two or more: an array of them.
    void* array_ = nullptr;
    Fl_Widget* savedfocus_ = nullptr;
    int children_ = 0;

    static inline Fl_Group* current_ = nullptr;
};
