// What the task listener needs of its wait window. The wait window
// implements it and installs its factory; without a factory tasks run and
// end without a window. Tests install a recording one.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

class TaskListener;

// The listener's view of its one wait window.
class WaitWindowView {
public:
    virtual ~WaitWindowView() = default;

    virtual bool visible() const = 0;
    // Shows it as the top modal window: modal result 0, the focused widget
    // remembered, the default button focused.
    virtual void showModal() = 0;
    // Rereads the listener's descriptors (rows, status, buttons).
    virtual void updateFromTasks() = 0;
    virtual void clearLog() = 0;
    // Appends a line (a line feed first when the log is not empty), shows
    // the details toggle and opens the log area the first time.
    virtual void appendLog(const char* line) = 0;
    // Shows the result of the operation: sync state 1.
    virtual void beginSync(const adt::LongString& text, bool interrupted, bool error) = 0;
    // 0 nothing pending, 1 a result waits for the user, 2 the user pressed
    // the continue/close button while several tasks were listed.
    virtual int syncState() const = 0;
    virtual void setSyncState(int state) = 0;
    // 0 while the user has not closed it.
    virtual int modalResult() const = 0;
    // The stop confirmation is open and visible.
    virtual bool confirmationVisible() const = 0;
    // The owner frees the window: its close paths must not delete it.
    virtual void setAsyncFreeWnd(bool value) = 0;
    virtual bool isWaitingForUser(bool anyCount) const = 0;
    virtual void setYieldFlag() = 0;
    // Hides it if visible, resets it and ends it with modal result 2, as the
    // user's Отмена would; its result handling may delete it through
    // TaskListener::closeWaitWindow, so the caller touches it no more.
    virtual void dismiss() = 0;
};

// Makes the wait window of a listener, hidden.
using WaitWindowFactory = WaitWindowView* (*)(TaskListener& listener);
void setWaitWindowFactory(WaitWindowFactory factory);
WaitWindowFactory waitWindowFactory();

}  // namespace gui
