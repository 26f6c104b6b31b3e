// A small client for the hand-over tests: it starts with a link as the
// program does, stands in for the shell (its main window exists once the
// start-up hand-over is done) and reports on standard output what the
// activation asked of it, one line each:
//   exit CODE                 the process ends with CODE
//   startup ID KEY PARAMS     the start-up run request
//   name NAME                 the instance name this process took ("-": none)
//   ready                     the main window exists; hand-overs are served
//   raise                     the main window is raised
//   open ID KEY PARAMS        the main window runs a node
//   busy / free               the main window opens top-level forms / is free
// SIGUSR1 makes the main window busy, SIGUSR2 free; SIGTERM ends it.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core_tasks.h"
#include "tools/activation.h"
#include "tools/activation_host.h"

namespace {

std::atomic<int> g_busyRequest{0};  // 1 busy, 2 free
std::atomic<bool> g_quit{false};

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string describe(const RunNodeRequest& r) {
    adt::StringBuffer id;
    id.Append(r.nodeId);
    std::string line = std::string(id.c_str()) + " " + (r.windowKey.IsEmpty() ? "-" : r.windowKey.c_str());
    for (const core::ActivationURLParam& p : r.parameters) line += std::string(" ") + p.name.c_str() + "=" + p.value.c_str();
    return line;
}

class PeerHost : public tools::ActivationHost {
public:
    bool hasMainWindow() override { return mainWindow; }
    bool isOpeningTopForms() override { return busy; }
    void runNode(const RunNodeRequest& request) override { say("open " + describe(request)); }
    void raiseMainWindow() override { say("raise"); }
    void setStartupRunRequest(RunNodeRequest&& request) override { say("startup " + describe(request)); }
    void applyStartupLogin(const tools::ActivationLogin&) override {}
    adt::LongString windowClassName() override { return adt::LongString(); }
    void exitProcess(int code) override {
        say("exit " + std::to_string(code));
        std::_Exit(code);
    }

    bool mainWindow = false;
    bool busy = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: activation_peer LINK\n", stderr);
        return 2;
    }
    signal(SIGUSR1, [](int) { g_busyRequest = 1; });
    signal(SIGUSR2, [](int) { g_busyRequest = 2; });
    signal(SIGTERM, [](int) { g_quit = true; });
    PeerHost host;
    tools::setActivationHost(&host);

    tools::ActivationURL link;
    if (!link.parse(argv[1])) {
        say("not a link");
        return 2;
    }
    link.handOver();
    const adt::LongString& name = tools::activationInstanceNameOfProcess();
    say(std::string("name ") + (name.IsEmpty() ? "-" : name.c_str()));
    host.mainWindow = true;
    say("ready");

    // The main loop: the channel is served and the task list stepped each
    // pass; a pass ends when something arrives or after one frame.
    while (!g_quit) {
        pollfd fd{tools::activationChannel().fd(), POLLIN, 0};
        ::poll(&fd, fd.fd >= 0 ? 1 : 0, 20);
        const int request = g_busyRequest.exchange(0);
        if (request) {
            host.busy = request == 1;
            say(host.busy ? "busy" : "free");
        }
        tools::pollActivationHandOver();
        core::runAsyncTasks();
    }
    tools::resetActivation();
    core::deleteAsyncTasks();
    return 0;
}
