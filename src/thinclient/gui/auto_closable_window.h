// Marks in-app windows that close themselves when what they show is over
// (the connection state window, popups of the shell); the main window
// treats them apart from ordinary dialogs when it closes.
#pragma once

namespace gui {

class AutoClosableWindow {
public:
    virtual ~AutoClosableWindow() = default;
};

}  // namespace gui
