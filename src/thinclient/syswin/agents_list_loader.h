// The agents (databases) a server offers, fetched for the launch item
// editor over a short connection of its own, outside the server connection.
#pragma once

#include <cstdint>
#include <memory>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "adt/adt_thread.h"
#include "core/core_tasks.h"

namespace gui {

// Receives the finished agent list (empty after any failure) on the UI
// thread, from a main-loop pass.
class LoadAgentsListTaskHost {
public:
    virtual ~LoadAgentsListTaskHost() = default;
    // The host may destroy the task from here.
    virtual void agentsLoaded(adt::Array<adt::LongString>&& agents) = 0;
};

// One agent list request: a worker thread connects, asks and reads the
// names; the main loop hands them to the host. Destroying the task stops
// the worker (it checks for a stop at least every 50 ms) and drops a result
// not yet delivered. Created and destroyed on the UI thread.
class LoadAgentsListTask : private adt::GenericTask {
public:
    // serverText: "host", "host:port" or either followed by "/path", as the
    // user typed it (UTF-8). wholeList: ask for every agent of the server
    // rather than those of the path.
    LoadAgentsListTask(LoadAgentsListTaskHost* host, const adt::LongString& serverText, bool wholeList);
    ~LoadAgentsListTask() override;
    LoadAgentsListTask(const LoadAgentsListTask&) = delete;
    LoadAgentsListTask& operator=(const LoadAgentsListTask&) = delete;

    // The worker has ended, with or without names.
    bool ready() const { return _result->ready(); }

    // Main-loop side (core::FreeNotifyAsyncTask).
    bool asyncStep();
    void asyncTaskGone() { _notifier.forget(); }

    // How long the connection may take to be accepted.
    static constexpr uint32_t kConnectTimeoutMs = 5000;
    // The longest single wait of the worker between its stop checks.
    static constexpr uint32_t kPollMs = 50;
    // Test seam: the millisecond clock the connect time-out is measured on;
    // null restores adt::TickCount.
    using Clock = uint32_t (*)();
    static void setClockForTesting(Clock clock);

    // The finished list guarded for the two threads that touch it.
    class Result {
    public:
        Result();
        bool ready() const;
        void ready(bool value);
        void agents(adt::Array<adt::LongString>&& names);
        adt::Array<adt::LongString> agents();

    private:
        mutable adt::Mutex _mutex;
        bool _ready = false;
        adt::Array<adt::LongString> _agents;
    };

private:
    class LoadAgentsThread;

    // Shared with the worker: a worker stuck past the stop wait (a name
    // lookup the system does not cut short) is left running and must still
    // find it.
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    LoadAgentsListTaskHost* _host;
    core::AsyncTaskHolder<LoadAgentsListTask> _notifier;
};

}  // namespace gui
