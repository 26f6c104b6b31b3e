// The main loop's async task list and the deferred error messages.
//
// Nothing that touches the user interface runs on a worker thread: long work
// is cut into steps that the main loop calls once per iteration, and errors
// found inside such steps are queued and shown by the main loop afterwards.
// Both lists belong to the UI thread.
#pragma once

#include <cstdint>
#include <exception>

#include "adt/adt_exception.h"
#include "adt/adt_list.h"
#include "adt/adt_strings.h"

namespace core {

// Answer of one step of a resumable process.
enum class AsyncResult : int32_t { Done = 0, Wait = 1 };

// Answer of a question that may need asynchronous work first; callers that
// cannot wait read Wait as False.
enum class AsyncBool : int32_t { False = 0, True = 1, Wait = 2 };

// A unit of deferred work. Once appended to the list it belongs to the list
// and is deleted after the step that reports it finished.
class AsyncTask : public adt::ListItem {
public:
    AsyncTask() = default;
    ~AsyncTask() override = default;
    // One piece of work; true when finished.
    virtual bool step() = 0;
};

// Appends a task at the tail of the process-wide list; the list owns it.
void addAsyncTask(AsyncTask* task);
// One pass over the list. Tasks appended during the pass are stepped in the
// same pass. A task whose step throws is reported once (deferred error and
// log line) and deleted, so it neither repeats nor holds up the others.
void runAsyncTasks();
// Tasks currently in the list.
int asyncTaskCount();
// End of the process: detaches the list and deletes every task in list
// order without stepping it.
void deleteAsyncTasks();

// The task an object owns while it has asynchronous work pending. Owner and
// task forget each other when either dies first, so neither calls a dead
// partner. The owner T provides:
//   bool asyncStep();        true when nothing is left to do
//   void asyncTaskGone();    its task is being deleted: clear the pointer to
//                            it (AsyncTaskHolder::forget) and any pending mark
template <class T>
class FreeNotifyAsyncTask : public AsyncTask {
public:
    explicit FreeNotifyAsyncTask(T* owner) : owner(owner) {}
    ~FreeNotifyAsyncTask() override {
        if (T* o = owner) {
            owner = nullptr;
            o->asyncTaskGone();
        }
    }
    bool step() override { return owner == nullptr || owner->asyncStep(); }

    T* owner;
};

// The owner's side of a FreeNotifyAsyncTask, kept as a member of the owner.
// Its destructor detaches the pending task, which then finishes on its next
// step without touching the owner.
template <class T>
class AsyncTaskHolder {
public:
    AsyncTaskHolder() = default;
    AsyncTaskHolder(const AsyncTaskHolder&) = delete;
    AsyncTaskHolder& operator=(const AsyncTaskHolder&) = delete;
    ~AsyncTaskHolder() { detach(); }

    // Makes sure a task is queued for the owner; never a second one.
    void schedule(T* owner) {
        if (_task) return;
        auto* task = new FreeNotifyAsyncTask<T>(owner);
        addAsyncTask(task);
        _task = task;
    }
    bool isPending() const { return _task != nullptr; }
    FreeNotifyAsyncTask<T>* task() const { return _task; }
    // Called from the owner's asyncTaskGone.
    void forget() { _task = nullptr; }
    // Leaves the task to finish on its own.
    void detach() {
        if (_task) {
            _task->owner = nullptr;
            _task = nullptr;
        }
    }

private:
    FreeNotifyAsyncTask<T>* _task = nullptr;
};

// Deferred error messages ---------------------------------------------------

struct DeferredError {
    adt::LongString message;
    adt::LongString details;
};

// What the deferred errors need of the application shell: the error box
// (captioned "Ошибка", returns at once) and, in batch mode, the process exit
// code. The shell installs its implementation at start-up; without one the
// messages go to the log.
class DeferredErrorSink {
public:
    virtual ~DeferredErrorSink() = default;
    virtual void showError(const adt::LongString& message, const adt::LongString& details) = 0;
    virtual bool isBatchMode() const = 0;
    virtual void setExitCode(int code) = 0;
};
void setDeferredErrorSink(DeferredErrorSink* sink);
DeferredErrorSink* deferredErrorSink();

// Exit code of a deferred message in batch mode.
constexpr int kExitNodeNotFound = 11;
constexpr int kExitError = 1;

// Appends a pair with two empty texts for the caller to fill.
DeferredError& addDeferredError();
void deferError(const adt::LongString& message);
void deferErrorWithDetails(const adt::LongString& message, const adt::LongString& details);
void deferErrorWithDetails(const adt::LongString& message, const adt::StringBuffer& details);
void deferErrorPair(const DeferredError& pair);
void deferErrorPair(const adt::LongString& prefix, const DeferredError& pair);
void deferException(const std::exception& e);
void deferException(const char* prefix, const std::exception& e);
void deferDetailedException(const adt::DetailedException& e);
void deferDetailedException(const char* prefix, const adt::DetailedException& e);
// Shows every queued pair in order and empties the list.
void showDeferredErrors();
// Queued pairs, for the shell's diagnostics and for tests.
int deferredErrorCount();
const DeferredError& deferredErrorAt(int index);
// End of the process: drops the queue without showing it.
void clearDeferredErrors();

// The message of an allocation failure.
extern const char* const kOutOfMemoryText;
// "Callstack:" and one "\n\tat " line per frame of an adt::Exception's
// stack; nothing for other exceptions.
void appendExceptionStack(const std::exception& e, adt::StringBuffer& out);

}  // namespace core
