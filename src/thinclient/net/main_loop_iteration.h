// Objects the main loop steps once per pass instead of running them on
// threads: the server connection and its sending and receiving sides. The
// class names say "thread"; every one of them runs on the UI thread.
#pragma once

#include <cstdint>

namespace net {

class ServerConnection;

// The last stage a sending or receiving side reached, for the wait
// diagnostics.
extern int32_t networkStage;

class MainLoopIteration {
public:
    enum IterationState : int32_t { CREATED = 0, STARTING = 1, RUNNING = 2, STOPPED = 3 };

    MainLoopIteration() = default;
    MainLoopIteration(const MainLoopIteration&) = delete;
    MainLoopIteration& operator=(const MainLoopIteration&) = delete;
    virtual ~MainLoopIteration() = default;

    // One step while running; nothing otherwise, so owners call it always.
    virtual void iterate();
    // Once: an object that has left the created state is never started again.
    virtual void start();
    // From any state.
    virtual void stop();
    virtual void initialize();
    virtual void iterationStep() {}
    virtual void finalize() {}

    // Sets stageCode and the program-wide networkStage.
    void setStage(int32_t code) {
        stageCode = code;
        networkStage = code;
    }

    int32_t stageCode = 0;
    // 1 the sending side, 2 the receiving side, 0 anything else.
    int32_t kind = 0;
    int32_t state = CREATED;
};

// The sending and receiving sides: they belong to a connection.
class ConnectionIOThread : public MainLoopIteration {
public:
    // Requires the owning connection.
    void initialize() override;

    ServerConnection* _connection = nullptr;
};

}  // namespace net
