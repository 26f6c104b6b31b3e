// The node description lookup that executing a notification uses.
#include "syswin/notify_openers.h"

#include "core/node_info_cache.h"

namespace notify {

int32_t describeNotifyNode(double nodeId, core::NodeInfo& out) {
    if (NotifyOpeners::describeNode) return NotifyOpeners::describeNode(nodeId, out);
    return core::nodeInfoCache().getNodeInfo(nodeId, out);
}

}  // namespace notify
