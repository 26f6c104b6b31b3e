// The two requests of the stored settings that nobody waits for: storing a
// named configuration's content and releasing a node lock. Both are sent
// and forgotten; the lock registry learns from the unlock request itself
// when it has finished.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "core/param_task.h"

namespace core {

// Stores the content stream of a named user configuration (code 134): the
// node id is the configuration's node, the parameter block the stream.
class SetConfContentTask : public RequestTask {
public:
    SetConfContentTask(double node, const adt::MemoryBuffer& content);

private:
    adt::MemoryBuffer _content;
};

// Releases a node lock (code 71): item 2 = the lock id, only when it is not
// 0. When it finishes (with a result or an error) or goes away, the lock
// registry drops the locks that were waiting for it.
class UnlockRequestTask : public ParamRequestTask {
public:
    UnlockRequestTask(double lockId, double node);
    ~UnlockRequestTask() override;

    void changeState(int newState) override;
};

}  // namespace core
