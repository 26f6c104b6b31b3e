#include "syswin/launch_connection_service.h"

namespace gui {

namespace {

LaunchConnectionService*& installedLaunchConnectionService() {
    static LaunchConnectionService* service = nullptr;
    return service;
}

}  // namespace

LaunchLoginParameters& launchLoginParameters() {
    static LaunchLoginParameters parameters;
    return parameters;
}

LaunchConnectionService* launchConnectionService() {
    return installedLaunchConnectionService();
}

void setLaunchConnectionService(LaunchConnectionService* service) {
    installedLaunchConnectionService() = service;
}

}  // namespace gui
