// What the notification panel asks of the popup window it lies in: the
// counts and the received labels, the toolbar state, postponing, and
// closing after a notification was executed. The popup implements it; a
// panel without one does only what needs no window.
#pragma once

#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"

namespace gui {

// The window around a notification panel.
class NotifyPanelOwner {
public:
    virtual ~NotifyPanelOwner() = default;
    // "Тем: …\tОповещений: …/…" and the tab-line button's tooltip.
    virtual void updateCounts() = 0;
    // The toolbar's enabled and pressed states for the panel's current row.
    virtual void updateToolbar() = 0;
    // The received bar shown with the text, or hidden.
    virtual void showReceived(const adt::LongString& text) = 0;
    virtual void hideReceived() = 0;
    // The panel's lines rebuilt, the counts and the received label.
    virtual void refresh() = 0;
    // A postpone command (NotifyPostpone1Min to NotifyPostponeManual).
    virtual void runPostponeCommand(int command) = 0;
    // Ends the window with the result: Escape gives 2, an executed
    // notification 8.
    virtual void closeWithResult(int result) = 0;
};

}  // namespace gui
