// The node drawing data (caption, full name, icon) that the node-name
// format shows, as a cache of the metadata tree answers it. The cache
// installs itself at start-up; without it every node is unknown.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

// What is known of a node's drawing data.
struct NodeNameInfo {
    adt::LongString caption;
    adt::LongString fullName;  // people: "Фамилия Имя Отчество"
    int32_t imageIndex = -1;
};

// Answers at once with what it knows of a node: empty texts and -1 for a
// node it has never seen. For a node never seen, or one marked stale, it
// starts loading the node in the background.
class NodeDrawInfoLookup {
public:
    // True when the answer is complete; false while the node is loading.
    virtual bool findNodeDrawInfo(double nodeId, NodeNameInfo& info) = 0;

protected:
    ~NodeDrawInfoLookup() = default;
};

// Installed once at start-up (null removes it); UI thread.
void setNodeDrawInfoLookup(NodeDrawInfoLookup* lookup);
NodeDrawInfoLookup* nodeDrawInfoLookup();

}  // namespace core
