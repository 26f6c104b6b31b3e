// Shows a resumable process as one task of the common wait window and tells
// it, step by step and without blocking, when the user has closed that
// window. The process derives its waiter from this class, starts it once and
// asks waitClosed in each of its steps until the answer is Done.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "core/core_tasks.h"
#include "core/wait_tasks_task.h"

namespace tools {

class Waiter {
public:
    // cls: the class of the wait-window task; parameter: given to the task
    // when it is made and when it is started.
    Waiter(core::TaskClass cls, int32_t parameter) : _taskClass(cls), _parameter(parameter) {}
    // A started waiter finishes its task: a nested one leaves the stack, a
    // single one hides the window.
    virtual ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // The task now shown; empty when the waiter was started before.
    adt::SharedPtr<core::Task> start();
    // Done when there is nothing (more) to wait for; Wait while the wait
    // window is still up.
    core::AsyncResult waitClosed();

    const adt::SharedPtr<core::Task>& task() const { return _task; }

private:
    core::TaskClass _taskClass = 0;
    int32_t _parameter = 0;
    adt::SharedPtr<core::Task> _task;
    bool _started = false;
};

}  // namespace tools
