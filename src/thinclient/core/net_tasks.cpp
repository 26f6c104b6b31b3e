#include "core/net_tasks.h"

#include <memory>

namespace core {

NetTaskList::~NetTaskList() {
    // Tasks deleted here may cancel their requests; none of that reaches
    // this list again.
    while (NetTask* task = _tasks.PopFront()) delete task;
}

void NetTaskList::add(NetTask* task) {
    ADT_ASSERT(task);
    std::unique_ptr<NetTask> held(task);
    task->owner = this;
    if (task->step()) return;
    _tasks.PushBack(held.release());
}

void NetTaskList::step() {
    adt::ListItem* link = _tasks.Head();
    while (link) {
        auto* task = static_cast<NetTask*>(link);
        if (!task->owner) task->owner = this;
        bool finished;
        try {
            finished = task->step();
        } catch (...) {
            _tasks.UnlinkItem(task);
            delete task;
            throw;
        }
        link = task->next;
        if (finished) {
            _tasks.UnlinkItem(task);
            delete task;
        }
    }
}

int NetTaskList::count() const {
    int n = 0;
    for (adt::ListItem* link = _tasks.Head(); link; link = link->next) ++n;
    return n;
}

}  // namespace core
