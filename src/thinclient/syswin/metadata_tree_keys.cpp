// The start-node action choices by node kind.
#include "syswin/metadata_tree_keys.h"

namespace gui {

adt::Array<const StartNodeAction*> startNodeActionsFor(int32_t nodeKind) {
    adt::Array<const StartNodeAction*> out;
    if (nodeKind != 0) {
        for (const StartNodeAction& row : kStartNodeActions)
            if (row.nodeKind == nodeKind) out.add(&row);
    }
    if (out.isEmpty()) {
        for (const StartNodeAction& row : kStartNodeActions)
            if (row.nodeKind == 0) out.add(&row);
    }
    return out;
}

}  // namespace gui
