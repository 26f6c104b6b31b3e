#include "syswin/waiter.h"

#include "adt/adt_assert.h"
#include "gui/wait_tasks.h"
#include "gui/wait_tasks_window.h"

namespace tools {

Waiter::~Waiter() {
    if (_started && _task) {
        _started = false;
        gui::processWaitWindowDependencies().finishTask();
    }
    _task.reset();
}

adt::SharedPtr<core::Task> Waiter::start() {
    if (_started || _task) return adt::SharedPtr<core::Task>();
    _started = true;
    gui::WaitWindowDependencies& deps = gui::processWaitWindowDependencies();
    gui::WWTasks& tasks = deps.tasks();
    // An idle single task is taken over rather than stacked on: first made
    // the neutral class, then the waiter's (the first may find it so).
    tasks.replaceIdle(0);
    if (tasks.replaceIdle(_taskClass) && tasks.current()) _task = tasks.current();
    if (!_task) _task = tasks.enter(_parameter, _taskClass);
    deps.leaveMark = tasks.count();
    if (!_task->isStarted()) _task->start(_parameter);
    return _task;
}

core::AsyncResult Waiter::waitClosed() {
    if (!_task || !_task->isStarted()) return core::AsyncResult::Done;
    gui::WaitWindowDependencies& deps = gui::processWaitWindowDependencies();
    gui::WWTasks& tasks = deps.tasks();
    if (tasks.current() != _task) return core::AsyncResult::Done;
    gui::WaitWindowView* window = deps.listener().window;
    if (!window) return core::AsyncResult::Wait;
    const int closeState = window->syncState();
    if ((closeState == 1 || closeState == 2) && tasks.count() >= 2) {
        if (closeState == 1) return core::AsyncResult::Wait;
        window->setSyncState(0);
        tasks.leave();
        deps.leaveMark = tasks.count();
        return core::AsyncResult::Done;
    }
    if (closeState != 1 && closeState != 2) return core::AsyncResult::Wait;
    ADT_ASSERT_TEXT(tasks.count() == 1, "waitDependencies->tasks().count() == 1");
    if (window->modalResult() == 0) return core::AsyncResult::Wait;
    window->setSyncState(0);
    deps.resetTask();
    // The window's result handling may free it: it is not touched again.
    deps.listener().closeWaitWindow();
    return core::AsyncResult::Done;
}

}  // namespace tools
