#include "net/metadata_services.h"

#include "core/core_request_tasks.h"
#include "core/node_content_cache.h"
#include "core/user_ui_settings.h"
#include "net/receiving_part.h"
#include "net/request_wait.h"
#include "net/server_connection.h"

namespace net {

namespace {

// Change notices: a node's content or every content must be confirmed
// again. Table rows belong to the data model, which takes them over when it
// installs its own sink.
class ContentNoticeSink : public ChangeNoticeSink {
public:
    void tableChanged(double, const uint8_t*, int32_t) override {}
    void nodeStale(double nodeId) override { core::NodeContentCache::markNodeStale(nodeId); }
    void allStale() override { core::NodeContentCache::markAllStale(); }
};

ServerConnectionSeam g_seam;
ContentNoticeSink g_noticeSink;

core::NetTask* firstLoginTask() {
    return core::newUserUiSettingsRequestOnce();
}

core::NetTask* ticketTask(const adt::LongString&, bool external, const adt::LongString& extra, double nodeId) {
    return new core::GetTicketsTask(extra, external, nodeId);
}

}  // namespace

bool ServerConnectionSeam::hasConnection() const {
    return ServerConnection::current() != nullptr;
}

int32_t ServerConnectionSeam::connectionState() const {
    ServerConnection* c = ServerConnection::current();
    return c ? c->connectionState : CS_DISCONNECTED;
}

bool ServerConnectionSeam::submitTask(core::NetTask* task) {
    if (!task) return false;
    ServerConnection* c = ServerConnection::current();
    if (!c) {
        delete task;
        return false;
    }
    c->addTask(task);
    return true;
}

uint32_t ServerConnectionSeam::serverVersionWord() const {
    return net::serverVersionWord;
}

double ServerConnectionSeam::loginUserId() const {
    return net::loginUserId;
}

bool ServerConnectionSeam::serverCapability(core::ServerCapability which) const {
    return which == core::CapabilityA ? serverCapabilityA : serverCapabilityB;
}

bool ServerConnectionSeam::httpOpenNode(const adt::LongString& key, bool ticket, bool external,
                                        const adt::LongString& extra, double nodeId) {
    ServerConnection* c = ServerConnection::current();
    return c && c->httpOpenNode(key, ticket, external, extra, nodeId);
}

void ServerConnectionSeam::inspectorNote(double nodeId, const adt::LongString& text) {
    core::emitInspectorNote(nodeId, text);
}

void installMetadataServices() {
    core::setConnectionSeam(&g_seam);
    ConnectionServices& services = connectionServices();
    services.firstLoginTask = &firstLoginTask;
    services.ticketTask = &ticketTask;
    setChangeNoticeSink(&g_noticeSink);
}

void removeMetadataServices() {
    if (core::connectionSeam() == &g_seam) core::setConnectionSeam(nullptr);
    ConnectionServices& services = connectionServices();
    if (services.firstLoginTask == &firstLoginTask) services.firstLoginTask = nullptr;
    if (services.ticketTask == &ticketTask) services.ticketTask = nullptr;
    setChangeNoticeSink(nullptr);
}

}  // namespace net
