#include "syswin/launch_agents_loader.h"

#include <utility>

#include "syswin/agents_list_loader.h"
#include "syswin/launch_agents_source.h"

namespace gui {

namespace {

// One editor's loads, one worker at a time; dropping a load destroys its
// task, which stops the worker.
class WorkerAgentsLoader : public LaunchAgentsLoader, private LoadAgentsListTaskHost {
public:
    explicit WorkerAgentsLoader(LaunchAgentsReceiver& receiver) : _receiver(receiver) {}

    void startLoading(const adt::LongString& serverText, bool wholeList) override {
        _task.reset();
        _task.reset(new LoadAgentsListTask(this, serverText, wholeList));
    }
    void stopLoading() override { _task.reset(); }
    bool loading() const override { return _task.get() != nullptr; }

private:
    void agentsLoaded(adt::Array<adt::LongString>&& agents) override {
        // The names may live in the task: they move out before it goes, and
        // the receiver may start the next load at once.
        adt::Array<adt::LongString> names(std::move(agents));
        _task.reset();
        _receiver.agentsLoaded(std::move(names));
    }

    LaunchAgentsReceiver& _receiver;
    adt::UniquePtr<LoadAgentsListTask> _task;
};

adt::UniquePtr<LaunchAgentsLoader> makeWorkerAgentsLoader(LaunchAgentsReceiver& receiver) {
    return adt::UniquePtr<LaunchAgentsLoader>(new WorkerAgentsLoader(receiver));
}

}  // namespace

void installLaunchAgentsLoader() {
    setLaunchAgentsLoaderFactory(&makeWorkerAgentsLoader);
}

}  // namespace gui
