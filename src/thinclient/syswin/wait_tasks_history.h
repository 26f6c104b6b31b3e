// The record change history window's long work shown as tasks of the
// process-wide wait-window task stack.
#pragma once

namespace gui {

// Installs the provider that maps the history window's waits onto the
// process-wide task stack (a class-1 task each).
void installStackHistoryWaitTasks();

}  // namespace gui
