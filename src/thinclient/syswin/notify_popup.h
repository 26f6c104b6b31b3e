// The popup list window of the notifications as the model drives it. The
// notification windows implement it and install the factory that makes
// one; until then the model has no window to show.
#pragma once

namespace notify {

// The popup "Оповещения" seen from the model: shown or hidden, refreshed
// when the model changes under it. The model owns it and deletes it when it
// makes a new one and at exit.
class NotifyPopup {
public:
    virtual ~NotifyPopup() = default;
    virtual bool popupVisible() const = 0;
    virtual void hidePopup() = 0;
    // Shows the window inside the main window, not modal.
    virtual void showPopup() = 0;
    // The panel rebuilds its lines, then the counts and the current-row
    // labels follow.
    virtual void refreshPopup() = 0;
    // Position and size, to reopen a new popup at the same place.
    virtual void popupGeometry(int& x, int& y, int& w, int& h) const = 0;
};

// Makes the popup with its caption and geometry (a negative value asks for
// the default); it is shown by the caller.
using NotifyPopupFactory = NotifyPopup* (*)(const char* caption, int x, int y, int w, int h);

}  // namespace notify
