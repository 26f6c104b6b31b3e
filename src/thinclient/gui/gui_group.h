// The library's container. Its children are placed either by a layout
// object the group owns, or by the fixed layout: docked to the edges in
// the order of their edge distances, filling the rest, centred, or
// following their anchors; everything else keeps its designed place.
//
// Layout is lazy: geometry changes and requests set layout-damage bits,
// and the window's next layout pass lays out only what is marked. A layout
// object that is not yet stable gets another pass from a zero-delay
// timeout. UI thread only.
#pragma once

#include "gui_layout.h"
#include "gui_widget.h"

namespace gui {

// A group that lays its children out.
class Group : public Widget<Fl_Group>, public LayoutContainer {
public:
    // Groups the library makes for its own windows and panels.
    static constexpr int kDefaultSizeKind = 9;

    // No parent, no box; the toolkit's current group stays reset, so the
    // group never collects children by itself.
    explicit Group(int sizeKind = kDefaultSizeKind);
    ~Group() override;

    // Takes the layout object over (null: back to the fixed layout), deletes
    // the previous one and asks for a full relayout.
    void setLayout(Layout* layout);
    Layout* layoutObject() const { return _layout; }
    // Appends the child; under a layout object it becomes layout-managed.
    Group& add(Fl_Widget* child);
    // Takes every child out without deleting it, first to last; owners of
    // member widgets call it before the group would delete them.
    void detachChildren();

    bool noArrowNavigation() const { return _noArrowNavigation; }
    void setNoArrowNavigation(bool on) { _noArrowNavigation = on; }

    // The size limits that follow from the children: what docked children
    // need side by side or stacked, within the group's own limits.
    void sizeRange(int& minW, int& maxW, int& minH, int& maxH);
    // Places the children without a layout object; false when every
    // visible child keeps its designed place.
    bool doFixedLayout();

    // LayoutContainer
    LayoutKind layoutKind() const override { return _layout ? _layout->kind() : LAYOUT_NONE; }

    // ClientSize: the layout object's margins join the insets.
    int clientLeft() const override;
    int clientTop() const override;
    int nonClientWidth() const override;
    int nonClientHeight() const override;
    // After a pending layout: the first visible client-aligned child's
    // rectangle and minimum size, else the group's rectangle and 0, 0.
    void freeArea(int& x, int& y, int& w, int& h, int& minW, int& minH) override;

    // Toolkit operations
    void size_range(int& minW, int& maxW, int& minH, int& maxH) override { sizeRange(minW, maxW, minH, maxH); }
    void layout() override;
    void resize(int x, int y, int w, int h) override;
    int navigation(int key) override;

protected:
    void draw() override;

private:
    // Timeout callback: a full relayout of the group given as data.
    static void relayoutLater(void* group);

    bool _noArrowNavigation = false;
    Layout* _layout = nullptr;
    // A relayout timeout was armed; the destructor removes it.
    bool _relayoutScheduled = false;
};

}  // namespace gui
