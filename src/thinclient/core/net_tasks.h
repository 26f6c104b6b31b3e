// Net tasks: units of work that the server connection steps once per
// main-loop pass until they report that they have finished. Every request
// task is a net task that also carries a server request.
#pragma once

#include "adt/adt_list.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"

namespace core {

class NetTaskList;

class NetTask : public AsyncTask {
public:
    NetTask() = default;
    ~NetTask() override = default;
    // The work has succeeded.
    virtual void onComplete() {}
    // The work has failed.
    virtual void onError(const adt::LongString& message, const adt::LongString& details) {}

    // The list that steps the task; null until its first step.
    NetTaskList* owner = nullptr;
    // The creator's mark, for callbacks that tell their tasks apart.
    int kind = 0;
};

// The connection's task list. It owns its tasks and deletes each after the
// step that reports it finished.
class NetTaskList {
public:
    NetTaskList() = default;
    NetTaskList(const NetTaskList&) = delete;
    NetTaskList& operator=(const NetTaskList&) = delete;
    // Deletes the tasks still in the list, in list order.
    ~NetTaskList();

    // Submission: the task is stepped at once; a finished one is deleted
    // there, any other appended. The list owns it from here on.
    void add(NetTask* task);
    // One pass in list order. Tasks appended during the pass are stepped in
    // the same pass. A task whose step throws is deleted before the exception
    // goes on to the caller, so an outcome is never delivered twice.
    void step();

    int count() const;
    bool isEmpty() const { return _tasks.IsEmpty(); }
    bool contains(const NetTask* task) const { return _tasks.Contains(task); }

private:
    adt::LinkedList<NetTask> _tasks;
};

}  // namespace core
