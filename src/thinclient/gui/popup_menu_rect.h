// What a form control that opens popups below its own parts (a grid or a
// tree: the current cell or node) tells a popup about where to open.
#pragma once

namespace forms {

// A control whose popups open at a rectangle of its own choosing.
class PopupMenuRect {
public:
    virtual ~PopupMenuRect() = default;
    // Work-area coordinates, inclusive edges.
    virtual void popupMenuRect(int& left, int& top, int& right, int& bottom) = 0;
};

}  // namespace forms
