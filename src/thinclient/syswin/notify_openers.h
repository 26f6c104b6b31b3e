// What executing a notification needs of the main window: its tab
// operations that open a node, or an object from its description with a
// name and a parameter block. The program installs them at start-up; until
// then nothing opens. The node descriptions come from the process-wide
// node description cache unless a test puts its own lookup in.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/node_info.h"

namespace notify {

// The installed openers; each may stay null.
struct NotifyOpeners {
    // Activates a tab that shows the node, else starts opening it with the
    // launch mode.
    static inline void (*openNode)(double nodeId, int32_t mode) = nullptr;
    // Opens the object of the description with the name and the parameter
    // stream; true when an existing tab was found that did not take the
    // parameters (the caller tries again later).
    static inline bool (*openObject)(const core::NodeInfo& node, const adt::LongString& name,
                                     const adt::MemoryBuffer& params, bool noReuse,
                                     const adt::LongString& windowKey) = nullptr;
    // The node description lookup (core::NodeCacheState); null: the
    // process-wide node description cache.
    static inline int32_t (*describeNode)(double nodeId, core::NodeInfo& out) = nullptr;
};

// The description of a node through the installed lookup.
int32_t describeNotifyNode(double nodeId, core::NodeInfo& out);

}  // namespace notify
