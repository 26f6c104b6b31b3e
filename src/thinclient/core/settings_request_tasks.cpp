#include "core/settings_request_tasks.h"

#include "adt/adt_tagged.h"
#include "core/node_locks.h"
#include "core/request_codes.h"

namespace core {

SetConfContentTask::SetConfContentTask(double node, const adt::MemoryBuffer& content) {
    rq = rqSetConfContent;
    nodeId = node;
    _content = content;
    attachParams(*this, _content);
}

UnlockRequestTask::UnlockRequestTask(double lockId, double node) {
    rq = rqUnlockNode;
    nodeId = node;
    if (lockId != 0) {
        adt::TaggedBufferWriter w(_params);
        w.PutDouble(2, lockId);
    }
    attachParams();
}

UnlockRequestTask::~UnlockRequestTask() {
    lockedNodes().unlockFinished(this);
}

void UnlockRequestTask::changeState(int newState) {
    RequestTask::changeState(newState);
    if (state == COMPLETE || state == ERROR_RESULT) lockedNodes().unlockFinished(this);
}

}  // namespace core
