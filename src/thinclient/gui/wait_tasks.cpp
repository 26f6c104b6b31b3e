#include "gui/wait_tasks.h"

#include <utility>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "core/local_clock.h"
#include "core/request.h"

namespace gui {

namespace {

constexpr const char* kUnknownTaskClass = "Unknown class for tasks";
constexpr uint32_t kWaitYieldInterval = 100;  // the window's refresh interval

WaitWindowFactory s_waitWindowFactory = nullptr;

void cancelSummaryTask(WaitWindowTask& task) {
    task.resetTexts();
    task.detach();
}

void cancelTraceTaskNothing(WaitWindowTask&) {}

adt::SharedPtr<core::Task> makeTraceFileTask(TaskListener& listener) {
    return adt::SharedPtr<core::Task>(new TraceFileTask(&listener));
}

TaskClassEntry builtinTaskEntry(int32_t reported, int32_t icon, bool stopForbidden, bool checksAbort) {
    TaskClassEntry e;
    e.known = true;
    e.reportedClass = reported;
    e.iconId = icon;
    e.stopForbidden = stopForbidden;
    e.refreshChecksAbort = checksAbort;
    return e;
}

// Classes whose own task types belong to later subsystems start as
// wait-window tasks with the class's values; the subsystem registers its
// own entry when it exists.
adt::Array<TaskClassEntry>& taskClassTable() {
    static adt::Array<TaskClassEntry> table = [] {
        adt::Array<TaskClassEntry> t;
        for (int cls = 0; cls <= kLastTaskClass; ++cls) t.add(builtinTaskEntry(-1, 22, true, true));
        t[0].reportedClass = 0;                                   // plain task, made apart
        t[2] = builtinTaskEntry(2, 47, true, false);              // server request
        t[2].kind = 1;
        for (int cls = 3; cls <= 5; ++cls) {                      // summaries
            t[size_t(cls)] = builtinTaskEntry(1, 0, true, false);
            t[size_t(cls)].onCancel = cancelSummaryTask;
        }
        t[6] = builtinTaskEntry(6, 9, false, false);              // report
        t[7] = builtinTaskEntry(TraceFileTask::kTaskClass, TraceFileTask::kIcon, true, true);  // trace file
        t[7].onCancel = cancelTraceTaskNothing;
        t[7].make = makeTraceFileTask;
        t[10] = builtinTaskEntry(10, 47, true, true);             // replication
        t[14] = builtinTaskEntry(14, 26, false, false);           // scheme
        t[15] = builtinTaskEntry(15, 22, false, false);           // scheme print
        t[16] = builtinTaskEntry(16, 22, true, true);             // file upload
        for (int cls : {8, 9, 10, 15}) t[size_t(cls)].enterable = false;
        return t;
    }();
    return table;
}

bool validTaskClass(core::TaskClass cls) { return cls >= 0 && cls <= kLastTaskClass; }

}  // namespace

void setWaitWindowFactory(WaitWindowFactory factory) { s_waitWindowFactory = factory; }
WaitWindowFactory waitWindowFactory() { return s_waitWindowFactory; }

TaskClassEntry taskClassEntry(core::TaskClass cls) {
    if (!validTaskClass(cls)) return {};
    return taskClassTable()[size_t(cls)];
}

TaskClassEntry registerTaskClass(core::TaskClass cls, const TaskClassEntry& entry) {
    ADT_ASSERT(validTaskClass(cls) && cls != 0);
    TaskClassEntry old = taskClassTable()[size_t(cls)];
    taskClassTable()[size_t(cls)] = entry;
    return old;
}

// WaitWindowTask ------------------------------------------------------------------------------

WaitWindowTask::WaitWindowTask(int kind, TaskListener* listener, const TaskClassEntry& entry)
    : listener(listener), kind(kind), classEntry(entry) {
    resetTexts();
    iconNumber = entry.iconId;
}

int WaitWindowTask::taskClass() const {
    return classEntry.reportedClass >= 0 ? classEntry.reportedClass : taskClassValue;
}

void WaitWindowTask::start(int delayMs) {
    if (descriptor) return;
    descriptor = listener->addTask(kind, adt::RcObject::makeSharedFromThis<core::Task>(this), delayMs);
}

void WaitWindowTask::resetTexts() {
    caption = "Выполнение";
    text = "Подождите ...";
    position = 0;
    minVal = 0;
    maxVal = 100;
    step = 1;
    hideButton = true;
}

void WaitWindowTask::detach() {
    if (!descriptor) return;
    adt::SharedPtr<TaskDescriptor> d = std::move(descriptor);
    descriptor = nullptr;
    listener->removeTask(d);
}

void WaitWindowTask::finishWith(int32_t state, bool keepOpen, const adt::LongString& message, bool interrupted,
                                bool error) {
    start(0);
    descriptor->state = state;
    listener->beginSync(keepOpen, message, interrupted, error);
}

void WaitWindowTask::finishWithError(bool keepOpen, const adt::LongString& message) {
    finishWith(TaskDescriptor::Failed, keepOpen, message, false, true);
}

void WaitWindowTask::finishInterrupted(bool keepOpen) {
    finishWith(TaskDescriptor::Interrupted, keepOpen, adt::LongString(), true, false);
}

void WaitWindowTask::finishSuccess(bool keepOpen) {
    finishWith(TaskDescriptor::Succeeded, keepOpen, adt::LongString(), false, false);
}

void WaitWindowTask::setCaption(const adt::LongString& value) {
    caption = value;
    refresh();
}

void WaitWindowTask::setText(const adt::LongString& value) {
    text = value;
    refresh();
}

void WaitWindowTask::setTitle(const adt::LongString& value) {
    title = value;
    refresh();
}

void WaitWindowTask::setPosition(int value) {
    position = value;
    refresh();
}

void WaitWindowTask::setMinVal(int value) {
    minVal = value;
    refresh();
}

void WaitWindowTask::setMaxVal(int value) {
    maxVal = value;
    refresh();
}

void WaitWindowTask::setHideButton(bool value) {
    hideButton = value;
    refresh();
}

void WaitWindowTask::setShowCloseWhenFinished(bool value) {
    showCloseWhenFinished = value;
    refresh();
}

void WaitWindowTask::refresh() {
    if (descriptor) listener->refresh();
    if (classEntry.refreshChecksAbort) listener->owner->checkAborted();
}

void WaitWindowTask::clearLog() {
    if (!descriptor) return;
    if (WaitWindowView* w = listener->ensureWindow()) w->clearLog();
    listener->refresh();
}

void WaitWindowTask::appendLog(const char* line) {
    if (!descriptor) return;
    if (line) {
        if (WaitWindowView* w = listener->ensureWindow()) w->appendLog(line);
    }
    listener->refresh();
}

void WaitWindowTask::onCancel() {
    if (classEntry.onCancel)
        classEntry.onCancel(*this);
    else
        detach();
}

// TaskListener --------------------------------------------------------------------------------

TaskListener::TaskListener(WaitWindowDependencies* owner) : owner(owner), modalAction(new core::ModalAction(this)) {}

TaskListener::~TaskListener() {
    closeWaitWindow();
    // A started task and its descriptor hold each other.
    for (size_t i = 0; i < descriptors.count(); ++i)
        if (auto* t = dynamic_cast<WaitWindowTask*>(descriptors[i]->task.get())) t->descriptor = nullptr;
    descriptors.clear();
}

WaitWindowView* TaskListener::ensureWindow() {
    if (!window && s_waitWindowFactory) window = s_waitWindowFactory(*this);
    return window;
}

void TaskListener::recomputeNextShowTime() {
    // Ticks wrap at 2^32: the smallest showAt is the one nearest in the
    // future, measured from now.
    uint32_t now = core::currentTicks();
    uint32_t best = 0xFFFFFFFFu;
    bool any = false;
    for (size_t i = 0; i < descriptors.count(); ++i) {
        uint32_t at = descriptors[i]->showAt;
        if (!any || uint32_t(at - now) < uint32_t(best - now)) best = at;
        any = true;
    }
    nextShowTime = any ? best : 0xFFFFFFFFu;
}

adt::SharedPtr<TaskDescriptor> TaskListener::addTask(int kind, adt::SharedPtr<core::Task> task, int delayMs) {
    uint32_t now = core::currentTicks();
    adt::SharedPtr<TaskDescriptor> d(new TaskDescriptor);
    d->listener = this;
    d->kind = kind;
    d->task = task;
    d->startTime = core::localNow();
    d->showAt = now + uint32_t(delayMs > 0 ? delayMs : 0);
    descriptors.add(d);
    if (descriptors.count() == 1) startTime = d->startTime;
    if (window && window->visible()) window->updateFromTasks();
    recomputeNextShowTime();
    if (delayMs <= 0) {
        showNow();
    } else {
        int cls = task->taskClass();
        if (descriptors.count() == 1 && (cls == 1 || cls == 7)) modalAction->begin();
    }
    return d;
}

void TaskListener::removeTask(const adt::SharedPtr<TaskDescriptor>& descriptor) {
    for (size_t i = descriptors.count(); i-- > 0;) {
        if (descriptors[i].get() == descriptor.get()) {
            descriptors.deleteAt(i);
            break;
        }
    }
    if (descriptors.isEmpty()) {
        nextShowTime = 0xFFFFFFFFu;
        return;
    }
    recomputeNextShowTime();
    if (window && window->visible()) window->updateFromTasks();
}

void TaskListener::refresh() {
    if (descriptors.isEmpty()) return;
    if (window && window->visible()) {
        window->updateFromTasks();
        return;
    }
    // Unsigned distance: a delay that runs across the tick wrap neither
    // shows early nor never.
    uint32_t now = core::currentTicks();
    if (int32_t(now - nextShowTime) < 0) return;
    modalAction->end();
    showNow();
}

bool TaskListener::showNow() {
    WaitWindowView* w = ensureWindow();
    if (!w) return false;
    if (!w->visible()) w->showModal();
    // Showing may end in the window's own close handling.
    if (!window) return false;
    window->updateFromTasks();
    return window && window->visible();
}

void TaskListener::beginSync(bool keepOpen, const adt::LongString& text, bool interrupted, bool error) {
    showNow();
    WaitWindowView* w = ensureWindow();
    if (!w) return;
    w->beginSync(text, interrupted, error);
    if (!keepOpen && window) window->setSyncState(0);
}

void TaskListener::hideWindow() {
    if (window) {
        window->dismiss();
        return;
    }
    // An operation that ended before its window was due is no longer a
    // running modal operation either.
    if (descriptors.isEmpty()) modalAction->finish();
}

void TaskListener::closeWaitWindow() {
    modalAction->finish();
    if (WaitWindowView* w = std::exchange(window, nullptr)) delete w;
}

bool TaskListener::anyRunning() const {
    for (size_t i = 0; i < descriptors.count(); ++i)
        if (descriptors[i]->state == TaskDescriptor::Running) return true;
    return false;
}

bool TaskListener::anyError() const {
    for (size_t i = 0; i < descriptors.count(); ++i)
        if (descriptors[i]->state == TaskDescriptor::Failed) return true;
    return false;
}

bool TaskListener::stopForbidden() const {
    for (size_t i = 0; i < descriptors.count(); ++i)
        if (descriptors[i]->task->allowStop) return false;
    if (anyError()) return false;
    for (size_t i = 0; i < descriptors.count(); ++i)
        if (descriptors[i]->task->stopForbidden()) return true;
    return false;
}

bool TaskListener::isWaitingForUser(bool anyCount) const { return window && window->isWaitingForUser(anyCount); }

bool TaskListener::continuePressed() const { return window && window->syncState() == 2; }

bool TaskListener::needsYield(bool force) {
    if (!window) return false;
    uint32_t now = core::currentTicks();
    if (!force && now - lastYield < kWaitYieldInterval) return false;
    lastYield = now;
    window->setYieldFlag();
    return true;
}

adt::SharedPtr<core::Task> TaskListener::firstTask() const {
    ADT_ASSERT(!descriptors.isEmpty());
    return descriptors[0]->task;
}

bool TaskListener::waitingToShow() const { return !descriptors.isEmpty() && (!window || !window->visible()); }

// WWTasks -------------------------------------------------------------------------------------

adt::SharedPtr<core::Task> WWTasks::current() const {
    ADT_ASSERT_TEXT(_arrayTasks.count() > 0, "_arrayTasks.count() > 0");
    return _arrayTasks[_arrayTasks.count() - 1];
}

adt::SharedPtr<core::Task> WWTasks::createTask(core::TaskClass cls) const {
    TaskClassEntry entry = taskClassEntry(cls);
    if (!entry.known) throw TaskStackError(kUnknownTaskClass);
    if (cls == 0) return adt::SharedPtr<core::Task>(new core::Task);
    if (entry.make) return entry.make(*_listener);
    adt::SharedPtr<core::Task> task(new WaitWindowTask(entry.kind, _listener, entry));
    task->setTaskClass(cls);
    task->serverMarker = entry.kind == 1;
    return task;
}

adt::SharedPtr<core::Task> WWTasks::makeTask(core::TaskClass cls) {
    adt::SharedPtr<core::Task> task = createTask(cls);
    _arrayTasks.add(task);
    if (_arrayTasks.count() == 1) _baseTask = task;
    return task;
}

bool WWTasks::replaceIdle(core::TaskClass cls) {
    if (_arrayTasks.count() != 1) return false;
    const adt::SharedPtr<core::Task>& only = _arrayTasks[0];
    if (only->taskClass() == cls || only->isStarted()) return false;
    // Make the new task first: an unknown class leaves the stack as it was.
    adt::SharedPtr<core::Task> task = createTask(cls);
    _arrayTasks.clear();
    _arrayTasks.add(task);
    _baseTask = task;
    return true;
}

adt::SharedPtr<core::Task> WWTasks::enter(int delayMs, adt::SharedPtr<core::Task> task) {
    if (!task) throw TaskStackError(kUnknownTaskClass);
    if (!_arrayTasks.isEmpty() && current()->isStarted()) task->start(delayMs);
    _arrayTasks.add(task);
    return task;
}

adt::SharedPtr<core::Task> WWTasks::enter(int delayMs, core::TaskClass cls) {
    TaskClassEntry entry = taskClassEntry(cls);
    if (!entry.known || !entry.enterable) throw TaskStackError(kUnknownTaskClass);
    return enter(delayMs, createTask(cls));
}

void WWTasks::leave() {
    if (_arrayTasks.count() <= 1) throw TaskStackError("WWTasks::leave : _arrayTasks.count() <= 1");
    adt::SharedPtr<core::Task> top = current();
    top->detach();
    // Detaching may close the window, whose reset pops the stack itself.
    for (size_t i = _arrayTasks.count(); i-- > 1;) {
        if (_arrayTasks[i].get() == top.get()) {
            _arrayTasks.deleteAt(i);
            break;
        }
    }
}

void WWTasks::leaveAll() {
    while (_arrayTasks.count() > 1) leave();
    if (_arrayTasks.isEmpty()) return;
    adt::SharedPtr<core::Task> base = _arrayTasks[0];
    base->resetTexts();
    base->detach();
}

// WaitWindowDependencies ----------------------------------------------------------------------

WaitWindowDependencies::WaitWindowDependencies(core::TaskClass initialClass) : _tasks(&_listener), _listener(this) {
    _tasks.makeTask(initialClass);
}

void WaitWindowDependencies::checkAborted() {
    bool interrupted = false;
    for (size_t i = 0; i < _listener.descriptors.count(); ++i)
        if (_listener.descriptors[i]->state == TaskDescriptor::Interrupted) interrupted = true;
    if (!interrupted && leaveMark != 0 && _tasks.count() > 0 && !_tasks.current()->isStarted()) interrupted = true;
    if (!interrupted) return;
    leaveMark = 0;
    throw adt::DetailedException("Операция прервана пользователем", "");
}

void WaitWindowDependencies::leaveNested() {
    _tasks.leave();
    leaveMark = _tasks.count();
}

core::AsyncBool WaitWindowDependencies::leaveTask(core::TaskClass cls) {
    WaitWindowView* w = _listener.window;
    if (w && w->confirmationVisible()) return core::AsyncBool::Wait;
    if (_tasks.count() == 0) return core::AsyncBool::True;
    if (_tasks.current()->taskClass() != cls) return core::AsyncBool::False;
    int cnt = _tasks.count();
    if (_listener.isWaitingForUser(false)) {
        ADT_ASSERT(cnt > 1);
        if (w->syncState() != 2) return core::AsyncBool::Wait;
        w->setSyncState(0);
        leaveNested();
        return core::AsyncBool::True;
    }
    if (w && (w->syncState() == 1 || w->syncState() == 2)) {
        ADT_ASSERT(cnt == 1);
        if (w->modalResult() == 0) return core::AsyncBool::Wait;
        w->setSyncState(0);
        resetTask();
        _listener.closeWaitWindow();
        return core::AsyncBool::True;
    }
    finishTask();
    return core::AsyncBool::True;
}

core::AsyncBool WaitWindowDependencies::stopTask(core::TaskClass cls) {
    WaitWindowView* w = _listener.window;
    if (w && w->confirmationVisible()) return core::AsyncBool::Wait;
    if (_tasks.count() == 0) return core::AsyncBool::True;
    adt::SharedPtr<core::Task> cur = _tasks.current();
    if (cur && cur->taskClass() != cls) return core::AsyncBool::False;
    if (_listener.isWaitingForUser(false)) {
        if (w->syncState() != 2) return core::AsyncBool::Wait;
        w->setSyncState(0);
    }
    if (w && (w->syncState() == 1 || w->syncState() == 2)) {
        if (w->modalResult() == 0) return core::AsyncBool::Wait;
        w->setSyncState(0);
        if (_tasks.count() <= 1) {
            resetTask();
            _listener.closeWaitWindow();
        }
        return core::AsyncBool::True;
    }
    if (_tasks.count() <= 1) {
        bool started = cur->isStarted();
        cancelTask();
        if (started) return core::AsyncBool::Wait;
        resetTask();
        return core::AsyncBool::True;
    }
    leaveNested();
    return core::AsyncBool::True;
}

void WaitWindowDependencies::cancelTask() {
    adt::SharedPtr<core::Task> cur = _tasks.current();
    if (!cur->isStarted()) return;
    cur->finishSuccess(true);
    if (_listener.window) _listener.window->setAsyncFreeWnd(true);
}

void WaitWindowDependencies::resetTask() {
    leaveMark = 0;
    _tasks.current()->resetTexts();
}

void WaitWindowDependencies::finishTask() {
    if (_tasks.count() > 1) {
        leaveNested();
        return;
    }
    leaveMark = 0;
    adt::SharedPtr<core::Task> base = _tasks.current();
    base->detach();
    base->resetTexts();
    _listener.hideWindow();
}

// The process-wide set ------------------------------------------------------------------------

namespace {

adt::AutoPtr<WaitWindowDependencies>& processWaitDependencies() {
    static adt::AutoPtr<WaitWindowDependencies> set;
    return set;
}

}  // namespace

WaitWindowDependencies& processWaitWindowDependencies(core::TaskClass initialClass) {
    adt::AutoPtr<WaitWindowDependencies>& set = processWaitDependencies();
    if (!set) set = new WaitWindowDependencies(initialClass);
    return *set;
}

void resetProcessWaitWindowDependencies() { processWaitDependencies().reset(); }

}  // namespace gui
