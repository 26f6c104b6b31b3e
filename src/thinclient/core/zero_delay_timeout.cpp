#include "core/zero_delay_timeout.h"

#include "adt/adt_array.h"
#include "core/core_tasks.h"

namespace core {

namespace {

struct ZeroDelayEntry {
    ZeroDelayCallback callback = nullptr;
    void* data = nullptr;
};

// The entries of the async-task form. The list is taken whole at the start
// of the task's step, so an entry added while the callbacks run waits for
// the next pass and a callback that re-adds itself cannot spin in one pass.
struct ZeroDelayQueue {
    adt::Array<ZeroDelayEntry> waiting;
    ZeroDelayTimeoutHooks hooks;
    AsyncTaskHolder<ZeroDelayQueue> task;

    bool asyncStep() {
        adt::Array<ZeroDelayEntry> due = std::move(waiting);
        waiting = adt::Array<ZeroDelayEntry>();
        for (const ZeroDelayEntry& e : due) e.callback(e.data);
        return waiting.count() == 0;
    }
    void asyncTaskGone() { task.forget(); }
};

ZeroDelayQueue& zeroDelayQueue() {
    static ZeroDelayQueue queue;
    return queue;
}

}  // namespace

void addZeroDelayTimeout(ZeroDelayCallback callback, void* data) {
    if (!callback) return;
    ZeroDelayQueue& q = zeroDelayQueue();
    if (q.hooks.add) {
        q.hooks.add(callback, data);
        return;
    }
    for (const ZeroDelayEntry& e : q.waiting)
        if (e.callback == callback && e.data == data) return;
    q.waiting.add(ZeroDelayEntry{callback, data});
    q.task.schedule(&q);
}

bool removeZeroDelayTimeout(ZeroDelayCallback callback, void* data) {
    ZeroDelayQueue& q = zeroDelayQueue();
    if (q.hooks.remove) return q.hooks.remove(callback, data);
    for (uint32_t i = 0; i < q.waiting.count(); ++i) {
        if (q.waiting[i].callback == callback && q.waiting[i].data == data) {
            q.waiting.deleteAt(i);
            return true;
        }
    }
    return false;
}

int zeroDelayTimeoutCount() {
    return static_cast<int>(zeroDelayQueue().waiting.count());
}

void setZeroDelayTimeoutHooks(const ZeroDelayTimeoutHooks& hooks) {
    zeroDelayQueue().hooks = hooks;
}

const ZeroDelayTimeoutHooks& zeroDelayTimeoutHooks() {
    return zeroDelayQueue().hooks;
}

}  // namespace core
