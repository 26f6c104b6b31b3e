#include "syswin/wait_tasks_history.h"

#include <memory>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_ptr.h"
#include "gui/wait_tasks.h"
#include "syswin/history_window.h"
#include "syswin/wait_task.h"

namespace gui {

namespace {

// One history wait as a class-1 task of the process-wide stack; reused
// once it has ended.
class StackHistoryWaitTask : public WaitTask {
public:
    void start(const adt::LongString& caption, const adt::LongString& text, bool cancellable) override {
        WaitWindowDependencies& set = processWaitWindowDependencies();
        set.tasks().replaceIdle(1);
        adt::SharedPtr<core::Task> current = set.tasks().current();
        // Work that starts inside another shown operation is listed beside it.
        _task = current->isStarted() ? set.tasks().enter(0, 1) : current;
        _task->start(0);
        _task->caption = caption;
        _task->text = text;
        _task->allowStop = cancellable;
        _task->hideButton = !cancellable;
        _cancelled = false;
        _active = true;
        guardedHistoryRefresh();
    }

    void appendLog(const adt::LongString& line) override {
        if (!_task) return;
        try {
            _task->appendLog(line.c_str());
        } catch (const adt::DetailedException&) {
            _cancelled = true;
        }
    }

    bool cancelled() const override {
        if (_cancelled || !_task) return _cancelled;
        // The wait window's stop detaches the task or marks it interrupted.
        if (!_task->isStarted()) return true;
        auto* shown = dynamic_cast<WaitWindowTask*>(_task.get());
        return shown && shown->descriptor && shown->descriptor->state == TaskDescriptor::Interrupted;
    }

    void end() override {
        adt::SharedPtr<core::Task> task = std::move(_task);
        _task = nullptr;
        _active = false;
        if (!task) return;
        WaitWindowDependencies& set = processWaitWindowDependencies();
        if (set.tasks().count() > 0 && set.tasks().current().get() == task.get())
            set.finishTask();
        else
            task->detach();
    }

    bool active() const { return _active; }
    // Handed out: taken until its end().
    void reserve() { _active = true; }

private:
    void guardedHistoryRefresh() {
        try {
            _task->refresh();
        } catch (const adt::DetailedException&) {
            _cancelled = true;
        }
    }

    adt::SharedPtr<core::Task> _task;
    bool _cancelled = false;
    bool _active = false;
};

std::vector<std::unique_ptr<StackHistoryWaitTask>>& stackHistoryWaits() {
    static std::vector<std::unique_ptr<StackHistoryWaitTask>> waits;
    return waits;
}

WaitTask* provideStackHistoryWait() {
    std::vector<std::unique_ptr<StackHistoryWaitTask>>& waits = stackHistoryWaits();
    for (std::unique_ptr<StackHistoryWaitTask>& w : waits) {
        if (!w->active()) {
            w->reserve();
            return w.get();
        }
    }
    // Kept for the process: the history window holds the pointer until end().
    waits.push_back(std::make_unique<StackHistoryWaitTask>());
    waits.back()->reserve();
    return waits.back().get();
}

}  // namespace

void installStackHistoryWaitTasks() { setHistoryWaitTaskProvider(&provideStackHistoryWait); }

}  // namespace gui
