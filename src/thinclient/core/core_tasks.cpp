#include "core/core_tasks.h"

#include <new>

#include "adt/adt_array.h"
#include "adt/adt_log.h"
#include "core/core_error.h"

namespace core {

const char* const kOutOfMemoryText = "Недостаточно памяти для выполнения операции";

namespace {

adt::LinkedList<AsyncTask>& taskList() {
    static adt::LinkedList<AsyncTask> list;
    return list;
}

adt::Array<DeferredError>& errorList() {
    static adt::Array<DeferredError> list;
    return list;
}

DeferredErrorSink* g_sink = nullptr;

void queue(const adt::LongString& message, const adt::LongString& details) {
    DeferredError& e = addDeferredError();
    e.message = message;
    e.details = details;
}

adt::LongString joined(const char* prefix, const adt::LongString& message) {
    if (!prefix || !*prefix) return message;
    adt::StringBuffer b;
    b.Append(prefix).Append(message);
    return adt::LongString(b);
}

void logPair(const char* prefix, const char* message, const adt::LongString& details) {
    adt::StringBuffer line;
    if (prefix) line.Append(prefix);
    line.Append(message ? message : "").Append('\n').Append(details);
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

}  // namespace

void addAsyncTask(AsyncTask* task) {
    taskList().PushBack(task);
}

int asyncTaskCount() {
    int n = 0;
    for (adt::ListItem* i = taskList().head; i; i = i->next) ++n;
    return n;
}

void runAsyncTasks() {
    auto& list = taskList();
    AsyncTask* task = list.Head();
    while (task) {
        bool finished;
        try {
            finished = task->step();
        } catch (const std::exception& e) {
            // A failing step would fail again on every pass and hold up the
            // tasks behind it: report it once and drop the task.
            deferException(e);
            finished = true;
        } catch (...) {
            deferError("Async task failed with an unknown exception");
            adt::LogError("Async task failed with an unknown exception");
            finished = true;
        }
        // Read only now: the step may have appended tasks behind this one.
        AsyncTask* next = adt::LinkedList<AsyncTask>::Next(task);
        if (finished) {
            list.UnlinkItem(task);
            delete task;
        }
        task = next;
    }
}

void deleteAsyncTasks() {
    auto& list = taskList();
    // A destructor may queue further tasks; they go the same way.
    while (!list.IsEmpty()) list.DeleteItems();
}

// ----------------------------------------------------------- deferred errors

void setDeferredErrorSink(DeferredErrorSink* sink) {
    g_sink = sink;
}
DeferredErrorSink* deferredErrorSink() {
    return g_sink;
}

DeferredError& addDeferredError() {
    return errorList().add();
}

void deferError(const adt::LongString& message) {
    if (message.IsEmpty()) return;
    queue(message, adt::LongString());
}

void deferErrorWithDetails(const adt::LongString& message, const adt::LongString& details) {
    if (message.IsEmpty() && details.IsEmpty()) return;
    queue(message, details);
}

void deferErrorWithDetails(const adt::LongString& message, const adt::StringBuffer& details) {
    deferErrorWithDetails(message, adt::LongString(details));
}

void deferErrorPair(const DeferredError& pair) {
    deferErrorWithDetails(pair.message, pair.details);
}

void deferErrorPair(const adt::LongString& prefix, const DeferredError& pair) {
    adt::LongString message = joined(prefix.c_str(), pair.message);
    deferErrorWithDetails(message, pair.details);
}

void appendExceptionStack(const std::exception& e, adt::StringBuffer& out) {
    if (auto* ae = dynamic_cast<const adt::Exception*>(&e)) {
        out.Append("Callstack:");
        ae->callStack().AppendText(ae->stackSkipCount(), out, "\tat ");
    }
}

void deferException(const std::exception& e) {
    deferException(nullptr, e);
}

void deferException(const char* prefix, const std::exception& e) {
    const char* what = e.what();
    adt::StringBuffer stack;
    appendExceptionStack(e, stack);
    adt::LongString details(stack);
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        queue(joined(prefix, kOutOfMemoryText), details);
    } else {
        adt::LongString message = joined(prefix, adt::LongString(what ? what : ""));
        deferErrorWithDetails(message, details);
    }
    logPair(prefix, what, details);
}

void deferDetailedException(const adt::DetailedException& e) {
    deferDetailedException(nullptr, e);
}

void deferDetailedException(const char* prefix, const adt::DetailedException& e) {
    adt::LongString message, first, second;
    detailedExceptionParts(e, message, first, second);
    adt::StringBuffer details;
    details.Append(first);
    if (!details.IsEmpty()) details.Append('\n');
    details.Append(second);
    if (!details.IsEmpty()) details.Append('\n');
    appendExceptionStack(e, details);
    adt::LongString detailText(details);
    message = joined(prefix, message);
    deferErrorWithDetails(message, detailText);
    logPair(nullptr, message.c_str(), detailText);
}

void showDeferredErrors() {
    auto& list = errorList();
    if (list.isEmpty()) return;
    // Showing may queue further messages; they wait for the next iteration.
    adt::Array<DeferredError> pending(std::move(list));
    for (const DeferredError& e : pending) {
        if (g_sink) {
            g_sink->showError(e.message, e.details);
            if (g_sink->isBatchMode()) {
                g_sink->setExitCode(e.message == "Узел не найден" ? kExitNodeNotFound : kExitError);
            }
        } else {
            logPair(nullptr, e.message.c_str(), e.details);
        }
    }
}

int deferredErrorCount() {
    return static_cast<int>(errorList().count());
}

const DeferredError& deferredErrorAt(int index) {
    return errorList()[static_cast<size_t>(index)];
}

void clearDeferredErrors() {
    errorList().clear();
}

}  // namespace core
