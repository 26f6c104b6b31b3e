// What the activation links need of the application shell: the main
// window (whether it exists, whether it is busy opening top-level forms,
// its node run, raising it), the start-up login and run request that a
// link fills before the main window exists, the program's window class
// name, and the end of the process. The shell installs one ActivationHost
// at start-up, before it hands a command-line link over. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "core/activation_url_param.h"

// The start-up run request (the shell keeps one; command-line options fill
// it too) and the request a link hands to the main window's node run.
struct RunNodeRequest {
    // 0: none.
    double nodeId = 0;
    bool runNew = false;
    adt::LongString windowKey;
    adt::Array<core::ActivationURLParam> parameters;
    adt::LongString activationFunction;
};

namespace tools {

// What a link sets of the start-up login settings.
struct ActivationLogin {
    adt::LongString serverAddress;
    adt::LongString agent;
    // Log in as the current system user: no login window, no password.
    bool systemUser = false;
    // The user, when set.
    bool setUser = false;
    adt::LongString user;
    // The password, when set; with it the login window is not shown.
    bool setPassword = false;
    adt::LongString password;
    bool showLoginWindow = true;
    // Check for new client versions ([common] autoUpdate).
    bool checkForUpdates = false;
};

class ActivationHost {
public:
    virtual ~ActivationHost() = default;
    virtual bool hasMainWindow() = 0;
    // The main window is opening a top-level form, or has some waiting.
    virtual bool isOpeningTopForms() = 0;
    // The main window's node run: starts the node's launcher task.
    virtual void runNode(const RunNodeRequest& request) = 0;
    virtual void raiseMainWindow() = 0;
    // Before the main window exists: the request replaces the start-up run
    // request, the login the start-up login settings.
    virtual void setStartupRunRequest(RunNodeRequest&& request) = 0;
    virtual void applyStartupLogin(const ActivationLogin& login) = 0;
    // The program's window class name; empty: "nordal.orvo-re".
    virtual adt::LongString windowClassName() = 0;
    // Ends the process with the code (0 or 1). Returns only where a test
    // stands in for the shell; the callers then stop.
    virtual void exitProcess(int code) = 0;
};

// Installs the host (null removes it); the caller keeps it alive.
void setActivationHost(ActivationHost* host);
ActivationHost* activationHost();
// The installed host; without one the check "activationHost" fails.
ActivationHost& installedActivationHost();

}  // namespace tools
