#include "core/request_task.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "core/core_error.h"
#include "core/core_tasks.h"

namespace core {

namespace {

// A failed check inside a destructor: reported, not thrown.
void reportFailedTaskCheck(bool ok, const char* text, int line, const char* function) {
    if (ok) return;
    try {
        adt::RaiseAssertion(text, __FILE__, line, function);
    } catch (const std::exception&) {
    }
}

// The texts of an exception caught while a callback task handles incoming
// data, both logged at error level.
Error loggedError(const std::exception& e) {
    Error error;
    error.fromException(e);
    if (!error.message.IsEmpty()) adt::WriteLog(adt::LogErrorLevel, error.message);
    if (!error.details.IsEmpty()) adt::WriteLog(adt::LogErrorLevel, error.details);
    return error;
}

void cancelDetached(Request& request) {
    if (!request.isRunning()) return;
    appendText(request.errorMessage, "Запрос прерван");
    request.cancelRunning();
}

}  // namespace

// RequestTask ------------------------------------------------------------------

bool RequestTask::step() {
    switch (state) {
        case INACTIVE:
            return !start();
        case COMPLETE:
            onComplete();
            return true;
        case ERROR_RESULT: {
            adt::LongString message = errorMessage;
            onError(message, errorDetailsText());
            return true;
        }
        default:
            return false;
    }
}

bool RequestTask::start() {
    changeState(SENDING);
    return true;
}

void RequestTask::openResultReader(adt::TaggedBufferReader& reader) const {
    reader.Reset(result.Data(), result.Size());
}

adt::LongString RequestTask::errorDetailsText() const {
    if (errorExtra.IsEmpty()) return errorDetails;
    if (errorDetails.IsEmpty()) return errorExtra;
    adt::StringBuffer text;
    text.Append(errorDetails).Append("\n").Append(errorExtra);
    return adt::LongString(text);
}

// RequestCallbackTask ----------------------------------------------------------

RequestCallbackTask::RequestCallbackTask(RequestCallback* callback) : _callback(callback) {
    if (callback) callback->registerRequest(this);
}

RequestCallbackTask::~RequestCallbackTask() {
    try {
        if (_callback) _callback->detachRequest(this);
        detachCallback(_callback);
    } catch (const std::exception&) {
        // Reported by the failed check itself; a destructor goes on.
    }
}

void RequestCallbackTask::onComplete() {
    if (_callback) _callback->requestComplete(this);
}

void RequestCallbackTask::onError(const adt::LongString& errorText, const adt::LongString& detailsText) {
    if (!_callback) return;
    message = errorText;
    details = detailsText;
    _callback->requestError(this);
}

void RequestCallbackTask::onData(const void* data, uint32_t size) {
    try {
        if (_callback && _callback->requestChunk(this, data, size)) {
            receivedBytes += size;
            return;
        }
        Request::onData(data, size);
    } catch (const std::exception& e) {
        Error error = loggedError(e);
        if (!error.isEmpty()) deferErrorWithDetails(error.message, error.details);
        abort(error.message.c_str(), nullptr, error.details.c_str());
    }
}

void RequestCallbackTask::onPartialResult(adt::TaggedReader& reader) {
    try {
        if (_callback && _callback->requestPartial(this, reader)) return;
        Request::onPartialResult(reader);
    } catch (const std::exception& e) {
        loggedError(e);
    }
}

void RequestCallbackTask::onSent() {
    if (_callback) _callback->requestSent(this);
}

void RequestCallbackTask::detachCallback(RequestCallback* callback) {
    ADT_ASSERT(_callback == callback);
    _callback = nullptr;
    cancelDetached(*this);
}

void RequestCallbackTask::deferError() {
    if (!message.IsEmpty() || !details.IsEmpty()) deferErrorWithDetails(message, details);
}

// RequestCallback --------------------------------------------------------------

RequestCallback::~RequestCallback() {
    detachAllRequests();
}

void RequestCallback::requestComplete(RequestCallbackTask* task) {
    detachRequest(task);
}

void RequestCallback::requestError(RequestCallbackTask* task) {
    detachRequest(task);
}

bool RequestCallback::isRegistered(const RequestCallbackTask* task) const {
    for (RequestCallbackTask* t : _requestTasks) {
        if (t == task) return true;
    }
    return false;
}

void RequestCallback::registerRequest(RequestCallbackTask* request) {
    ADT_ASSERT(request != nullptr);
    ADT_ASSERT_TEXT(!isRegistered(request), "!_requestTasks.find(request)");
    _requestTasks.add(request);
}

void RequestCallback::detachRequest(RequestCallbackTask* request) {
    ADT_ASSERT(request != nullptr);
    for (size_t i = _requestTasks.count(); i-- > 0;) {
        if (_requestTasks[i] == request) {
            _requestTasks.deleteAt(i);
            request->detachCallback(this);
            return;
        }
    }
    ADT_ASSERT(false);
}

void RequestCallback::detachAllRequests() {
    // The tasks live on and finish in their error state.
    adt::Array<RequestCallbackTask*> tasks(std::move(_requestTasks));
    for (RequestCallbackTask* task : tasks) {
        RequestCallback* callback = this;
        reportFailedTaskCheck(task->_callback == callback, "_callback == callback", __LINE__,
                          __PRETTY_FUNCTION__);
        task->_callback = nullptr;
        try {
            cancelDetached(*task);
        } catch (const std::exception&) {
            // Logged by whatever failed; the other tasks still let go.
        }
    }
}

// RequestCallbackTaskWaiter ----------------------------------------------------

void RequestCallbackTaskWaiter::requestComplete(RequestCallbackTask* task) {
    result.Assign(task->result.Data(), task->result.Size());
    status = COMPLETED;
    detachRequest(task);
}

void RequestCallbackTaskWaiter::requestError(RequestCallbackTask* task) {
    message = task->message;
    details = task->details;
    status = FAILED;
    detachRequest(task);
}

void RequestCallbackTaskWaiter::detachRequest(RequestCallbackTask* request) {
    if (status == WAITING) {
        message = "Запрос отменен";
        status = FAILED;
    }
    RequestCallback::detachRequest(request);
}

// CustomRequestTaskWithArgs ----------------------------------------------------

CustomRequestTaskWithArgs::CustomRequestTaskWithArgs(RequestCallback* callback, RequestCode code,
                                                     const adt::MemoryBuffer& args, double node)
    : RequestCallbackTask(callback) {
    _args.Assign(args.Data(), args.Size());
    rq = code;
    nodeId = node;
    params = _args.Data();
    paramsSize = _args.Size();
}

}  // namespace core
