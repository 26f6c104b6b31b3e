#include "app/shell_activation_host.h"

#include <cstdio>
#include <cstdlib>

#include "app/application_main.h"
#include "app/main_loop_window.h"
#include "app/startup_settings.h"
#include "gui/fltk/Fl.h"
#include "tools/activation.h"

namespace app {

namespace {

bool acceptHandedOverLink(const char* identity, const char* url) {
    return tools::acceptActivation(adt::LongString(identity ? identity : ""), adt::LongString(url ? url : ""));
}

void takeRunRequest(const RunNodeRequest& request) {
    LaunchRequest& r = launchRequest();
    r.nodeId = request.nodeId;
    r.newNode = request.runNew ? 1 : 0;
    r.windowKey = request.windowKey;
    r.activationFunction = request.activationFunction;
    r.arguments.clear();
    for (uint32_t i = 0; i < request.parameters.count(); ++i)
        r.arguments.emplace_back(request.parameters[i].name, request.parameters[i].value);
}

}  // namespace

bool ShellActivationHost::hasMainWindow() {
    return mainLoopWindow() != nullptr;
}

void ShellActivationHost::runNode(const RunNodeRequest& request) {
    takeRunRequest(request);
}

void ShellActivationHost::raiseMainWindow() {
    Fl::raise_window();
}

void ShellActivationHost::setStartupRunRequest(RunNodeRequest&& request) {
    takeRunRequest(request);
}

void ShellActivationHost::applyStartupLogin(const tools::ActivationLogin& login) {
    StartupSettings& s = startupSettings();
    s.serverAddress = login.serverAddress;
    s.databaseName = login.agent;
    if (login.systemUser) {
        s.windowsUserLogin = true;
        s.password = "";
    }
    if (login.setUser) s.userName = login.user;
    if (login.setPassword) s.password = login.password;
    s.interactiveLogin = login.showLoginWindow && !login.setPassword && !login.systemUser;
    s.newVersionCheck = login.checkForUpdates;
}

adt::LongString ShellActivationHost::windowClassName() {
    return programIdentity().windowClass;
}

void ShellActivationHost::exitProcess(int code) {
    logProcessEnd();
    std::fflush(nullptr);
    std::exit(code);
}

void installShellActivationHost() {
    static ShellActivationHost host;
    tools::setActivationHost(&host);
    Fl_Gui_Hooks::accept_url = &acceptHandedOverLink;
}

}  // namespace app
