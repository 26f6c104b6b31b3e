// What the connection installs into the core at start-up so that request
// tasks and node caches reach it: the connection seam, the first-login and
// ticket tasks, and the change notices that mark cached contents stale.
#pragma once

#include "core/connection_seam.h"

namespace net {

// The seam over ServerConnection::current() and the login's values.
class ServerConnectionSeam : public core::ConnectionSeam {
public:
    bool hasConnection() const override;
    int32_t connectionState() const override;
    bool submitTask(core::NetTask* task) override;
    uint32_t serverVersionWord() const override;
    double loginUserId() const override;
    bool serverCapability(core::ServerCapability which) const override;
    bool httpOpenNode(const adt::LongString& key, bool ticket, bool external, const adt::LongString& extra,
                      double nodeId) override;
    void inspectorNote(double nodeId, const adt::LongString& text) override;
};

// Installs the seam, the interface-settings request of the first login, the
// ticket task of httpOpenNode and the change-notice sink of the content
// caches. Safe to call again.
void installMetadataServices();
// Takes back what installMetadataServices installed.
void removeMetadataServices();

}  // namespace net
