// Node descriptions as a launch asks for them (request code 1), answered
// from the metadata fixture: a node the fixture lacks gets an empty answer,
// which the client reads as "not found". The rest of the metadata codes
// (contents with their attribute items, audit events) stay with the
// metadata server.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "loopback/loopback_metadata.h"

namespace loopback {

class LaunchAnswers {
public:
    explicit LaunchAnswers(MetadataServer& metadata) : _metadata(metadata) {}

    // Takes code 1 over on the service; install after the metadata server.
    void install(LoopbackService& service);
    // The node ids asked for, in order.
    std::vector<double> described() const;

private:
    MetadataServer& _metadata;
    mutable std::mutex _lock;
    std::vector<double> _described;
};

}  // namespace loopback
