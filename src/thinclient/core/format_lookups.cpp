#include "core/node_draw_info_lookup.h"
#include "core/user_constant_lookup.h"

namespace core {

namespace {

UserConstantLookup* g_userConstants = nullptr;
NodeDrawInfoLookup* g_nodeDrawInfo = nullptr;

}  // namespace

void setUserConstantLookup(UserConstantLookup* lookup) {
    g_userConstants = lookup;
}

UserConstantLookup* userConstantLookup() {
    return g_userConstants;
}

void setNodeDrawInfoLookup(NodeDrawInfoLookup* lookup) {
    g_nodeDrawInfo = lookup;
}

NodeDrawInfoLookup* nodeDrawInfoLookup() {
    return g_nodeDrawInfo;
}

}  // namespace core
