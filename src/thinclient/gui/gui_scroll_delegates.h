// The small interfaces through which scrolling widgets hand events and
// "make this visible" requests to ancestors that are not scrollables
// themselves, and through which a drag handle (a splitter) tells the scroll
// bars below it to give way.
#pragma once

#include <cstdint>

class Fl_Widget;

namespace gui {

// A request to make a rectangle visible, passed from the focused widget up
// through its ancestors.
struct ScrollRequest {
    // Nonzero: scrollables pass the request on without scrolling for it.
    int32_t flag = 0;
    // The rectangle in window coordinates.
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// An ancestor that is not a scrollable but takes the events and requests
// that scrollables pass up (the main window).
class ScrollableDelegate {
public:
    virtual ~ScrollableDelegate() = default;
    // Nonzero when the event was used.
    virtual int handleScrollEvent(int event) = 0;
    // Default: the request goes on to this widget's own ancestors.
    virtual bool ensureVisible(const ScrollRequest& request);
};

// A widget with a drag handle (the splitter): while the pointer is on the
// handle, the scroll bars of the widget below neither expand nor take the
// pointer.
class Draggable {
public:
    virtual ~Draggable() = default;
    virtual bool isOverHandle() = 0;
};

// The owner of a page slider: widgets and enclosing scrollables hand it the
// mouse events so that swipes over page content move the pages.
class SliderDelegate {
public:
    virtual ~SliderDelegate() = default;
    // Nonzero (in its low byte) when the slider used the event.
    virtual int forwardSlideEvent(int event) = 0;
};

// Walks the ancestors of widget; the first scrollable or scroll delegate
// answers with its ensureVisible. False when there is none.
bool passRequestUp(Fl_Widget* widget, const ScrollRequest& request);

}  // namespace gui
