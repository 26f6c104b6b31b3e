// The wait-window task stack: tasks of long operations pushed per owner,
// the listener that records the started ones and shows them in its one
// wait window, and the dependency set that ties the two together and
// answers the callers' polls (leaveTask, stopTask). Everything runs on the
// UI thread and nothing blocks: a caller that waits for the user asks again
// on a later step.
#pragma once

#include <cstdint>
#include <exception>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "core/modal_action.h"
#include "core/wait_tasks_task.h"
#include "gui/wait_tasks_window.h"

namespace gui {

class TaskListener;
class WaitWindowDependencies;
class WaitWindowTask;

// Misuse of the stack ("Unknown class for tasks", a leave of the base
// task): a plain text, not an adt::Exception.
class TaskStackError : public std::exception {
public:
    explicit TaskStackError(const char* text) : _text(text) {}
    const char* what() const noexcept override { return _text; }

private:
    const char* _text;
};

// What the stack knows of a task class; the subsystems that own a class
// register theirs, the rest keep the built-in values.
struct TaskClassEntry {
    bool known = false;
    // The class the task reports; -1: the value given to setTaskClass.
    int32_t reportedClass = -1;
    int32_t iconId = 22;
    int32_t kind = 0;  // 1 server task
    bool stopForbidden = true;
    bool refreshChecksAbort = true;
    // enter() with the class makes a task (not for 8, 9, 10, 15).
    bool enterable = true;
    // The user stopped the task; null: detach.
    void (*onCancel)(WaitWindowTask& task) = nullptr;
    // Makes the subsystem's own task; null: a wait-window task with the
    // values above.
    adt::SharedPtr<core::Task> (*make)(TaskListener& listener) = nullptr;
};

// Highest class the stack can create.
inline constexpr core::TaskClass kLastTaskClass = 16;
// The entry of a class; an unknown class's entry has known false.
TaskClassEntry taskClassEntry(core::TaskClass cls);
// Replaces a class's entry and returns the one it had.
TaskClassEntry registerTaskClass(core::TaskClass cls, const TaskClassEntry& entry);

// The listener's record of one started task.
class TaskDescriptor : public adt::RcObject {
public:
    enum State : int32_t { Running = 0, Succeeded = 1, Interrupted = 2, Failed = 3 };

    TaskListener* listener = nullptr;
    int32_t kind = 0;
    adt::SharedPtr<core::Task> task;
    int32_t state = Running;
    adt::DateTime startTime;
    uint32_t showAt = 0;  // tick at which the window may appear
};

// A task shown by the wait window of its listener.
class WaitWindowTask : public core::Task {
public:
    WaitWindowTask(int kind, TaskListener* listener, const TaskClassEntry& entry = taskClassEntry(1));

    void setTaskClass(int cls) override { taskClassValue = cls; }
    int taskClass() const override;
    bool isStarted() const override { return bool(descriptor); }
    void start(int delayMs) override;
    void resetTexts() override;
    void detach() override;
    void finishWithError(bool keepOpen, const adt::LongString& message) override;
    void finishInterrupted(bool keepOpen) override;
    void finishSuccess(bool keepOpen) override;
    void setCaption(const adt::LongString& value) override;
    void setText(const adt::LongString& value) override;
    void setTitle(const adt::LongString& value) override;
    void setPosition(int value) override;
    void setMinVal(int value) override;
    void setMaxVal(int value) override;
    void setHideButton(bool value) override;
    bool stopForbidden() const override { return classEntry.stopForbidden; }
    void setShowCloseWhenFinished(bool value) override;
    void refresh() override;
    void clearLog() override;
    void appendLog(const char* line) override;
    void onCancel() override;

    adt::SharedPtr<TaskDescriptor> descriptor;  // set while started
    TaskListener* listener;                     // not owned
    int32_t kind;
    int32_t taskClassValue = 1;
    TaskClassEntry classEntry;

private:
    void finishWith(int32_t state, bool keepOpen, const adt::LongString& message, bool interrupted, bool error);
};

// The task shown while files that leave the client are handled (class 7):
// a wait-window task with the trace file's icon that the user cannot stop.
class TraceFileTask : public WaitWindowTask {
public:
    static constexpr core::TaskClass kTaskClass = 7;
    static constexpr int32_t kIcon = 2302;

