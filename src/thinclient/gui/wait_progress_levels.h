// The progress a server reports for a running request, shown as tasks of
// a wait-window stack: the request's own task is the outermost level and
// every level the server opens is a task entered above it. The items are
// those a request hands its wait window (the partial-result language): 1
// caption, 2 text, 8 title, 3 a log line, 4, 5 and 6 the progress minimum,
// maximum and position, 11 a level opens, 12 the innermost one closes.
//
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "core/wait_tasks_task.h"

namespace gui {

class WaitWindowDependencies;

// The levels one wait shows, on top of its own started task.
class WaitProgressLevels {
public:
    WaitProgressLevels(WaitWindowDependencies& set, adt::SharedPtr<core::Task> base);
    // Leaves the levels still open.
    ~WaitProgressLevels();
    WaitProgressLevels(const WaitProgressLevels&) = delete;
    WaitProgressLevels& operator=(const WaitProgressLevels&) = delete;

    // The levels shown, the request's own task included; -1 until the first
    // items arrived, which asks for everything.
    int knownDepth() const { return _applied ? int(_levels.count()) : -1; }
    // Applies the items to the levels. A task refresh that finds the work
    // stopped by the user throws, as every refresh does.
    void apply(const uint8_t* data, size_t size);
    // The server gave the request's own level a text: it replaces the
    // request's state text.
    bool serverTextShown() const { return _serverText; }
    // Takes the levels the server opened off the stack.
    void closeLevels();

private:
    core::Task& innermost() { return *_levels[_levels.count() - 1]; }
    void openLevel();
    void closeInnermost();

    WaitWindowDependencies& _set;
    adt::Array<adt::SharedPtr<core::Task>> _levels;
    bool _applied = false;
    bool _serverText = false;
};

}  // namespace gui
