// The small interfaces every widget of the library joins to its toolkit
// class, so that containers size and place it without knowing its concrete
// class: client insets (ClientSize), preferred size (CalcSize) and, from
// the toolkit, docking kind, anchors and grid record (Alignable). Also the
// align-kind and anchor values kept in the toolkit's flag word and the
// default sizes by size kind.
#pragma once

#include <cstdint>

#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/gui_align_info.h"

namespace gui {

// Align kind: flag bits 29-31 of the widget, kept in place (kind k is
// k * 0x20000000). Kind 7 has no name and counts as none.
enum AlignKind : uint32_t {
    WIDGET_ALIGN_NONE = 0,
    WIDGET_ALIGN_LEFT = 0x20000000,    // dock left
    WIDGET_ALIGN_RIGHT = 0x40000000,   // dock right
    WIDGET_ALIGN_TOP = 0x60000000,     // dock top
    WIDGET_ALIGN_BOTTOM = 0x80000000,  // dock bottom
    WIDGET_ALIGN_CLIENT = 0xA0000000,  // fill what the docked ones leave
    WIDGET_ALIGN_CENTER = 0xC0000000,  // centred in the client area
    WIDGET_ALIGN_MASK = 0xE0000000,
};

// Anchors: flag bits 25-28. A widget of kind none anchored exactly left and
// top keeps its designed place when its group lays out.
enum Anchors : uint32_t {
    ANCHOR_LEFT = 0x02000000,
    ANCHOR_TOP = 0x04000000,
    ANCHOR_RIGHT = 0x08000000,
    ANCHOR_BOTTOM = 0x10000000,
    ANCHOR_MASK = 0x1E000000,
    ANCHORS_DEFAULT = ANCHOR_LEFT | ANCHOR_TOP,
};

// The widget's align kind as its flag bits in place.
inline uint32_t widgetAlign(const Fl_Widget& w) {
    return w.flags() & WIDGET_ALIGN_MASK;
}
inline uint32_t widgetAnchors(const Fl_Widget& w) {
    return w.flags() & ANCHOR_MASK;
}
// Kind none (or the unnamed kind 7) with the default anchors: the layouts
// leave such a widget where it was designed.
inline bool keepsDesignedPlace(const Fl_Widget& w) {
    const uint32_t kind = widgetAlign(w);
    return (kind == WIDGET_ALIGN_NONE || kind == WIDGET_ALIGN_MASK) && widgetAnchors(w) == ANCHORS_DEFAULT;
}

// Sides of the designed edge distances (Fl_Widget::margin): how far the
// widget lies from each edge of its parent's client area. They order the
// docked children of a side and drive anchoring.
enum EdgeSide : int { EDGE_LEFT = 0, EDGE_TOP = 1, EDGE_RIGHT = 2, EDGE_BOTTOM = 3 };

// Default sizes of the size kinds 0..10 that widget constructors take:
// labels use 5, memos 6, the library's groups 9, windows 10.
constexpr int kSizeKindCount = 11;
constexpr int kSizeKindWidth[kSizeKindCount] = {0, 10, 15, 15, 18, 120, 100, 120, 640, 320, 640};
constexpr int kSizeKindHeight[kSizeKindCount] = {0, 10, 15, 17, 18, 20, 26, 30, 40, 240, 480};
// The size kind's width and height; a kind outside 0..10 is a programming
// error.
int sizeKindWidth(int sizeKind);
int sizeKindHeight(int sizeKind);

// The client-area interface: the insets between a widget's rectangle and
// the room its content (or its children) may take.
class ClientSize {
public:
    virtual ~ClientSize() = default;
    // Box dx + horizontal padding (a group with a layout object adds the
    // layout's left margin).
    virtual int clientLeft() const = 0;
    // Box dy + vertical padding (plus the layout's top margin).
    virtual int clientTop() const = 0;
    // Box dw + 2 x horizontal padding (plus the layout's left and right
    // margins).
    virtual int nonClientWidth() const = 0;
    // Box dh + 2 x vertical padding (plus the top and bottom margins).
    virtual int nonClientHeight() const = 0;
    // The widget's rectangle reduced by the insets, in window coordinates.
    virtual void clientArea(int& x, int& y, int& w, int& h) const = 0;
    // The room a client-aligned child may take and that child's minimum
    // size: a plain widget gives its own rectangle and 0, 0.
    virtual void freeArea(int& x, int& y, int& w, int& h, int& minW, int& minH) = 0;
    virtual Fl_Group* parentGroup() const = 0;
    // True only when this widget itself is the toolkit's below-mouse widget,
    // not when the mouse is over one of its children.
    virtual bool isUnderMouse() const = 0;
    // The margins a form control keeps around itself when its group docks
    // it: left, top, right, bottom. Plain widgets have none.
    virtual void formMargins(int& left, int& top, int& right, int& bottom) const {
        left = top = right = bottom = 0;
    }
};

// The preferred-size interface.
class CalcSize {
public:
    virtual ~CalcSize() = default;
    // Default: the current width.
    virtual int calcWidth() = 0;
    // Default: the current height.
    virtual int calcHeight() = 0;
    // Default: (calcWidth(), calcHeight()), whatever was passed in.
    virtual void calcSize(int& w, int& h) = 0;
    // Resizes the widget at its position to what calcSize gives, starting
    // from its current size.
    virtual void applyCalcSize() = 0;
};

// The widget's client-area interface, or null for a toolkit widget that is
// not one of the library's.
inline ClientSize* clientSizeOf(Fl_Widget* w) {
    return dynamic_cast<ClientSize*>(w);
}

}  // namespace gui
