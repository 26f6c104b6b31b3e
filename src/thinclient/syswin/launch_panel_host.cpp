#include "syswin/launch_panel_host.h"

namespace gui {

namespace {
LaunchPanelHost* installedLaunchPanelHost = nullptr;
}  // namespace

LaunchPanelHost* launchPanelHost() {
    return installedLaunchPanelHost;
}

void setLaunchPanelHost(LaunchPanelHost* host) {
    installedLaunchPanelHost = host;
}

}  // namespace gui
