#include "core/child_reaper_task.h"

#include "core/core_tasks.h"
#include "platform/child_reaper.h"

namespace core {

namespace {

class ChildReaperTask;
ChildReaperTask* g_task = nullptr;

class ChildReaperTask : public AsyncTask {
public:
    ~ChildReaperTask() override {
        if (g_task == this) g_task = nullptr;
    }
    bool step() override { return platform::reapAdoptedChildren() == 0; }
};

}  // namespace

void watchAdoptedChildren() {
    if (g_task || platform::reapAdoptedChildren() == 0) return;
    g_task = new ChildReaperTask;
    addAsyncTask(g_task);
}

}  // namespace core
