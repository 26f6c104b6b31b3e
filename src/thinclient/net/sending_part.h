// The sending side of the server connection once the user is logged in:
// keep-alive pings, cancels, chunk pieces and queued requests, all of one
// step written with one socket call.
#pragma once

#include <cstdint>

#include "net/connection_setup.h"
#include "net/main_loop_iteration.h"

namespace net {

// Program-wide: every request taken for sending.
extern uint32_t requestsSent;

// Keep-alive: a ping after this much silence while results are awaited, and
// after the longer time otherwise.
constexpr uint32_t kPingWhileWaiting = 30000;
constexpr uint32_t kPingWhenIdle = 600000;
// Requests written in one step, and awaited at once (unless the next one
// has priority).
constexpr int kRequestsPerStep = 16;
constexpr int kRequestsInFlight = 8;
// Content above this size is tried compressed.
constexpr uint32_t kCompressAbove = 255;

// Whether deflated content of size compressed replaces size plain bytes.
bool useCompressedContent(uint32_t plain, uint32_t compressed);

class SendingThread : public ConnectionIOThread {
public:
    SendingThread();

    void initialize() override;
    void iterationStep() override;
    // Fails every request of the send list.
    void finalize() override;

    // The send part of the step, without keep-alive and cancels.
    void sendPending();
    // One chunk piece and up to 16 requests, then a flush.
    void sendRequest();
    // Drops what an ended link left unwritten.
    void discardBuffered() { writer.discardBuffered(); }

    LoggableStreamTaggedWriter writer;

private:
    // True when the in-flight limit held the requests back.
    bool sendStep();
    void idleCheck();
    void failed(const std::exception& e);
    adt::MemoryBuffer _compressed;
};

}  // namespace net
