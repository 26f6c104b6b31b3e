// Closing several tabs of the main window's tab strip ("close the tabs to
// the right", "close the other tabs"): one tab at a time, stepped from
// toolkit timeouts, so that a tab that asks the user first is answered
// while the main loop runs. Pinned tabs and the home tab stay. At most one
// process runs at a time. UI thread only.
#pragma once

#include "adt/adt_ptr.h"
#include "core/core_tasks.h"
#include "gui/fltk/Fl_Widget.h"

namespace gui {

class ChromeTabLine;
class ChromeTabs;

// The state machine that closes the tabs; see the file comment.
class CloseTabProcess : public adt::RcObject {
public:
    enum State : int { CloseOthers = 0, CloseRight = 1, Finished = 2 };

    CloseTabProcess(ChromeTabLine* line, int state);

    // Makes a process for the line and runs its first step, unless one
    // runs already.
    static void start(ChromeTabLine* line, int state);
    // The running process, or null.
    static CloseTabProcess* running();
    // One step of the running process; posts itself again while it waits.
    static void step(void* unused);

    // Finished once the state is Finished; Wait while a tab decides.
    core::AsyncResult process();
    // One pass over the tabs.
    core::AsyncResult doCloseTabs();

    int state() const { return _state; }

private:
    int _state = Finished;
    ChromeTabLine* _line = nullptr;
    // The line may go while the process waits: then the process ends.
    Fl_Widget_Tracker _lineWatch;
    ChromeTabs* _strip = nullptr;
    int _expectedChildCount = -1;
    int _waitingTab = -1;
};

}  // namespace gui