    explicit TraceFileTask(TaskListener* listener) : WaitWindowTask(0, listener, taskClassEntry(kTaskClass)) {}
};

// Records the started tasks of one dependency set and owns its wait window.
class TaskListener : public core::ModalActionHolder {
public:
    explicit TaskListener(WaitWindowDependencies* owner);
    ~TaskListener() override;
    TaskListener(const TaskListener&) = delete;
    TaskListener& operator=(const TaskListener&) = delete;

    adt::SharedPtr<TaskDescriptor> addTask(int kind, adt::SharedPtr<core::Task> task, int delayMs);
    void removeTask(const adt::SharedPtr<TaskDescriptor>& descriptor);
    void refresh();
    bool showNow();
    void beginSync(bool keepOpen, const adt::LongString& text, bool interrupted, bool error);
    void hideWindow();
    void closeWaitWindow();
    bool anyRunning() const;
    bool anyError() const;
    bool stopForbidden() const;
    bool isWaitingForUser(bool anyCount) const;
    bool continuePressed() const;
    // Whether script code should give the UI a frame now.
    bool needsYield(bool force);
    adt::SharedPtr<core::Task> firstTask() const;
    // Tasks are listed but their window is not on screen yet.
    virtual bool waitingToShow() const;
    // Creates the window when there is none and a factory is installed.
    WaitWindowView* ensureWindow();

    WaitWindowDependencies* owner;
    WaitWindowView* window = nullptr;  // owned
    adt::Array<adt::SharedPtr<TaskDescriptor>> descriptors;
    adt::DateTime startTime;
    uint32_t nextShowTime = 0xFFFFFFFFu;
    adt::OwnedPtr<core::ModalAction> modalAction;
    uint32_t lastYield = 0;

private:
    void recomputeNextShowTime();
};

// The stack of one owner's tasks; the last one is current.
class WWTasks {
public:
    explicit WWTasks(TaskListener* listener) : _listener(listener) {}

    adt::SharedPtr<core::Task> current() const;
    adt::SharedPtr<core::Task> makeTask(core::TaskClass cls);
    bool replaceIdle(core::TaskClass cls);
    adt::SharedPtr<core::Task> enter(int delayMs, adt::SharedPtr<core::Task> task);
    adt::SharedPtr<core::Task> enter(int delayMs, core::TaskClass cls);
    void leave();
    void leaveAll();
    int count() const { return int(_arrayTasks.count()); }

private:
    adt::SharedPtr<core::Task> createTask(core::TaskClass cls) const;

    adt::Array<adt::SharedPtr<core::Task>> _arrayTasks;
    adt::SharedPtr<core::Task> _baseTask;
    TaskListener* _listener;
};

// One owner's task stack with its listener and wait window.
class WaitWindowDependencies {
public:
    explicit WaitWindowDependencies(core::TaskClass initialClass);
    WaitWindowDependencies(const WaitWindowDependencies&) = delete;
    WaitWindowDependencies& operator=(const WaitWindowDependencies&) = delete;

    WWTasks& tasks() { return _tasks; }
    TaskListener& listener() { return _listener; }
    // Throws "Операция прервана пользователем" once the user stopped the work.
    void checkAborted();
    core::AsyncBool leaveTask(core::TaskClass cls);
    core::AsyncBool stopTask(core::TaskClass cls);
    void cancelTask();
    void resetTask();
    void finishTask();

    int32_t leaveMark = 0;  // depth left after the last nested leave

private:
    void leaveNested();

    WWTasks _tasks;
    TaskListener _listener;
};

// The process-wide set, created on first use with the given class.
WaitWindowDependencies& processWaitWindowDependencies(core::TaskClass initialClass = 0);
// End of the process (and tests): deletes the process-wide set.
void resetProcessWaitWindowDependencies();

}  // namespace gui
