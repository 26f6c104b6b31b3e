// The loopback server's answers for the metadata tree views: a node
// description asked for with option 2 (a jump or a restore) also carries
// the node's ancestors as item 15, top of the tree first; a children list
// filtered by types keeps the containers.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "loopback/loopback_metadata.h"
#include "loopback/loopback_service.h"

namespace loopback {

// Option bit of code 1 that asks for the ancestor path.
constexpr int32_t kAncestorPathOption = 2;

// Answers code 1 through the metadata server, adding item 15 when the
// options (item 22) hold the path bit. Install after the metadata server.
void installMetaTreeJumps(LoopbackService& service, MetadataServer& server);

// Answers code 5 through the metadata server; a type list (item 3) keeps
// the children of those types and every container (a node with children,
// item 10), so that a chooser can still reach the allowed nodes.
void installMetaTreeTypeFilter(LoopbackService& service, MetadataServer& server);

// The configuration contents the client saved (code 134), in order.
struct MetaTreeConfigLog {
    std::mutex lock;
    std::vector<std::pair<double, std::vector<uint8_t>>> saves;
    size_t count() {
        std::lock_guard<std::mutex> g(lock);
        return saves.size();
    }
};

// Answers code 134 by keeping the content as the configuration node's
// content, which code 10 then sends back: configurations persist across
// sessions of the same server. Every save is logged.
void installMetaTreeConfigurations(LoopbackService& service, MetadataServer& server, MetaTreeConfigLog& log);

// The ancestors of a node, top first, read back from the server's own
// descriptions (item 3 of each); empty for an unknown node or the top.
std::vector<double> metaTreeAncestors(MetadataServer& server, double id);

}  // namespace loopback
