// A small square handle on one compass point of a target widget that
// resizes the target by dragging: while the mouse is held it shows a
// rubber-band rectangle, and its host applies the result on release.
#pragma once

#include <cstdint>

#include "gui_widget.h"

namespace gui {

class Hotbox;

// The owner of a set of hotboxes (the parent group) that receives their
// drags and decides what a resize does to the target.
class HotboxHost {
public:
    virtual ~HotboxHost() = default;
    virtual void hotboxDragStarted(Hotbox* hotbox) = 0;
    virtual void hotboxApply(Hotbox* hotbox, Fl_Widget* target, int x, int y, int w, int h) = 0;
    virtual void hotboxDragEnded(Hotbox* hotbox) = 0;
};

// A resize handle sitting on one of the eight compass points of its target.
class Hotbox : public Widget<Fl_Widget> {
public:
    // Compass points, clockwise from the top-left corner.
    enum Position : int32_t {
        kTopLeft = 0,
        kTopCentre = 1,
        kTopRight = 2,
        kRightMiddle = 3,
        kBottomRight = 4,
        kBottomCentre = 5,
        kBottomLeft = 6,
        kLeftMiddle = 7,
    };
    // The smallest rubber band, and how close its left and top edges may
    // come to the target's right and bottom edges.
    static constexpr int kMinSize = 8;
    static constexpr int kSize = 6;
    // Shares the OVERLAY bit, so the parent draws the rubber band exactly
    // while a drag is in progress.
    static constexpr unsigned kDraggingFlag = 0x1000000;

    // Joins parent (whose host interface, when it has one, receives the
    // drags) as a 6 x 6 handle at position on target.
    Hotbox(Fl_Group* parent, int32_t position, Fl_Widget* target);

    // Follows the target: hidden while there is none or it is hidden,
    // otherwise centred on the position's anchor point and shown.
    void reposition();

    int32_t position() const { return _position; }
    Fl_Widget* target() const { return _target; }
    void setTarget(Fl_Widget* target) { _target = target; }
    HotboxHost* host() const { return _host; }
    bool dragging() const { return (flags() & kDraggingFlag) != 0; }
    void rubberBand(int& x, int& y, int& w, int& h) const {
        x = _bandX;
        y = _bandY;
        w = _bandW;
        h = _bandH;
    }
    int alpha() const { return _alpha; }
    void setAlpha(int alpha) { _alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }
    void setColors(Fl_Color border, Fl_Color innerBorder, Fl_Color fill) {
        _borderColor = border;
        _innerBorderColor = innerBorder;
        _fillColor = fill;
    }

    // The window cursor a position shows while the mouse is over it.
    static int cursorFor(int32_t position);

    void layout() override;
    void draw() override;
    void draw_overlay() override;
    int handle(int event) override;

private:
    void updateRubberBand();
    void endDrag();

    int32_t _position = kTopLeft;
    Fl_Widget* _target = nullptr;
    HotboxHost* _host = nullptr;
    int _pressX = 0, _pressY = 0;
    int _bandX = 0, _bandY = 0, _bandW = 0, _bandH = 0;
    int _targetX = 0, _targetY = 0, _targetW = 0, _targetH = 0;
    int _alpha = 127;
    Fl_Color _borderColor = FL_BLACK;
    Fl_Color _innerBorderColor = 0xFFCC0000;
    Fl_Color _fillColor = 0x99666600;
};

}  // namespace gui
