#include "net/main_loop_iteration.h"

#include "adt/adt_assert.h"

namespace net {

int32_t networkStage = 0;

void MainLoopIteration::iterate() {
    if (state == RUNNING) iterationStep();
}

void MainLoopIteration::start() {
    if (state >= STARTING) return;
    state = STARTING;
    initialize();
}

void MainLoopIteration::stop() {
    state = STOPPED;
    finalize();
}

void MainLoopIteration::initialize() {
    state = RUNNING;
}

void ConnectionIOThread::initialize() {
    ADT_ASSERT(_connection);
    MainLoopIteration::initialize();
}

}  // namespace net
