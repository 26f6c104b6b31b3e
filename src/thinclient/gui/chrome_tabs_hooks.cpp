// The installed main window of the tab strip.
#include "gui/chrome_tabs_hooks.h"

namespace gui {

namespace {

MainWindowServices* gChromeMainWindow = nullptr;
DebugLogHost* gChromeDebugLog = nullptr;

}  // namespace

MainWindowServices* mainWindowServices() {
    return gChromeMainWindow;
}

MainWindowServices* setMainWindowServices(MainWindowServices* services) {
    MainWindowServices* previous = gChromeMainWindow;
    gChromeMainWindow = services;
    return previous;
}

DebugLogHost* debugLogHost() {
    return gChromeDebugLog;
}

DebugLogHost* setDebugLogHost(DebugLogHost* host) {
    DebugLogHost* previous = gChromeDebugLog;
    gChromeDebugLog = host;
    return previous;
}

}  // namespace gui

namespace notify {

NotifyManager& NotifyManager::instance() {
    // Function-local: created thread-safely on first use.
    static NotifyManager manager;
    return manager;
}

}  // namespace notify
