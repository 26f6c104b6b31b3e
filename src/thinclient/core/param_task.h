// Request tasks that encode their parameters as tagged items into a buffer
// of their own; the request's parameter block points into that buffer for
// the task's whole life.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "core/request_task.h"

namespace core {

// Points a request's parameter block at a buffer; an empty buffer gives an
// empty block (no items, no end item).
inline void attachParams(Request& request, const adt::MemoryBuffer& buffer) {
    request.params = buffer.Size() ? buffer.Data() : nullptr;
    request.paramsSize = buffer.Size();
}

// A plain request task with its own parameter buffer.
class ParamRequestTask : public RequestTask {
protected:
    // Call after the last item has been written.
    void attachParams() { core::attachParams(*this, _params); }

    adt::MemoryBuffer _params;
};

// A callback task with its own parameter buffer.
class ParamCallbackTask : public RequestCallbackTask {
protected:
    explicit ParamCallbackTask(RequestCallback* callback) : RequestCallbackTask(callback) {}
    void attachParams() { core::attachParams(*this, _params); }

    adt::MemoryBuffer _params;
};

}  // namespace core
