#include "app/termination_signals.h"

#include <signal.h>

#include "gui/fltk/Fl.h"

namespace app {

namespace {

volatile sig_atomic_t terminationSeen = 0;
struct sigaction previousTermAction;
struct sigaction previousIntAction;

void onTerminationSignal(int number, siginfo_t* info, void* context) {
    terminationSeen = 1;
    const struct sigaction& previous = number == SIGINT ? previousIntAction : previousTermAction;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(number, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(number);
    } else {
        // Nobody turns it into a quit request: the frames see the flag.
        Fl::quit_requested = true;
    }
}

}  // namespace

void watchTerminationSignals() {
    struct sigaction action {};
    action.sa_sigaction = &onTerminationSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previousTermAction);
    sigaction(SIGINT, &action, &previousIntAction);
}

bool terminationSignalled() {
    return terminationSeen != 0;
}

void resetTerminationSignalled() {
    terminationSeen = 0;
}

}  // namespace app
