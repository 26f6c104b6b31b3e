// What the activation links get of the shell until the main window exists:
// the start-up run request and login that a command-line link fills, the
// window class, the window's raising and the end of the process.
#pragma once

#include "tools/activation_host.h"

namespace app {

// The shell's side of the activation links.
class ShellActivationHost : public tools::ActivationHost {
public:
    bool hasMainWindow() override;
    bool isOpeningTopForms() override { return false; }
    // Without the main window's node run the request waits as the launch
    // request of the start.
    void runNode(const RunNodeRequest& request) override;
    void raiseMainWindow() override;
    void setStartupRunRequest(RunNodeRequest&& request) override;
    void applyStartupLogin(const tools::ActivationLogin& login) override;
    adt::LongString windowClassName() override;
    void exitProcess(int code) override;
};

// The one host, installed at start-up together with the toolkit's hook
// for links handed over by later starts.
void installShellActivationHost();

}  // namespace app
