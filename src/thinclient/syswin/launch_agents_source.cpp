#include "syswin/launch_agents_source.h"

#include "gui/fltk/Fl.h"

namespace gui {

namespace {

LaunchAgentsLoaderFactory installedAgentsLoaderFactory = nullptr;

// Without a loader a load ends on the next main-loop pass with no names.
class EmptyAgentsLoader : public LaunchAgentsLoader {
public:
    explicit EmptyAgentsLoader(LaunchAgentsReceiver& receiver) : _receiver(receiver) {}
    ~EmptyAgentsLoader() override { stopLoading(); }

    void startLoading(const adt::LongString&, bool) override {
        stopLoading();
        _loading = true;
        Fl::add_timeout(0.0, &EmptyAgentsLoader::deliver, this);
    }
    void stopLoading() override {
        Fl::remove_timeout(&EmptyAgentsLoader::deliver, this);
        _loading = false;
    }
    bool loading() const override { return _loading; }

private:
    static void deliver(void* data) {
        auto* loader = static_cast<EmptyAgentsLoader*>(data);
        loader->_loading = false;
        loader->_receiver.agentsLoaded(adt::Array<adt::LongString>());
    }

    LaunchAgentsReceiver& _receiver;
    bool _loading = false;
};

}  // namespace

void setLaunchAgentsLoaderFactory(LaunchAgentsLoaderFactory factory) { installedAgentsLoaderFactory = factory; }

LaunchAgentsLoaderFactory launchAgentsLoaderFactory() {
    return installedAgentsLoaderFactory;
}

adt::UniquePtr<LaunchAgentsLoader> makeLaunchAgentsLoader(LaunchAgentsReceiver& receiver) {
    if (installedAgentsLoaderFactory) return installedAgentsLoaderFactory(receiver);
    return adt::UniquePtr<LaunchAgentsLoader>(new EmptyAgentsLoader(receiver));
}

}  // namespace gui
