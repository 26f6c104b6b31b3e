// The server port probe: given the server's web port instead of its client
// port, the connection asks the web side with one GET of "/agent_info"
// (TLS first, then plain HTTP on the same port) and takes the port number
// after the first '#' of the answer. The probe is stepped: connecting and
// sending happen in the first step, each later step reads what has arrived
// without waiting. Every wait is bounded, and the whole probe gives up after
// its answer time, so it never holds the user interface.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

enum ProbeResult : int {
    kProbeFailed = 0,
    kProbeLearned = 1,
    kProbeRunning = 2,
};

// The first call starts the probe of host:httpPort, later calls step it.
// kProbeRunning: call again; kProbeLearned: learnedPort holds the port;
// kProbeFailed: errorText holds the reason. There is one probe in the
// program; it is dropped once it has answered.
int probeServerPort(const adt::LongString& host, uint16_t httpPort, uint16_t& learnedPort,
                    adt::LongString& errorText);
// Drops a probe still under way.
void cancelServerPortProbe();

struct ProbeTimeouts {
    uint32_t connectMs = 3000;    // each TCP connect
    uint32_t handshakeMs = 3000;  // the TLS handshake and the sending of the request
    uint32_t answerMs = 10000;    // from the request to the end of the answer
};
ProbeTimeouts& probeTimeouts();

// The longest answer taken.
constexpr uint32_t kMaxProbeAnswer = 64 * 1024;

}  // namespace core
