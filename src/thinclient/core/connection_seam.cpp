#include "core/connection_seam.h"

#include "core/net_tasks.h"

namespace core {

namespace {

ConnectionSeam* g_seam = nullptr;

}  // namespace

void setConnectionSeam(ConnectionSeam* seam) {
    g_seam = seam;
}

ConnectionSeam* connectionSeam() {
    return g_seam;
}

ConnectionSeam* const* connectionSeamSlot() {
    return &g_seam;
}

bool connectionExists() {
    return g_seam && g_seam->hasConnection();
}

int32_t connectionState() {
    return g_seam ? g_seam->connectionState() : 0;
}

bool submitTask(NetTask* task) {
    if (!task) return false;
    if (!g_seam) {
        delete task;
        return false;
    }
    return g_seam->submitTask(task);
}

uint32_t serverVersionWord() {
    return g_seam ? g_seam->serverVersionWord() : 0;
}

double loginUserId() {
    return g_seam ? g_seam->loginUserId() : 0;
}

bool serverCapability(ServerCapability which) {
    return g_seam && g_seam->serverCapability(which);
}

bool httpOpenNode(const adt::LongString& key, bool ticket, bool external, const adt::LongString& extra,
                  double nodeId) {
    return g_seam && g_seam->httpOpenNode(key, ticket, external, extra, nodeId);
}

void inspectorNote(double nodeId, const adt::LongString& text) {
    if (g_seam) g_seam->inspectorNote(nodeId, text);
}

}  // namespace core
