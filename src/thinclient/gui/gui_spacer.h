// An empty widget that only takes room: group boxes, windows and panels put
// spacers between or around their children to keep distances.
#pragma once

#include "gui_widget.h"

namespace gui {

// Draws nothing and takes no events; a docked spacer keeps its place in its
// side's docking order like any other child.
class Spacer : public Widget<Fl_Widget> {
public:
    // size x size pixels at (0, 0), no parent, no label.
    explicit Spacer(int size);

protected:
    void draw() override {}
    int handle(int) override { return 0; }
};

}  // namespace gui
