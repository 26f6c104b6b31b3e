// The widget library's interface of text-accepting widgets, as the
// platform layer sees it: where the text-input area is, so that the input
// method's candidate window can be placed beside the caret.
#pragma once

namespace gui {

// Implemented by widgets that take typed text.
class IPasteInputReceiver {
public:
    virtual ~IPasteInputReceiver() = default;
    // The text-input area in window coordinates: x, y, width, height, the
    // caret's horizontal offset in it and a vertical offset.
    virtual void textInputArea(int& x, int& y, int& w, int& h, int& caretX, int& offsetY) = 0;
};

}  // namespace gui
