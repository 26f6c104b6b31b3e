#include "app/startup_settings.h"

namespace app {

namespace {

struct StartupState {
    StartupSettings settings;
    LaunchRequest request;
    ProgramIdentity identity;
    std::vector<adt::LongString> arguments;
    int exitCode = 0;
};

StartupState& startupState() {
    static StartupState state;
    return state;
}

}  // namespace

StartupSettings& startupSettings() {
    return startupState().settings;
}

LaunchRequest& launchRequest() {
    return startupState().request;
}

ProgramIdentity& programIdentity() {
    return startupState().identity;
}

std::vector<adt::LongString>& restartArguments() {
    return startupState().arguments;
}

int& applicationExitCode() {
    return startupState().exitCode;
}

void resetStartupState() {
    startupState() = StartupState();
}

}  // namespace app
