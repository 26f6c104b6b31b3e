// Request tasks: the unit the rest of the program creates to talk to the
// server. A request task is a net task stepped by the connection's task list
// and, at the same time, the request that travels over the wire. A callback
// task hands its outcome to a receiver; receiver and task clear each other's
// pointer when either goes away, so neither calls a dead partner.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/net_tasks.h"
#include "core/request.h"

namespace core {

class RequestTask : public NetTask, public Request {
public:
    RequestTask() = default;
    ~RequestTask() override = default;

    // INACTIVE: start (finished only when start refused); COMPLETE:
    // onComplete; ERROR_RESULT: onError; otherwise under way.
    bool step() override;
    void onComplete() override {}
    void onError(const adt::LongString& message, const adt::LongString& details) override {}
    // Queues the request; subclasses build their parameters here.
    virtual bool start();

    // A tagged reader over the result, from its start.
    void openResultReader(adt::TaggedBufferReader& reader) const;
    // The details handed to onError: the details, then "\n" when both are
    // present, then the extra text.
    adt::LongString errorDetailsText() const;
};

class RequestCallback;

class RequestCallbackTask : public RequestTask {
public:
    // callback may be null; a given one registers the task.
    explicit RequestCallbackTask(RequestCallback* callback);
    ~RequestCallbackTask() override;

    void onComplete() override;
    void onError(const adt::LongString& errorText, const adt::LongString& detailsText) override;
    void onData(const void* data, uint32_t size) override;
    void onPartialResult(adt::TaggedReader& reader) override;
    void onSent() override;

    // Called by the receiver that lets the task go; a running request is
    // cancelled.
    void detachCallback(RequestCallback* callback);
    // Queues the error texts for display by the main loop.
    void deferError();
    RequestCallback* callback() const { return _callback; }

    RequestCallback* _callback;
    // The texts handed to onError.
    adt::LongString message;
    adt::LongString details;
};

class RequestCallback {
public:
    RequestCallback() = default;
    RequestCallback(const RequestCallback&) = delete;
    RequestCallback& operator=(const RequestCallback&) = delete;
    // Lets every registered task go (detachAllRequests).
    virtual ~RequestCallback();

    // The base versions detach the task.
    virtual void requestComplete(RequestCallbackTask* task);
    virtual void requestError(RequestCallbackTask* task);
    // True when the receiver has taken the bytes.
    virtual bool requestChunk(RequestCallbackTask* task, const void* data, uint32_t size) { return false; }
    // True when the receiver has handled the partial result.
    virtual bool requestPartial(RequestCallbackTask* task, adt::TaggedReader& reader) { return false; }
    virtual void requestSent(RequestCallbackTask* task) {}
    virtual void registerRequest(RequestCallbackTask* request);
    virtual void detachRequest(RequestCallbackTask* request);

    int requestCount() const { return static_cast<int>(_requestTasks.count()); }
    bool isRegistered(const RequestCallbackTask* task) const;

protected:
    void detachAllRequests();

    adt::Array<RequestCallbackTask*> _requestTasks;
};

// Records the outcome for a caller that waits for it.
class RequestCallbackTaskWaiter : public RequestCallback {
public:
    enum Status : int { FAILED = 0, COMPLETED = 1, WAITING = 2 };

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;
    void detachRequest(RequestCallbackTask* request) override;

    adt::MemoryBuffer result;
    adt::LongString message;
    adt::LongString details;
    // The creator sets WAITING before it registers a task.
    int status = WAITING;
};

// A callback task whose code and parameters its creator chooses.
class CustomRequestTaskWithArgs : public RequestCallbackTask {
public:
    CustomRequestTaskWithArgs(RequestCallback* callback, RequestCode code, const adt::MemoryBuffer& args,
                              double node);

private:
    adt::MemoryBuffer _args;
};

}  // namespace core
